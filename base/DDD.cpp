/*
 * Lays values out in six fields and sends them to the platform log. DD and DEvent turn their
 * values into text first; WritePlain then puts the game time behind the fields, while WriteEvent
 * puts the local time in front. The marker methods skip both steps and log a fixed line.
 */
#include "base/DDD.h"

#include <cstdio>

#include "engine/platform/Log.h"
#include "engine/time/GameTime.h"
#include "engine/time/WallClock.h"

namespace {
// The values of one line as six fields joined by single blanks; missing fields stay empty, so
// fewer values leave trailing blanks.
std::string SixFields(std::initializer_list<std::string> values) {
  std::string text;
  size_t field = 0;
  for (const std::string& value : values) {
    if (field++ > 0) text += ' ';
    text += value;
  }
  // Two values have one blank between them and get four more here; one to six values thus give
  // five separators.
  for (; field < 6; ++field) text += ' ';
  return text;
}
}  // namespace

void DDD::WritePlain(std::initializer_list<std::string> values) {
  char time[32];
  std::snprintf(time, sizeof time, "%.7g", engine::Time::time());
  engine::Log::Info(SixFields(values) + "           " + time);
}

void DDD::WriteEvent(std::initializer_list<std::string> values) {
  engine::LocalDateTime now = engine::WallClock::NowLocal();
  char stamp[16];
  // Each part is padded to two digits, without a year: 7 March, 09:05:02 becomes "0307090502".
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d", now.month, now.day, now.hour,
                now.minute, now.second);
  engine::Log::Warning(std::string(stamp) + ": " + SixFields(values));
}

void DDD::D111() {
  engine::Log::Info("111111");
}
void DDD::D222() {
  engine::Log::Info("222222");
}
void DDD::D333() {
  engine::Log::Info("333333");
}
void DDD::D444() {
  engine::Log::Info("444444");
}
void DDD::D555() {
  engine::Log::Info("555555");
}
void DDD::D666() {
  engine::Log::Info("666666");
}
void DDD::D777() {
  engine::Log::Info("777777");
}
void DDD::D888() {
  engine::Log::Info("888888");
}
void DDD::D999() {
  engine::Log::Info("999999");
}
