// soundgen <Assets/Resources/Music folder>
// Makes every sound effect (16-bit mono WAV) and every music loop (Ogg Vorbis) the game plays.
// The output depends on nothing but this program, so running it again gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "EffectBank.h"
#include "OggWriter.h"
#include "Song.h"
#include "SongBook.h"
#include "WavWriter.h"

namespace {

constexpr int kEffectRate = 22050;  // effects are short and bright enough at half rate
constexpr int kMusicRate = 44100;
constexpr float kMusicQuality = 0.3f;

void Report(const std::filesystem::path& root, const std::filesystem::path& file, double seconds) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(file, ec);
  std::printf("%-28s %6.2f s %8llu bytes\n", std::filesystem::relative(file, root).string().c_str(),
              seconds, ec ? 0ull : static_cast<unsigned long long>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen <Assets/Resources/Music folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(root / "BGM" / "Level", ec);
  if (ec) {
    std::fprintf(stderr, "soundgen: cannot create %s: %s\n",
                 (root / "BGM" / "Level").string().c_str(), ec.message().c_str());
    return 1;
  }

  std::string error;
  const soundgen::EffectBank effects(kEffectRate);
  for (const std::string& name : soundgen::EffectBank::Names()) {
    const auto clip = effects.Render(name);
    const auto file = root / (name + ".wav");
    if (!clip || !soundgen::WavWriter::Write(*clip, file, error)) {
      std::fprintf(stderr, "soundgen: %s\n",
                   clip ? error.c_str() : ("no recipe for " + name).c_str());
      return 1;
    }
    Report(root, file, clip->Seconds());
  }

  for (const auto& entry : soundgen::SongBook::All()) {
    const soundgen::Song song(entry.style, kMusicRate);
    const auto file = root / entry.file;
    if (song.LoopFrames() == 0) {
      std::fprintf(stderr, "soundgen: %s: %d bpm does not give a whole number of frames per loop\n",
                   file.string().c_str(), entry.style.bpm);
      return 1;
    }
    const auto loop = song.Render();
    if (!soundgen::OggWriter::Write(loop, file, kMusicQuality, error)) {
      std::fprintf(stderr, "soundgen: %s\n", error.c_str());
      return 1;
    }
    Report(root, file, loop.Seconds());
  }
  return 0;
}
