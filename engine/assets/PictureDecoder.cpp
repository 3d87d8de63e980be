#include "engine/assets/PictureDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>
#include <iterator>

#include "engine/platform/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

#define TANKMERGE_IMAGE_FUNCTIONS(X) \
  X(Load_RW);                        \
  X(LoadSizedSVG_RW);

struct ImageLibrary {
#define TANKMERGE_IMAGE_POINTER(name) decltype(&::IMG_##name) name = nullptr
  TANKMERGE_IMAGE_FUNCTIONS(TANKMERGE_IMAGE_POINTER)
#undef TANKMERGE_IMAGE_POINTER
  FirstUse firstUse{"pictures", "pictures are not drawn this run"};
  std::string chosenFile;  // tests point the loader elsewhere; empty: the system's SDL_image

  bool Load(std::string& reason) {
    return firstUse.Ready(reason, [this](std::string& why) { return Open(why); });
  }

 private:
  bool Open(std::string& why) {
#ifdef __EMSCRIPTEN__
    // The page links SDL_image in: there is nothing to load.
#define TANKMERGE_IMAGE_LINKED(name) name = &::IMG_##name;
    TANKMERGE_IMAGE_FUNCTIONS(TANKMERGE_IMAGE_LINKED)
#undef TANKMERGE_IMAGE_LINKED
    (void)why;
    return true;
#endif
    SharedLibrary library;
    std::string error;
    bool opened = chosenFile.empty()
                      ? library.Open({"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, error)
                      : library.Open({chosenFile.c_str()}, error);
    if (!opened) {
      why = "SDL_image cannot be loaded: " + error;
      return false;
    }
#define TANKMERGE_IMAGE_LOOKUP(name) \
  if (!library.Bind(name, "IMG_" #name, why)) return false;
    TANKMERGE_IMAGE_FUNCTIONS(TANKMERGE_IMAGE_LOOKUP)
#undef TANKMERGE_IMAGE_LOOKUP
    return true;
  }
};

ImageLibrary& Image() {
  static ImageLibrary library;
  return library;
}

// Runs a decoder over the bytes; the reason is SDL's when the decoder fails.
template <class Decoder>
SDL_Surface* Run(std::string_view bytes, std::string& why, Decoder decode) {
  ImageLibrary& image = Image();
  if (!image.Load(why)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    why = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* surface = decode(image, rw);
  SDL_RWclose(rw);
  if (!surface) {
    why = SDL_GetError();
    if (why.empty()) why = "no picture data";
  }
  return surface;
}

}  // namespace

SDL_Surface* PictureDecoder::Decode(std::string_view bytes, std::string& why) {
  return Run(bytes, why, [](ImageLibrary& image, SDL_RWops* rw) { return image.Load_RW(rw, 0); });
}

SDL_Surface* PictureDecoder::DecodeFile(const std::filesystem::path& file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot read " + file.string();
    return nullptr;
  }
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  return Decode(bytes, why);
}

SDL_Surface* PictureDecoder::RasteriseSvg(std::string_view bytes, int width, int height,
                                          std::string& why) {
  return Run(bytes, why, [&](ImageLibrary& image, SDL_RWops* rw) {
    return image.LoadSizedSVG_RW(rw, width, width > 0 ? 0 : height);
  });
}

void PictureDecoder::UseLibrary(std::string file) {
  Image().chosenFile = std::move(file);
  Image().firstUse.Retry();
}

}  // namespace engine
