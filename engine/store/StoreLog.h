#pragma once
// The store's log of changes its database has not taken yet. A set is written here, into a
// shared mapping of space reserved on the disk first, and the database takes it later on the
// store's own thread: the bytes are in the OS when the setter returns, so a kill of the game
// loses nothing, and the frame that sets never runs SQLite. The next open gives the database
// whatever a killed run left here before anything is read.
//
// Changes go in batches (one set, or the writes of one transaction). A batch is read back whole
// or not at all: it carries its length, a checksum and the number of the log's run it was
// written in; a run ends when the database has taken every batch and the log starts over. Every
// change holds a whole value, so giving the database a batch it already took changes nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StoreLog {
 public:
  struct Change {
    enum class Kind : std::uint8_t { Put, Delete, DeleteAll };
    Kind kind = Kind::Put;
    std::string_view key;
    bool isText = false;
    int intValue = 0;
    std::string_view text;
  };
  using BatchReader = std::function<void(std::span<const Change>)>;

  // The file's size: room for a few thousand sets, more than the store's thread ever lags by.
  static constexpr std::size_t kSize = 256 * 1024;

  enum class OpenResult {
    Opened,
    Unusable,  // no log can be kept here (no room for it, no mapping); the file is left alone
    Damaged,   // the file is not a store log; nothing was read from it
  };

  StoreLog() = default;
  ~StoreLog();
  StoreLog(const StoreLog&) = delete;
  StoreLog& operator=(const StoreLog&) = delete;

  // Opens the log, creating and reserving the file as needed; its batches are those a run
  // before this one left. `problem` says why when it is not opened.
  OpenResult Open(const std::filesystem::path& file, std::string& problem);
  void Close();
  bool IsOpen() const { return map_ != nullptr; }

  // The batches lie in [Begin(), End()), in the order they were appended.
  static constexpr std::size_t Begin() { return kHeaderBytes; }
  std::size_t End() const { return end_; }
  // Appends one batch after the others; false when it does not fit in the room left.
  bool Append(std::span<const Change> changes);
  // Reads the batches in [from, to), both ends of batches. Their texts point into the log and stay
  // valid until the next Restart.
  void Read(std::size_t from, std::size_t to, const BatchReader& batch) const;
  // Starts a new run: the database has every batch of this one.
  void Restart();
  // Readies the log's first pages for writing, so that a set does not fault on its first write
  // into one. The store's thread does it, not the start-up.
  void Ready() const;

  // Reads what a log file holds without writing to it (for a store that cannot be written);
  // false, with why, when it cannot be read. A missing file holds nothing.
  static bool ReadFile(const std::filesystem::path& file, const BatchReader& batch,
                       std::string& problem);

 private:
  static constexpr std::size_t kHeaderBytes = 64;

  int fd_ = -1;
  unsigned char* map_ = nullptr;
  std::size_t end_ = kHeaderBytes;
  std::uint32_t run_ = 0;
  mutable std::vector<Change> scratch_;  // the batch being read, for the store's thread only
};

}  // namespace engine
