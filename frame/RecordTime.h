#pragma once
// The date-time texts of the records (the purse's last start, an investment's start): the local
// date and time as "yyyy-MM-dd HH:mm:ss", read from and written to the game's wall clock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/WallClock.h"

class RecordTime {
 public:
  // What a stored date-time text says.
  struct Reading {
    std::string text;                    // the stored text, as it was
    std::optional<std::int64_t> moment;  // seconds since the epoch, when the text is a date-time
    std::optional<engine::LocalDateTime> local;  // the same as the text says it, on the calendar
    std::string error;                           // when it is not: names the key and the text
    // Nothing stored (a first start, an idle plan): not a failure.
    bool IsEmpty() const { return text.empty(); }
  };

  // The current local date and time as a record text.
  static std::string NowText();
  static std::string ToText(std::int64_t unixSeconds);
  // The moment a record text names; nothing for the empty text or a text that is not a date-time.
  static std::optional<std::int64_t> Parse(std::string_view text);
  // Seconds from one local date-time to another as the calendar and the clock on the wall count
  // them: two days are 172800 s even across a daylight-saving change. Negative when `to` is
  // earlier.
  static std::int64_t LocalSpan(const engine::LocalDateTime& from, const engine::LocalDateTime& to);
  // Reads the text stored under `key` and parses it. A text that is neither empty nor a date-time
  // comes back without a moment and with an error naming the key and the text.
  static Reading Read(std::string_view key);
};
