#pragma once
// Writes an RGB picture as a PNG file a few rows at a time, so a screenshot never needs a whole
// copy of the frame in memory. Rows are filtered one by one (the cheapest of none, left and up)
// and compressed as they come; the same rows always give the same bytes.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class PngWriter {
 public:
  PngWriter() = default;
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // Starts a width x height RGB picture at path; false with the reason in `error`.
  bool Open(const std::string& path, int width, int height, std::string& error);
  // The next rows, each width x 3 bytes (red, green, blue), `pitch` bytes apart.
  bool WriteRows(const std::uint8_t* pixels, int rows, size_t pitch, std::string& error);
  // Ends the file; false (and the file removed) when it was not written whole.
  bool Finish(std::string& error);

 private:
  bool Chunk(const char type[4], const std::uint8_t* data, size_t size);
  bool Deflate(const std::uint8_t* data, size_t size, int flush);
  void Abandon();

  std::FILE* file_ = nullptr;
  std::string path_;
  int width_ = 0, height_ = 0, rowsWritten_ = 0;
  bool streamOpen_ = false;
  z_stream stream_{};
  std::vector<std::uint8_t> previous_, filtered_, out_;
  std::array<std::vector<std::uint8_t>, 3> candidates_;  // a row under each filter
};

}  // namespace engine
