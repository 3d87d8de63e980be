/*
 * Decodes a leftover set log from one in-memory copy of the file and passes its changes on batch
 * by batch. Read checks the header, then walks the batches; each must pass its bounds, run and
 * checksum tests and decode completely before the callback sees it. The keys and texts handed over
 * are views into that copy, so nothing may keep them after the callback returns.
 */
#include "engine/store/LegacySetLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'M', 'S', 'T', 'L', 'O', 'G', '1'};

std::uint32_t Load32(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Rounds up to a multiple of 8: 37 becomes 44 / 8 * 8 = 40.
std::size_t Padded(std::size_t bytes) {
  return (bytes + 7) / 8 * 8;
}

}  // namespace

std::uint32_t LegacySetLog::Checksum(const unsigned char* batch, std::size_t payload) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  // Bytes 12 to 15 hold the checksum itself, so they stay out of the sum.
  mix(batch, 12);
  mix(batch + kBatchHeadBytes, payload);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

LegacySetLog::ReadResult LegacySetLog::Read(const std::filesystem::path& file,
                                            const BatchReader& batch, std::string& problem) {
  std::error_code ec;
  // The link itself is tested, so a dangling link goes on to fail at the open instead of counting
  // as Missing.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    return ReadResult::Missing;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = std::string("cannot open it: ") + std::strerror(errno);
    return ReadResult::Unreadable;
  }
  const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) {
    problem = "cannot read it";
    return ReadResult::Unreadable;
  }
  // Also true for an empty file.
  if (std::all_of(data.begin(), data.end(), [](unsigned char b) { return b == 0; })) {
    return ReadResult::Read;  // made, never written
  }
  if (data.size() < kHeaderBytes || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
    return ReadResult::NotALog;
  }
  const std::uint32_t run = Load32(data.data() + 8);
  const std::size_t size = data.size();
  std::vector<Change> changes;
  for (std::size_t at = kHeaderBytes; size - at >= kBatchHeadBytes;) {
    const unsigned char* head = data.data() + at;
    const std::uint32_t payload = Load32(head + 4);
    const std::uint32_t count = Load32(head + 8);
    // The payload's bound comes before the checksum, which reads that many bytes.
    if (Load32(head) != run || payload > size - at - kBatchHeadBytes || count == 0 ||
        count > payload / kChangeHeadBytes || Load32(head + 12) != Checksum(head, payload)) {
      break;
    }
    changes.clear();
    const unsigned char* p = head + kBatchHeadBytes;
    const unsigned char* const stop = p + payload;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (static_cast<std::size_t>(stop - p) < kChangeHeadBytes || p[0] > 2) break;
      Change c;
      c.kind = static_cast<Change::Kind>(p[0]);
      c.isText = p[1] != 0;
      c.intValue = static_cast<int>(Load32(p + 4));
      const std::uint32_t keyBytes = Load32(p + 8), textBytes = Load32(p + 12);
      p += kChangeHeadBytes;
      // Comparing the text with what the key leaves avoids a sum that could overflow.
      if (keyBytes > static_cast<std::size_t>(stop - p) ||
          textBytes > static_cast<std::size_t>(stop - p) - keyBytes) {
        break;
      }
      c.key = {reinterpret_cast<const char*>(p), keyBytes};
      c.text = {reinterpret_cast<const char*>(p + keyBytes), textBytes};
      p += keyBytes + textBytes;
      changes.push_back(c);
    }
    // A change that broke off above, or bytes left over, drops the whole batch.
    if (changes.size() != count || p != stop) break;
    batch(changes);
    // The last batch may lack its padding; the clamp keeps `size - at` from wrapping.
    at = std::min(size, at + Padded(kBatchHeadBytes + payload));
  }
  return ReadResult::Read;
}

}  // namespace engine
