#include "frame/RecordTime.h"

#include "engine/platform/Log.h"
#include "engine/time/WallClock.h"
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

RecordTime::Reading RecordTime::Read(std::string_view key) {
  Reading reading;
  reading.text = CommonFunc::GetStoreStr(key);
  if (reading.text.empty()) return reading;
  reading.moment = Parse(reading.text);
  if (!reading.moment) {
    reading.error = "record " + std::string(key) + " holds " + engine::Log::Quote(reading.text) +
                    ", which is not a date-time of the form yyyy-MM-dd HH:mm:ss";
  }
  return reading;
}
