#pragma once
// A sound asset: "Music/X" is Assets/Resources/Music/X.ogg or X.wav. The clip knows its file;
// decoding is the audio backend's job, done when it first plays.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip {
 public:
  std::string name;       // the file name without extension: "BGM_Main"
  std::string assetPath;  // "Music/BGM/BGM_Main"
  std::filesystem::path file;

  // Ogg clips that loop are streamed as music; everything else is decoded into memory.
  bool isOgg() const { return file.extension() == ".ogg"; }

  // The clip at an asset path, loaded once and shared; nothing when no .ogg or .wav is there,
  // with one warning line naming the path (later loads of the same path stay quiet).
  static std::shared_ptr<AudioClip> Load(std::string_view assetPath);
  static void ClearCache();
};

}  // namespace engine
