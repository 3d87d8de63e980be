/*
 * Builds the whole file in memory, a 44-byte header and then the samples interleaved by channel,
 * and writes it in one call. Failure to open or write is reported through the return value and the
 * error text.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace soundgen {

namespace {

// Lowest byte first, whatever the host's byte order: 22050 (0x5622) in four bytes becomes 22 56 00
// 00.
void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<unsigned char>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

}  // namespace

bool WavWriter::Write(const AudioBuffer& buffer, const std::filesystem::path& path,
                      std::string& error) {
  const std::uint32_t channels = static_cast<std::uint32_t>(buffer.Channels());
  const std::uint32_t rate = static_cast<std::uint32_t>(buffer.Rate());
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.Frames()) * channels * 2;

  std::vector<unsigned char> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  PutLe(out, rate * channels * 2, 4);
  PutLe(out, channels * 2, 2);
  PutLe(out, 16, 2);
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (std::size_t i = 0; i < buffer.Frames(); ++i) {
    for (int c = 0; c < buffer.Channels(); ++c) {
      // Clamping keeps louder samples within 16 bits, so they flatten at -32767 or 32767 instead
      // of wrapping round.
      const double s = std::clamp(buffer.At(c, i), -1.0, 1.0);
      const auto value = static_cast<std::int16_t>(std::lround(s * 32767.0));
      // Going through uint16_t keeps the two's complement bits: -1 is stored as FF FF.
      PutLe(out, static_cast<std::uint16_t>(value), 2);
    }
  }

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot open " + path.string() + " for writing";
    return false;
  }
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace soundgen
