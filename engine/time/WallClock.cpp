/*
 * Tells the time in whole seconds from one shared state with two modes. By default it reads the
 * system clock plus an offset; once set, it adds the game time passed since then to a fixed base.
 * Set and Advance check the new moment against the limits before they touch the state. The rest
 * converts between seconds, local date fields and text.
 */
#include "engine/time/WallClock.h"

#include <cstdio>
#include <ctime>

#include "engine/time/GameTime.h"

namespace engine {

namespace {
struct ClockState {
  bool manual = false;
  std::int64_t base = 0;     // manual: the set moment
  double gameTimeAtSet = 0;  // manual: game time when set
  std::int64_t offset = 0;   // system: added to the system clock
};
ClockState& State() {
  static ClockState s;
  return s;
}
}  // namespace

std::int64_t WallClock::Now() {
  auto& s = State();
  if (s.manual) {
    // The cast drops the fraction: set at game time 10.0 and read at 12.9, the clock shows base +
    // 2.
    return s.base + static_cast<std::int64_t>(Time::timeAsDouble() - s.gameTimeAtSet);
  }
  return static_cast<std::int64_t>(std::time(nullptr)) + s.offset;
}

std::int64_t WallClock::Earliest() {
  return FromLocal({1, 1, 1, 0, 0, 0});
}

std::int64_t WallClock::Latest() {
  return FromLocal({9999, 12, 31, 23, 59, 59});
}

bool WallClock::Set(std::int64_t unixSeconds) {
  if (unixSeconds < Earliest() || unixSeconds > Latest()) return false;
  auto& s = State();
  s.manual = true;
  s.base = unixSeconds;
  s.gameTimeAtSet = Time::timeAsDouble();
  return true;
}

bool WallClock::Advance(std::int64_t seconds) {
  std::int64_t moved = 0;
  // The sum is tested for overflow first, since a wrapped value could land inside the limits.
  if (__builtin_add_overflow(Now(), seconds, &moved) || moved < Earliest() || moved > Latest()) {
    return false;
  }
  auto& s = State();
  if (s.manual) {
    // Moving the base leaves gameTimeAtSet alone, so the game time already passed still counts.
    s.base += seconds;
  } else {
    s.offset += seconds;
  }
  return true;
}

void WallClock::BeforeGameTimeReset() {
  auto& s = State();
  // Set at game time 10 and reset at 25, this stores -15, so at game time 0 the clock still reads
  // base + 15. Called after the reset it would subtract 0 and lose those 15 seconds.
  if (s.manual) s.gameTimeAtSet -= Time::timeAsDouble();
}

void WallClock::UseSystemClock() {
  State() = ClockState{};
}

LocalDateTime WallClock::ToLocal(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t WallClock::FromLocal(const LocalDateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // Negative makes mktime work out itself whether daylight saving applies at that date.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

std::string WallClock::Format(const LocalDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

std::optional<LocalDateTime> WallClock::Parse(std::string_view text) {
  // Exactly "yyyy-MM-dd HH:mm:ss": 19 characters with separators where they belong.
  if (text.size() != 19) return std::nullopt;
  // Takes digits alone, so signs and spaces fail, and out is written only on success.
  auto num = [&](size_t pos, size_t len, int& out) {
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    out = v;
    return true;
  };
  char dateSep = text[4];
  // Both date separators must match: "2024-01/02 00:00:00" is refused.
  if ((dateSep != '-' && dateSep != '/') || text[7] != dateSep || text[10] != ' ' ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  LocalDateTime t;
  if (!num(0, 4, t.year) || !num(5, 2, t.month) || !num(8, 2, t.day) || !num(11, 2, t.hour) ||
      !num(14, 2, t.minute) || !num(17, 2, t.second)) {
    return std::nullopt;
  }
  // February has 29 here; the leap year test below turns the day down in other years, such as 1900
  // but not 2000.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The time fields need no lower bound, as num cannot give a negative.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] || t.hour > 23 ||
      t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  if (t.month == 2 && t.day == 29 && !leap) return std::nullopt;
  return t;
}

}  // namespace engine
