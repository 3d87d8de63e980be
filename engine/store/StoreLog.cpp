#include "engine/store/StoreLog.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'M', 'S', 'T', 'L', 'O', 'G', '1'};
constexpr std::size_t kBatchHeader = 16;   // run, payload bytes, change count, checksum
constexpr std::size_t kChangeHeader = 16;  // kind, is text, 0, value, key bytes, text bytes
// The log starts over whenever the database has every batch, so between two of the store thread's
// looks the sets use its first pages only: those are readied, not the whole file (readying the rest
// costs the start a millisecond and more, for pages written only in a burst of sets).
constexpr std::size_t kReadyBytes = 16 * 1024;

std::uint32_t Load32(const unsigned char* at) {
  std::uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

void Store32(unsigned char* at, std::uint32_t v) {
  std::memcpy(at, &v, sizeof v);
}

std::size_t Padded(std::size_t bytes) {
  return (bytes + 7) / 8 * 8;
}

// FNV-1a over the batch's run, length, count and changes, folded to 32 bits. It only has to tell
// a whole batch from a cut-off or stale one, and it needs no table: on a frame the drawing left
// cold, a table-driven CRC costs the set a cache miss per few bytes.
std::uint32_t Checksum(const unsigned char* batch, std::size_t payload) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(batch, 12);
  mix(batch + kBatchHeader, payload);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Reads the batches of run `run` from `from` on, stopping at the first that is not whole (a set
// cut off by a kill, or what is left of an earlier run); the end of the last whole one.
std::size_t Scan(const unsigned char* data, std::size_t size, std::size_t from, std::uint32_t run,
                 std::vector<StoreLog::Change>& changes, const StoreLog::BatchReader* batch) {
  std::size_t at = from;
  while (size - at >= kBatchHeader) {
    const unsigned char* head = data + at;
    const std::uint32_t payload = Load32(head + 4);
    const std::uint32_t count = Load32(head + 8);
    if (Load32(head) != run || payload > size - at - kBatchHeader || count == 0 ||
        count > payload / kChangeHeader || Load32(head + 12) != Checksum(head, payload)) {
      break;
    }
    changes.clear();
    const unsigned char* p = head + kBatchHeader;
    const unsigned char* const stop = p + payload;
    bool whole = true;
    for (std::uint32_t i = 0; i < count && whole; ++i) {
      if (static_cast<std::size_t>(stop - p) < kChangeHeader || p[0] > 2) {
        whole = false;
        break;
      }
      StoreLog::Change c;
      c.kind = static_cast<StoreLog::Change::Kind>(p[0]);
      c.isText = p[1] != 0;
      c.intValue = static_cast<int>(Load32(p + 4));
      const std::uint32_t keyBytes = Load32(p + 8), textBytes = Load32(p + 12);
      p += kChangeHeader;
      if (keyBytes > static_cast<std::size_t>(stop - p) ||
          textBytes > static_cast<std::size_t>(stop - p) - keyBytes) {
        whole = false;
        break;
      }
      c.key = {reinterpret_cast<const char*>(p), keyBytes};
      c.text = {reinterpret_cast<const char*>(p + keyBytes), textBytes};
      p += keyBytes + textBytes;
      changes.push_back(c);
    }
    if (!whole || p != stop) break;
    if (batch) (*batch)(changes);
    at += Padded(kBatchHeader + payload);
    if (at > size) at = size;
  }
  return at;
}

std::string Reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

StoreLog::~StoreLog() {
  Close();
}

StoreLog::OpenResult StoreLog::Open(const std::filesystem::path& file, std::string& problem) {
  Close();
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = Reason("cannot open it");
    return OpenResult::Unusable;
  }
  // A file that holds anything but our header is someone else's: never written over.
  struct stat st {};
  unsigned char start[kHeaderBytes] = {};
  const ssize_t got = fstat(fd, &st) == 0 ? pread(fd, start, sizeof start, 0) : -1;
  if (got < 0) {
    problem = Reason("cannot read it");
    ::close(fd);
    return OpenResult::Unusable;
  }
  const bool blank = std::all_of(start, start + got, [](unsigned char b) { return b == 0; });
  if (!blank && (got < static_cast<ssize_t>(sizeof kMagic) ||
                 std::memcmp(start, kMagic, sizeof kMagic) != 0)) {
    problem = "it is not a store log";
    ::close(fd);
    return OpenResult::Damaged;
  }
  // Space reserved first: a write into the mapping never meets a full disk (which would kill the
  // game with SIGBUS instead of failing).
  if (const int rc = posix_fallocate(fd, 0, static_cast<off_t>(kSize)); rc != 0) {
    problem = std::string("no room for it: ") + std::strerror(rc);
    ::close(fd);
    return OpenResult::Unusable;
  }
  void* map = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    problem = Reason("cannot map it");
    ::close(fd);
    return OpenResult::Unusable;
  }
  fd_ = fd;
  map_ = static_cast<unsigned char*>(map);
  if (blank) {
    std::memcpy(map_, kMagic, sizeof kMagic);
    Store32(map_ + 8, 1);
  }
  run_ = Load32(map_ + 8);
  end_ = Scan(map_, kSize, Begin(), run_, scratch_, nullptr);
  return OpenResult::Opened;
}

void StoreLog::Ready() const {
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
  // Without the kernel's help (older than Linux 5.14) each page faults when it is first written.
  if (map_) madvise(map_, kReadyBytes, MADV_POPULATE_WRITE);
}

void StoreLog::Close() {
  if (map_) munmap(map_, kSize);
  if (fd_ >= 0) ::close(fd_);
  map_ = nullptr;
  fd_ = -1;
  end_ = kHeaderBytes;
  run_ = 0;
}

bool StoreLog::Append(std::span<const Change> changes) {
  if (!map_ || changes.empty()) return false;
  std::size_t payload = 0;
  for (const Change& c : changes) payload += kChangeHeader + c.key.size() + c.text.size();
  if (payload > kSize || Padded(kBatchHeader + payload) > kSize - end_) return false;
  unsigned char* head = map_ + end_;
  unsigned char* p = head + kBatchHeader;
  for (const Change& c : changes) {
    p[0] = static_cast<unsigned char>(c.kind);
    p[1] = c.isText ? 1 : 0;
    p[2] = p[3] = 0;
    Store32(p + 4, static_cast<std::uint32_t>(c.intValue));
    Store32(p + 8, static_cast<std::uint32_t>(c.key.size()));
    Store32(p + 12, static_cast<std::uint32_t>(c.text.size()));
    p += kChangeHeader;
    if (!c.key.empty()) std::memcpy(p, c.key.data(), c.key.size());
    p += c.key.size();
    if (!c.text.empty()) std::memcpy(p, c.text.data(), c.text.size());
    p += c.text.size();
  }
  Store32(head, run_);
  Store32(head + 4, static_cast<std::uint32_t>(payload));
  Store32(head + 8, static_cast<std::uint32_t>(changes.size()));
  Store32(head + 12, Checksum(head, payload));
  end_ += Padded(kBatchHeader + payload);
  return true;
}

void StoreLog::Read(std::size_t from, std::size_t to, const BatchReader& batch) const {
  if (map_ && from < to) Scan(map_, to, from, run_, scratch_, &batch);
}

void StoreLog::Restart() {
  if (!map_) return;
  ++run_;
  Store32(map_ + 8, run_);
  end_ = Begin();
}

bool StoreLog::ReadFile(const std::filesystem::path& file, const BatchReader& batch,
                        std::string& problem) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    problem = Reason("cannot open it");
    return false;
  }
  std::vector<unsigned char> data(kSize);
  std::size_t size = 0;
  while (size < data.size()) {
    const ssize_t got = pread(fd, data.data() + size, data.size() - size, static_cast<off_t>(size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      problem = Reason("cannot read it");
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (std::all_of(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size),
                  [](unsigned char b) { return b == 0; })) {
    return true;  // made, never written
  }
  if (size < kHeaderBytes || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
    problem = "it is not a store log";
    return false;
  }
  std::vector<Change> changes;
  Scan(data.data(), size, Begin(), Load32(data.data() + 8), changes, &batch);
  return true;
}

}  // namespace engine
