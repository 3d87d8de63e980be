#pragma once
// Writes 16-bit PCM WAV files, the format of the game's short effects.
#include <filesystem>
#include <string>

#include "AudioBuffer.h"

namespace soundgen {

class WavWriter {
 public:
  // False, with `error` naming the file and the cause, when the file cannot be written.
  static bool Write(const AudioBuffer& buffer, const std::filesystem::path& path,
                    std::string& error);
};

}  // namespace soundgen
