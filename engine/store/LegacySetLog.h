#pragma once
// The log of sets that the game's earlier versions kept beside the records ("records.db-sets").
// Those versions wrote every set there first and gave it to the database a moment later, so a
// killed run may have left sets the database does not have yet. This version writes no such
// log: the first open that finds one gives its sets to the database once and removes it.
//
// The format, as those versions wrote it (little-endian): a 64-byte header ("TMSTLOG1", then
// the run number as 32 bits, the rest zero), then batches of changes, each padded to 8 bytes: a
// 16-byte head (run number, payload bytes, change count, checksum: FNV-1a over the head's first
// 12 bytes and the payload, folded to 32 bits) and its changes (kind, is text, two zero bytes,
// the integer, key bytes, text bytes; then the key and the text). Only the batches of the
// header's run count: the log started a new run each time the database had every batch. The
// first batch that is cut off or damaged ends the log.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class LegacySetLog {
 public:
  // One change of the store: what a set, a delete or a delete of every key asks for.
  struct Change {
    enum class Kind : std::uint8_t { Put, Delete, DeleteAll };
    Kind kind = Kind::Put;
    std::string_view key;
    bool isText = false;
    int intValue = 0;
    std::string_view text;
  };
  // Called once a batch, in the order they were written; the views live until it returns.
  using BatchReader = std::function<void(std::span<const Change>)>;

  enum class ReadResult {
    Missing,     // no file: nothing to give
    Read,        // every whole batch was given (none, for a log that was made and never written)
    NotALog,     // the file is something else; nothing was read from it
    Unreadable,  // it could not be read (`problem` says why)
  };
  static ReadResult Read(const std::filesystem::path& file, const BatchReader& batch,
                         std::string& problem);

  static constexpr std::string_view kSuffix = "-sets";
  static constexpr std::size_t kHeaderBytes = 64;
  static constexpr std::size_t kBatchHeadBytes = 16;
  static constexpr std::size_t kChangeHeadBytes = 16;
  static std::uint32_t Checksum(const unsigned char* batch, std::size_t payload);
};

}  // namespace engine
