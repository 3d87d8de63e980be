#pragma once
// Pictures that declare more than they are: a few hundred bytes each whose headers claim a
// picture of any size, as a hostile bucket may serve them. Made here rather than kept as files,
// for the tests and as the fuzz targets' regression seeds.
#include <cstdint>
#include <string>

namespace engine::test {

inline std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}

inline void PutPngChunk(std::string& png, const std::string& type, const std::string& data) {
  PutBigEndian(png, static_cast<std::uint32_t>(data.size()), 4);
  png += type + data;
  PutBigEndian(png, Crc32(type + data), 4);
}

// A well-formed PNG header declaring width x height RGB pixels, then a few rows of black in a
// stored (uncompressed) zlib stream and the end chunk: a decoder that trusts the header allocates
// the whole picture before it finds the rows missing.
inline std::string PngDeclaring(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutBigEndian(header, width, 4);
  PutBigEndian(header, height, 4);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  PutPngChunk(png, "IHDR", header);
  const std::string rows(64, '\0');
  std::string zlib("\x78\x01", 2);
  zlib += '\x01';  // the last block, stored
  zlib += static_cast<char>(rows.size() & 0xFF);
  zlib += static_cast<char>(rows.size() >> 8);
  zlib += static_cast<char>(~rows.size() & 0xFF);
  zlib += static_cast<char>((~rows.size() >> 8) & 0xFF);
  zlib += rows;
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : rows) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(zlib, (b << 16) | a, 4);
  PutPngChunk(png, "IDAT", zlib);
  PutPngChunk(png, "IEND", "");
  return png;
}

// A JPEG whose baseline frame header declares width x height (at most 65535 each), after an
// application segment a decoder must walk past, and nothing to decode.
inline std::string JpegDeclaring(std::uint16_t width, std::uint16_t height) {
  std::string jpeg("\xFF\xD8", 2);
  jpeg += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  jpeg += std::string("\xFF\xC0\x00\x11\x08", 5);
  PutBigEndian(jpeg, height, 2);
  PutBigEndian(jpeg, width, 2);
  jpeg += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  jpeg += std::string("\xFF\xD9", 2);
  return jpeg;
}

inline std::string SvgDeclaring(const std::string& width, const std::string& height) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + width + R"(" height=")" + height +
         R"("><rect width="10" height="10" fill="#ff0000"/></svg>)";
}

}  // namespace engine::test
