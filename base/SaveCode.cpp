/*
 * Packs the player's records into one line of text and reads such a line back. The line is the
 * prefix with the version number, a dot, the records as JSON in Base64, a dot, and a checksum of
 * 16 hex digits over all that stands before the last dot. Neither Base64 nor the checksum can
 * contain a dot, so the first and last dots mark the parts. Read checks from the outside in,
 * prefix, version, checksum and then content, and hands records over only when all of it holds.
 * The rest sums up a set of records for display and moves them between the store, a code and a
 * backup file.
 */
#include "base/SaveCode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/RecordKey.h"
#include "engine/platform/Application.h"

namespace {
constexpr std::string_view kPrefix = "TMSAVE";
// A character's place is its 6-bit value, for writing and reading alike, so the order is part of
// the format.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters, and a short last group is filled with '=': "Ma" gives
// "TWE=". Empty input gives empty text.
std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // The cast through uint8_t keeps a byte above 127 from being sign-extended over the rest of
    // the group.
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
    if (left > 1) group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
    if (left > 2) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return out;
}

// Strict reverse of Base64: the length must be a multiple of four and foreign characters fail. On
// false, bytes may hold the part decoded so far.
bool FromBase64(std::string_view text, std::string& bytes) {
  if (text.size() % 4 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      std::uint32_t value = 0;
      // Padding counts only as the third or fourth character of the last group, and nothing else
      // may follow it: "TWE=" gives two bytes, "TW=A" is refused.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
      } else if (padding > 0) {
        return false;
      } else if (const char* at = std::char_traits<char>::find(kAlphabet, 64, c)) {
        value = static_cast<std::uint32_t>(at - kAlphabet);
      } else {
        return false;
      }
      group = (group << 6) | value;
    }
    bytes += static_cast<char>((group >> 16) & 0xFF);
    if (padding < 2) bytes += static_cast<char>((group >> 8) & 0xFF);
    if (padding < 1) bytes += static_cast<char>(group & 0xFF);
  }
  return true;
}

// Each byte is mixed in and the hash multiplied, so the order of the characters matters too; the
// product wraps at 64 bits. Both constants belong to the format: with others, codes already given
// out would be reported as damaged.
std::string Checksum(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 1099511628211ull;
  }
  char hex[17];
  // Zero-padded to 16 digits because Read insists on that length; the 17th character is the
  // terminator.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// A missing key and a key stored as text both give 0.
int IntOf(const SaveCode::Records& records, std::string_view key) {
  for (const auto& r : records) {
    if (r.key == key && r.isInt) return r.intValue;
  }
  return 0;
}

// The highest level merged, or standing on the board when no merge has been made yet.
int HighestTank(const SaveCode::Records& records) {
  int highest = IntOf(records, RecordKey::TankUnlockedLevel);
  for (const auto& r : records) {
    const std::string_view key = r.key;
    // Only "stage" followed by nothing but digits counts: "stage3" does, "stage" alone and
    // "buzhengstage3" do not.
    if (r.isInt && key.starts_with(RecordKey::StagePrefix) &&
        key.size() > RecordKey::StagePrefix.size() &&
        key.find_first_not_of("0123456789", RecordKey::StagePrefix.size()) ==
            std::string_view::npos) {
      // The larger value wins, so a board tank above the recorded merge level counts as well.
      highest = std::max(highest, r.intValue);
    }
  }
  return highest;
}
}  // namespace

std::string SaveCode::Write(const Records& records) {
  nlohmann::json all = nlohmann::json::object();
  for (const auto& r : records)
    all[r.key] = r.isInt ? nlohmann::json(r.intValue) : nlohmann::json(r.text);
  // Bytes that are not valid UTF-8 are replaced, since dumping them would otherwise throw.
  const std::string head =
      std::string(kPrefix) + std::to_string(kVersion) + "." +
      Base64(all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  return head + "." + Checksum(head);
}

// On failure records stays as it was, error holds the message and fault, if given, the kind of
// failure. A null fault is allowed.
bool SaveCode::Read(std::string_view code, Records& records, std::string& error, Fault* fault) {
  Fault ignored = Fault::None;
  Fault& why = fault ? *fault : ignored;
  why = Fault::None;
  // Blanks and line ends around a pasted code are dropped; KeepStore itself ends its file with a
  // newline.
  while (!code.empty() && (code.back() == '\n' || code.back() == '\r' || code.back() == ' ')) {
    code.remove_suffix(1);
  }
  while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
  if (!code.starts_with(kPrefix)) {
    error = "this is not a save code of this game";
    why = Fault::Foreign;
    return false;
  }
  const std::size_t firstDot = code.find('.');
  const std::size_t lastDot = code.rfind('.');
  int version = 0;
  // Without a dot this runs to the end of the code, so "TMSAVE1" passes the digit check and is
  // then reported as cut short, not as foreign.
  const std::string_view versionText = code.substr(kPrefix.size(), firstDot - kPrefix.size());
  for (char c : versionText) {
    // The limit is tested before the next digit is added, so version never exceeds 10009 and
    // cannot overflow.
    if (c < '0' || c > '9' || version > 1000) {
      error = "this is not a save code of this game";
      why = Fault::Foreign;
      return false;
    }
    version = version * 10 + (c - '0');
  }
  if (firstDot == std::string_view::npos || versionText.empty()) {
    error = "the save code is cut short";
    why = Fault::CutShort;
    return false;
  }
  // Tested before the checksum and content, so a newer code is named as such even if its layout
  // after the first dot has changed.
  if (version > kVersion) {
    error = "the save code comes from a newer version of the game (save codes of version " +
            std::to_string(version) + "; this one reads version " + std::to_string(kVersion) + ")";
    why = Fault::Newer;
    return false;
  }
  // With a single dot the checksum is missing altogether; any other length than 16 means part of
  // it is.
  if (lastDot == firstDot || code.size() - lastDot - 1 != 16) {
    error = "the save code is cut short";
    why = Fault::CutShort;
    return false;
  }
  const std::string_view head = code.substr(0, lastDot);
  if (Checksum(head) != code.substr(lastDot + 1)) {
    error = "the save code is damaged: it was cut short or changed";
    why = Fault::Damaged;
    return false;
  }
  std::string text;
  nlohmann::json all;
  // Parsing without exceptions yields a discarded value on bad JSON, which is no object and so
  // fails the same test.
  if (!FromBase64(head.substr(firstDot + 1), text) ||
      !(all = nlohmann::json::parse(text, nullptr, false)).is_object()) {
    error = "the save code is damaged: it holds no records";
    why = Fault::Damaged;
    return false;
  }
  Records read;
  for (const auto& [key, value] : all.items()) {
    engine::KeyValueStore::Entry entry;
    entry.key = key;
    // The type in the JSON restores the type of the record. A fraction, a true or a null matches
    // neither branch and rejects the whole code.
    if (value.is_number_integer() && value.get<long long>() >= std::numeric_limits<int>::min() &&
        value.get<long long>() <= std::numeric_limits<int>::max()) {
      entry.isInt = true;
      entry.intValue = value.get<int>();
    } else if (value.is_string()) {
      entry.text = value.get<std::string>();
    } else {
      error = "the save code's record '" + key + "' is neither a whole number nor a text";
      why = Fault::Damaged;
      return false;
    }
    read.push_back(std::move(entry));
  }
  // Handed over only now, so a bad record halfway through leaves the caller's list untouched.
  records = std::move(read);
  return true;
}

SaveCode::Summary SaveCode::Summarize(const Records& records) {
  // Filled by position, so this order has to follow the order of the fields in Summary.
  return {IntOf(records, RecordKey::TotalGold), IntOf(records, RecordKey::LastPassLevel),
          IntOf(records, RecordKey::LevelWinCount), HighestTank(records), records.size()};
}

std::string SaveCode::OfStore() {
  return Write(engine::KeyValueStore::All());
}

void SaveCode::ReplaceStore(const Records& records) {
  engine::KeyValueStore::ReplaceAll(records);
}

// Writes the store as a save code into the data folder, under the name and the local time. kept is
// set before writing, so it names the file tried even on failure.
bool SaveCode::KeepStore(std::string_view name, std::filesystem::path& kept, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::filesystem::path folder = engine::Application::PersistentDataPath();
  kept = folder / (std::string(name) + "-" + stamp + ".txt");
  // Two in the same second keep both: the earlier copy may be the one the player wants.
  for (int n = 2; std::filesystem::exists(kept); ++n) {
    // The second copy of the same second ends in "-2", the next in "-3".
    kept = folder / (std::string(name) + "-" + stamp + "-" + std::to_string(n) + ".txt");
  }
  std::ofstream out(kept, std::ios::trunc);
  out << OfStore() << "\n";
  // Buffered text may fail only when it is flushed, so the stream is tested after this.
  out.flush();
  if (!out) {
    error = "cannot write " + kept.string();
    std::error_code ignored;
    // Removes a half-written copy. The overload with an error code does not throw, so the write
    // error is still what the caller gets.
    std::filesystem::remove(kept, ignored);
    return false;
  }
  return true;
}
