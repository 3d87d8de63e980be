/*
 * Turns rows of RGB pixels into PNG chunks: the filtered rows run through one zlib stream, and
 * whatever it puts out is wrapped in IDAT chunks. The calls go Open, then WriteRows until the rows
 * add up to the height, then Finish. A failure on the way closes and deletes the file, and later
 * calls fail until Open succeeds again. The last unfiltered row is carried between WriteRows
 * calls, so how a picture is split into calls does not change its bytes.
 */
#include "engine/render/PngWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr size_t kOutputChunk = 64 * 1024;

void BigEndian(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

// The sum of the filtered bytes read as signed: the usual guess at which filter packs best.
unsigned long Cost(const std::uint8_t* row, size_t size) {
  unsigned long sum = 0;
  // Byte 255 reads as -1 and costs 1, so a small step down is as cheap as a small step up.
  for (size_t i = 0; i < size; ++i)
    sum += static_cast<unsigned long>(std::abs(static_cast<std::int8_t>(row[i])));
  return sum;
}

}  // namespace

PngWriter::~PngWriter() {
  Abandon();
}

void PngWriter::Abandon() {
  // Each resource has its own flag, cleared here, so a second call or one after a half-done Open
  // releases nothing twice.
  if (streamOpen_) deflateEnd(&stream_);
  streamOpen_ = false;
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
  }
}

bool PngWriter::Open(const std::string& path, int width, int height, std::string& error) {
  // Must come before path_ changes: an unfinished file is removed by its old path.
  Abandon();
  if (width < 1 || height < 1) {
    error = "a picture needs at least one pixel";
    return false;
  }
  path_ = path;
  width_ = width;
  height_ = height;
  rowsWritten_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  stream_ = z_stream{};
  if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK) {
    error = "cannot start compressing";
    Abandon();
    return false;
  }
  streamOpen_ = true;
  const size_t row = static_cast<size_t>(width) * 3;
  // The row above the first counts as zeros, as PNG defines it.
  previous_.assign(row, 0);
  for (auto& c : candidates_) c.assign(row, 0);
  filtered_.assign(row + 1, 0);
  out_.resize(kOutputChunk);

  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The last three bytes stay 0: deflate, the standard filters, no interlacing.
  std::uint8_t header[13] = {};
  BigEndian(header, static_cast<std::uint32_t>(width));
  BigEndian(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  if (std::fwrite(kSignature, 1, 8, file_) != 8 || !Chunk("IHDR", header, sizeof header)) {
    error = "cannot write " + path;
    Abandon();
    return false;
  }
  return true;
}

// The length counts the data alone, while the CRC covers type and data.
bool PngWriter::Chunk(const char type[4], const std::uint8_t* data, size_t size) {
  std::uint8_t head[8];
  BigEndian(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  std::uint8_t tail[4];
  BigEndian(tail, static_cast<std::uint32_t>(crc));
  return std::fwrite(head, 1, 8, file_) == 8 &&
         (size == 0 || std::fwrite(data, 1, size, file_) == size) &&
         std::fwrite(tail, 1, 4, file_) == 4;
}

bool PngWriter::Deflate(const std::uint8_t* data, size_t size, int flush) {
  stream_.next_in = const_cast<Bytef*>(data);
  stream_.avail_in = static_cast<uInt>(size);
  int rc = Z_OK;
  do {
    stream_.next_out = out_.data();
    stream_.avail_out = static_cast<uInt>(out_.size());
    rc = deflate(&stream_, flush);
    // Z_BUF_ERROR is let through: after output that exactly filled the buffer, the next call may
    // have nothing left to give.
    if (rc == Z_STREAM_ERROR) return false;
    size_t produced = out_.size() - stream_.avail_out;
    if (produced > 0 && !Chunk("IDAT", out_.data(), produced)) return false;
  } while (flush == Z_FINISH ? rc != Z_STREAM_END : stream_.avail_out == 0);
  return true;
}

bool PngWriter::WriteRows(const std::uint8_t* pixels, int rows, size_t pitch, std::string& error) {
  if (!file_ || rowsWritten_ + rows > height_) {
    error = "more rows than the picture has";
    Abandon();
    return false;
  }
  const size_t size = static_cast<size_t>(width_) * 3;
  auto& candidates = candidates_;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* row = pixels + static_cast<size_t>(r) * pitch;
    // 0: as it is; 1: less the pixel on the left; 2: less the pixel above.
    for (size_t i = 0; i < size; ++i) {
      candidates[0][i] = row[i];
      // Differences wrap modulo 256: 10 after 250 is stored as 16, and a reader gets 250 + 16 =
      // 266, which is 10 again.
      candidates[1][i] = static_cast<std::uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0));
      candidates[2][i] = static_cast<std::uint8_t>(row[i] - previous_[i]);
    }
    size_t best = 0;
    unsigned long bestCost = Cost(candidates[0].data(), size);
    for (size_t f = 1; f < candidates.size(); ++f) {
      unsigned long cost = Cost(candidates[f].data(), size);
      // A tie keeps the lower filter number, so the choice is repeatable.
      if (cost < bestCost) {
        best = f;
        bestCost = cost;
      }
    }
    // The index is written as PNG's filter type, so the order of the candidates is fixed.
    filtered_[0] = static_cast<std::uint8_t>(best);
    std::memcpy(filtered_.data() + 1, candidates[best].data(), size);
    std::memcpy(previous_.data(), row, size);
    if (!Deflate(filtered_.data(), filtered_.size(), Z_NO_FLUSH)) {
      error = "cannot write " + path_;
      Abandon();
      return false;
    }
  }
  rowsWritten_ += rows;
  return true;
}

bool PngWriter::Finish(std::string& error) {
  if (!file_ || rowsWritten_ != height_) {
    error = "the picture is not complete";
    Abandon();
    return false;
  }
  bool ok = Deflate(nullptr, 0, Z_FINISH) && Chunk("IEND", nullptr, 0);
  deflateEnd(&stream_);
  streamOpen_ = false;
  // fclose comes first so it runs even after a failure; it flushes buffered bytes, so a full disk
  // may show only here.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) {
    error = "cannot write " + path_;
    std::remove(path_.c_str());
  }
  return ok;
}

}  // namespace engine
