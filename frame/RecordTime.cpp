/*
 * Converts between epoch seconds and local date-time text through the wall clock. Read goes
 * through the same two steps as Parse, text to calendar value to moment, but keeps each stage, so
 * a caller can tell empty, valid and malformed records apart. LocalSpan works on the calendar
 * values alone and does not ask the wall clock.
 */
#include "frame/RecordTime.h"

#include <chrono>

#include "engine/platform/Log.h"
#include "widgets/CommonFunc.h"

std::string RecordTime::NowText() {
  return ToText(engine::WallClock::Now());
}

std::string RecordTime::ToText(std::int64_t unixSeconds) {
  return engine::WallClock::Format(engine::WallClock::ToLocal(unixSeconds));
}

std::optional<std::int64_t> RecordTime::Parse(std::string_view text) {
  std::optional<engine::LocalDateTime> local = engine::WallClock::Parse(text);
  if (!local) return std::nullopt;
  return engine::WallClock::FromLocal(*local);
}

namespace {
// Seconds from 1970-01-01 00:00:00 on the local calendar, with no time zone.
std::int64_t CalendarSeconds(const engine::LocalDateTime& t) {
  using namespace std::chrono;
  const local_days day{year(t.year) / t.month / t.day};
  // For example, 1970-01-02 01:00:00 gives 86400 + 3600 = 90000. The LL factors keep the sum in 64
  // bits.
  return duration_cast<seconds>(day.time_since_epoch()).count() + t.hour * 3600LL +
         t.minute * 60LL + t.second;
}
}  // namespace

std::int64_t RecordTime::LocalSpan(const engine::LocalDateTime& from,
                                   const engine::LocalDateTime& to) {
  return CalendarSeconds(to) - CalendarSeconds(from);
}

RecordTime::Reading RecordTime::Read(std::string_view key) {
  Reading reading;
  reading.text = CommonFunc::GetStoreStr(key);
  if (reading.text.empty()) return reading;
  reading.local = engine::WallClock::Parse(reading.text);
  if (reading.local) reading.moment = engine::WallClock::FromLocal(*reading.local);
  // The test is on moment, so a reading has either a moment or an error, and an empty text has
  // neither.
  if (!reading.moment) {
    reading.error = "record " + std::string(key) + " holds " + engine::Log::Quote(reading.text) +
                    ", which is not a date-time of the form yyyy-MM-dd HH:mm:ss";
  }
  return reading;
}
