#pragma once
// The local wall clock (offline gold, investments). It follows the system clock, or, once set
// (tests, the scripted driver's --now and `clock`), runs from the set moment with game time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class WallClock {
 public:
  // Seconds since the epoch.
  static std::int64_t Now();
  static LocalDateTime NowLocal() { return ToLocal(Now()); }
  // From now on the clock reads `unixSeconds` plus the game time that passes. A moment outside
  // the years 1 to 9999 is refused (false, the clock unchanged): its record text could not be
  // read back by the next start.
  static bool Set(std::int64_t unixSeconds);
  // Moves the clock by seconds (negative: back); refused, as Set, past the years 1 to 9999.
  static bool Advance(std::int64_t seconds);
  // The first and last moment the clock may show: 0001-01-01 00:00:00 and 9999-12-31 23:59:59,
  // local time.
  static std::int64_t Earliest();
  static std::int64_t Latest();
  // Back to the system clock.
  static void UseSystemClock();
  // The frame loop's side, just before game time starts again from 0 (a new run): a set clock
  // reads on from the moment it has reached instead of jumping back.
  static void BeforeGameTimeReset();

  static LocalDateTime ToLocal(std::int64_t unixSeconds);
  static std::int64_t FromLocal(const LocalDateTime& local);
  // "yyyy-MM-dd HH:mm:ss"
  static std::string Format(const LocalDateTime& local);
  // Parses "yyyy-MM-dd HH:mm:ss" (also "yyyy/MM/dd HH:mm:ss"); nothing when the text is not one.
  static std::optional<LocalDateTime> Parse(std::string_view text);
};

}  // namespace engine
