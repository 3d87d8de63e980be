#pragma once
// Writes Ogg Vorbis files, the format of the game's music.
#include <filesystem>
#include <string>

#include "AudioBuffer.h"

namespace soundgen {

class OggWriter {
 public:
  // `quality` is Vorbis's VBR scale (-0.1 .. 1). The stream serial number is fixed by the file
  // name, so the same music gives the same bytes. False, with `error` naming the file and the
  // cause, when encoding or writing fails.
  static bool Write(const AudioBuffer& buffer, const std::filesystem::path& path, float quality,
                    std::string& error);
};

}  // namespace soundgen
