/*
 * Turns the bytes of PNG, JPEG and SVG pictures into SDL surfaces, with SDL_image loaded on
 * demand. The size is first read from the header by the code here, so an oversized picture is
 * refused before a decoder allocates for it. Decode handles the pixel formats, while the two
 * rasterising methods draw an SVG whole or as a band of rows. They all go through Run, which
 * readies the shared library object and wraps the bytes for SDL. Failures come back as a null
 * surface with the reason in `why`, and a returned surface is the caller's to free.
 */
#include "engine/assets/PictureDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <locale>
#include <map>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/text/NumberText.h"

namespace engine {

namespace {

// One list of the functions used, expanded once for the member pointers and once to fill them, so
// a function added here is declared and bound together.
#define TANKMERGE_IMAGE_FUNCTIONS(X) \
  X(LoadPNG_RW);                     \
  X(LoadJPG_RW);                     \
  X(LoadSizedSVG_RW);

struct ImageLibrary {
// decltype takes the exact signature from the SDL_image header without calling or linking the
// function.
#define TANKMERGE_IMAGE_POINTER(name) decltype(&::IMG_##name) name = nullptr
  TANKMERGE_IMAGE_FUNCTIONS(TANKMERGE_IMAGE_POINTER)
#undef TANKMERGE_IMAGE_POINTER
  FirstUse firstUse{"pictures", "pictures are not drawn this run"};
  std::string chosenFile;  // tests point the loader elsewhere; empty: the system's SDL_image

  // Run calls this before each decode. Inspect does not need it, so sizes can be read without
  // SDL_image.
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
// The return inside the macro leaves Open at the first function that cannot be bound, with `why`
// passed along for the reason.
#define TANKMERGE_IMAGE_LOOKUP(name) \
  if (!library.Bind(name, "IMG_" #name, why)) return false;
    TANKMERGE_IMAGE_FUNCTIONS(TANKMERGE_IMAGE_LOOKUP)
#undef TANKMERGE_IMAGE_LOOKUP
    return true;
  }
};

// Created at the first call and shared by the decoders and UseLibrary.
ImageLibrary& Image() {
  static ImageLibrary library;
  return library;
}

// The caller makes sure that four bytes exist from `at` on. Each goes through unsigned char first,
// because a plain char may be signed and a byte such as 0x89 would then fill the higher bits with
// ones. The bytes 00 00 02 80 give 640.
std::uint32_t BigEndian32(std::string_view bytes, size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

unsigned BigEndian16(std::string_view bytes, size_t at) {
  return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 8) |
         static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1]));
}

// Sides beyond this are no picture's, whatever the limit: they would overflow the arithmetic.
constexpr std::uint32_t kAbsurdSide = 1u << 20;

// The size from the PNG signature and its first chunk, IHDR.
std::optional<PictureDecoder::Header> PngHeader(std::string_view bytes) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes are the signature (8), the chunk's length (4) and type (4), then width and height (4
  // each), so the reads at 16 and 20 stay inside.
  if (bytes.size() < 24 || !bytes.starts_with(kSignature) || bytes.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  std::uint32_t w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
  // Compared while still unsigned: a side of 0x80000000 is refused here instead of turning
  // negative in the cast to int.
  if (w == 0 || h == 0 || w > kAbsurdSide || h > kAbsurdSide) return std::nullopt;
  return PictureDecoder::Header{PictureDecoder::Format::Png, static_cast<int>(w),
                                static_cast<int>(h)};
}

// The size from the first frame header (SOF0..SOF15 but the table markers), walking the segments
// before it; libjpeg allocates by that header.
std::optional<PictureDecoder::Header> JpegHeader(std::string_view bytes) {
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xD8) {
    return std::nullopt;
  }
  size_t at = 2;
  // Four bytes are needed for a marker and the length after it.
  while (at + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    // Moves by one byte only, since the second 0xFF may itself be the start of the real marker.
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame
    const unsigned length = BigEndian16(bytes, at + 2);
    // The length counts its own two bytes, so a smaller one is malformed.
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie within the range of frame markers but do not start a frame: they are the
    // Huffman tables, a reserved marker and the arithmetic coding conditions.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Counted from the marker, the height is at 5 and the width at 7, after the length and one
      // byte of precision. That takes nine bytes in the file and a segment length of at least
      // seven.
      if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
      const unsigned h = BigEndian16(bytes, at + 5), w = BigEndian16(bytes, at + 7);
      if (w == 0 || h == 0) return std::nullopt;  // a height given later (DNL): not supported
      return PictureDecoder::Header{PictureDecoder::Format::Jpeg, static_cast<int>(w),
                                    static_cast<int>(h)};
    }
    // Two for the marker plus the segment's length: a segment at 2 with length 16 puts the next
    // marker at 20. With the length at least 2, the walk moves on each time and ends.
    at += 2 + length;
  }
  return std::nullopt;
}

// The value of attribute `name` inside one element's text; nothing when absent.
std::optional<std::string> Attribute(std::string_view element, std::string_view name) {
  size_t at = 0;
  while ((at = element.find(name, at)) != std::string_view::npos) {
    // The name must follow white space and be followed by an equals sign, so a search for "width"
    // passes over "stroke-width".
    bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(element[at - 1]));
    size_t p = at + name.size();
    while (p < element.size() && std::isspace(static_cast<unsigned char>(element[p]))) ++p;
    if (startsWord && p < element.size() && element[p] == '=') {
      ++p;
      while (p < element.size() && std::isspace(static_cast<unsigned char>(element[p]))) ++p;
      if (p < element.size() && (element[p] == '"' || element[p] == '\'')) {
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        size_t end = element.find(element[p], p + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(element.substr(p + 1, end - p - 1));
      }
    }
    at = p;
  }
  return std::nullopt;
}

// A length in CSS pixels ("24", "24px", "18pt", "1in"...); nothing for percentages or text that
// is not a length, so the caller falls back to the viewBox.
std::optional<double> Length(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  double value = 0;
  const char* end = NumberText::ReadDouble(text.data(), text.data() + text.size(), value);
  // Written as a negated comparison so that a NaN fails as well as zero and negative numbers.
  if (!end || !(value > 0) || !std::isfinite(value)) return std::nullopt;
  std::string unit(end, text.data() + text.size());
  // White space is dropped from the unit, so "24 px" reads like "24px".
  unit.erase(
      std::remove_if(unit.begin(), unit.end(), [](unsigned char ch) { return std::isspace(ch); }),
      unit.end());
  // CSS fixes 96 pixels to the inch and 72 points to the inch, so "18pt" becomes 18 * 96 / 72 =
  // 24. A unit not listed, such as "%" or "em", gives nothing.
  static const std::map<std::string, double, std::less<>> kPixelsPer = {
      {"", 1},    {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16},
      {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}};
  auto it = kPixelsPer.find(unit);
  if (it == kPixelsPer.end()) return std::nullopt;
  return value * it->second;
}

// Only the root's opening tag is read, from "<svg" up to the next closing bracket.
std::optional<PictureDecoder::Header> SvgHeader(std::string_view text) {
  size_t open = text.find("<svg");
  if (open == std::string_view::npos) return std::nullopt;
  size_t close = text.find('>', open);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view element = text.substr(open, close - open);

  std::optional<double> w, h;
  if (auto a = Attribute(element, "width")) w = Length(*a);
  if (auto a = Attribute(element, "height")) h = Length(*a);
  // The viewBox matters only when a side is absent or not a usable length. A width of 48 with the
  // viewBox "0 0 24 12" gives a height of 48 * 12 / 24 = 24.
  if (auto box = Attribute(element, "viewBox"); box && (!w || !h)) {
    std::replace(box->begin(), box->end(), ',', ' ');
    std::istringstream in(*box);
    double minX, minY, bw, bh;
    if (in >> minX >> minY >> bw >> bh && bw > 0 && bh > 0 && std::isfinite(bw) &&
        std::isfinite(bh)) {
      // One side given: the other follows the viewBox's aspect.
      if (w) {
        h = *w * bh / bw;
      } else if (h) {
        w = *h * bw / bh;
      } else {
        w = bw;
        h = bh;
      }
    }
  }
  // The bound is checked on the doubles, before rounding and the cast to int, where a huge value
  // would not fit.
  if (!w || !h || !(*w < kAbsurdSide) || !(*h < kAbsurdSide)) return std::nullopt;
  int iw = static_cast<int>(std::lround(*w)), ih = static_cast<int>(std::lround(*h));
  // A side under half a pixel rounds to 0 and is refused, which also keeps the later division by
  // the width valid.
  if (iw < 1 || ih < 1) return std::nullopt;
  return PictureDecoder::Header{PictureDecoder::Format::Svg, iw, ih};
}

// The root element's viewBox, or the one its width and height imply (user units are pixels).
bool ViewBox(std::string_view element, double box[4]) {
  // A viewBox that is present but unreadable fails outright; width and height stand in only when
  // there is none.
  if (auto text = Attribute(element, "viewBox")) {
    std::replace(text->begin(), text->end(), ',', ' ');
    std::istringstream in(*text);
    // The classic locale keeps the point as the decimal sign, whatever locale the program runs in.
    in.imbue(std::locale::classic());
    if (in >> box[0] >> box[1] >> box[2] >> box[3] && box[2] > 0 && box[3] > 0 &&
        std::isfinite(box[2]) && std::isfinite(box[3])) {
      return true;
    }
    return false;
  }
  auto w = Attribute(element, "width"), h = Attribute(element, "height");
  std::optional<double> pw = w ? Length(*w) : std::nullopt, ph = h ? Length(*h) : std::nullopt;
  if (!pw || !ph) return false;
  box[0] = box[1] = 0;
  box[2] = *pw;
  box[3] = *ph;
  return true;
}

// The element's text without attribute `name` (each time it is there).
std::string WithoutAttribute(std::string element, std::string_view name) {
  size_t at = 0;
  while ((at = element.find(name, at)) != std::string::npos) {
    size_t p = at + name.size();
    while (p < element.size() && std::isspace(static_cast<unsigned char>(element[p]))) ++p;
    const bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(element[at - 1]));
    // The same test as in Attribute, so what is removed here is what Attribute would have found.
    if (startsWord && p < element.size() && element[p] == '=') {
      ++p;
      while (p < element.size() && std::isspace(static_cast<unsigned char>(element[p]))) ++p;
      if (p < element.size() && (element[p] == '"' || element[p] == '\'')) {
        size_t end = element.find(element[p], p + 1);
        if (end == std::string::npos) break;
        // The white space before the name goes too, so removing width from ' width="10"
        // height="5"' leaves ' height="5"'. The search then resumes where the cut was made.
        element.erase(at - 1, end + 1 - (at - 1));
        at = at - 1;
        continue;
      }
    }
    at = p;
  }
  return element;
}

// A number as SVG writes it, whatever the program's locale.
std::string Number(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  // 17 significant digits are enough for a double to be read back unchanged.
  out.precision(17);
  out << value;
  return out.str();
}

// Runs a decoder over the bytes; the reason is SDL's when the decoder fails.
template <class Decoder>
SDL_Surface* Run(std::string_view bytes, std::string& why, Decoder decode) {
  // The surface is made by `decode`, which gets the loaded functions and the stream. The stream
  // reads the caller's bytes in place, so they must stay alive until this returns; it is closed
  // here on success and failure alike.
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

// PNG and JPEG are tried first because they are known by their leading bytes, while the SVG test
// searches the whole text for its tag. A PNG with "<svg" somewhere in its data is therefore still
// a PNG.
std::optional<PictureDecoder::Header> PictureDecoder::Inspect(std::string_view bytes,
                                                              std::string& why) {
  if (auto png = PngHeader(bytes)) return png;
  if (auto jpeg = JpegHeader(bytes)) return jpeg;
  if (auto svg = SvgHeader(bytes)) return svg;
  why = bytes.empty() ? "the file is empty"
                      : "not a PNG, JPEG or SVG picture (no header with its size)";
  return std::nullopt;
}

bool PictureDecoder::WithinLimits(int width, int height, std::string& why) {
  // One side is widened to long long before the multiplication, as the product of two large ints
  // could overflow.
  if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
      static_cast<long long>(width) * height <= kMaxPixels) {
    return true;
  }
  why = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
        " pixels, more than the " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) +
        " a picture may have";
  return false;
}

SDL_Surface* PictureDecoder::Decode(std::string_view bytes, std::string& why) {
  // Inspect fills `why` when no format matches, so the null return below already has its reason.
  std::optional<Header> header = Inspect(bytes, why);
  if (!header) return nullptr;
  if (header->format == Format::Svg) {
    why = "an SVG picture is rasterised at the size it is drawn, not decoded";
    return nullptr;
  }
  if (!WithinLimits(header->width, header->height, why)) return nullptr;
  SDL_Surface* surface = Run(bytes, why, [&](ImageLibrary& image, SDL_RWops* rw) {
    return header->format == Format::Png ? image.LoadPNG_RW(rw) : image.LoadJPG_RW(rw);
  });
  // The decoder sizes by the same header, so this holds; a decoder that read another size would
  // otherwise slip past the limit.
  if (surface && !WithinLimits(surface->w, surface->h, why)) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

SDL_Surface* PictureDecoder::DecodeFile(const std::filesystem::path& file, std::string& why) {
  // Binary mode matters: the PNG signature contains line-end bytes that a text mode could
  // translate.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot read " + file.string();
    return nullptr;
  }
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  return Decode(bytes, why);
}

// A positive width decides the size and the height is then ignored; otherwise the height decides.
// A declared 24 x 12 picture has the aspect 0.5, so a width of 100 gives a height of 50.
SDL_Surface* PictureDecoder::RasteriseSvg(std::string_view bytes, int width, int height,
                                          std::string& why) {
  std::optional<Header> header = Inspect(bytes, why);
  if (!header) return nullptr;
  if (header->format != Format::Svg) {
    why = "not an SVG picture";
    return nullptr;
  }
  // The side not given follows the declared aspect, as the rasteriser makes it.
  const double aspect = static_cast<double>(header->height) / header->width;
  const double w = width > 0 ? width : height / aspect;
  const double h = width > 0 ? width * aspect : height;
  // The doubles are bounded first so that rounding them to int is valid. A very flat picture may
  // round to 0 on its other side, which counts as one pixel.
  if (!(w < kAbsurdSide && h < kAbsurdSide) ||
      !WithinLimits(std::max(1, static_cast<int>(std::lround(w))),
                    std::max(1, static_cast<int>(std::lround(h))), why)) {
    if (why.empty()) why = "the picture would be too large";
    return nullptr;
  }
  // The other side is given too, as a bound: the rasteriser fits the picture into both, so one
  // that reads another aspect from the SVG than the header did still stays within the limit.
  const int given = width > 0 ? width : height;
  // The given side times this bound is at most kMaxPixels, and the bound alone is at most
  // kMaxSide. The inner max avoids a division by zero.
  const int bound =
      static_cast<int>(std::min<long long>(kMaxSide, kMaxPixels / std::max(1, given)));
  SDL_Surface* surface = Run(bytes, why, [&](ImageLibrary& image, SDL_RWops* rw) {
    return width > 0 ? image.LoadSizedSVG_RW(rw, width, bound)
                     : image.LoadSizedSVG_RW(rw, bound, height);
  });
  if (surface && !WithinLimits(surface->w, surface->h, why)) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

// Draws rows `top` to `top + rows - 1` of the picture as it would be at width x height. It writes
// a new root tag whose viewBox covers just that band, and leaves the drawing inside the root as it
// was.
SDL_Surface* PictureDecoder::RasteriseSvgRows(std::string_view bytes, int width, int height,
                                              int top, int rows, std::string& why) {
  std::optional<Header> header = Inspect(bytes, why);
  if (!header) return nullptr;
  if (header->format != Format::Svg) {
    why = "not an SVG picture";
    return nullptr;
  }
  // The limits apply to the whole picture, not to the band alone.
  if (top < 0 || rows < 1 || top + rows > height || !WithinLimits(width, height, why)) {
    if (why.empty()) why = "the rows are not within the picture";
    return nullptr;
  }
  const size_t open = bytes.find("<svg");
  const size_t close = bytes.find('>', open);
  double box[4];
  if (open == std::string_view::npos || close == std::string_view::npos ||
      !ViewBox(bytes.substr(open, close - open), box)) {
    why = "the SVG gives no size to map its rows by";
    return nullptr;
  }
  // The same root with the band's part of the view mapped onto width x rows pixels, stretched
  // as the whole would be to width x height.
  std::string element(bytes.substr(open + 4, close - open - 4));
  // These four are written anew below, and XML does not allow an attribute twice in one tag. The
  // others, such as the namespaces, are kept.
  for (std::string_view name : {"width", "height", "viewBox", "preserveAspectRatio"}) {
    element = WithoutAttribute(std::move(element), name);
  }
  // User units per pixel row. With the viewBox "0 0 24 24" and a height of 240 this is 0.1, so 30
  // rows from row 60 get the viewBox "0 6 24 3".
  const double rowHeight = box[3] / height;
  std::string text;
  text.reserve(bytes.size() + 160);
  text.append(bytes.substr(0, open));
  text += "<svg width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(rows) +
          "\" viewBox=\"" + Number(box[0]) + ' ' + Number(box[1] + top * rowHeight) + ' ' +
          Number(box[2]) + ' ' + Number(rows * rowHeight) + "\" preserveAspectRatio=\"none\"";
  text += element;
  // Starts at the closing bracket itself, so the new tag is closed by the original one.
  text.append(bytes.substr(close));
  SDL_Surface* surface = Run(text, why, [&](ImageLibrary& image, SDL_RWops* rw) {
    return image.LoadSizedSVG_RW(rw, width, rows);
  });
  // The band must have exactly the size asked for, or its rows would not match those of the whole
  // picture.
  if (surface && (surface->w != width || surface->h != rows)) {
    why = "the band came out " + std::to_string(surface->w) + " x " + std::to_string(surface->h);
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

void PictureDecoder::UseLibrary(std::string file) {
  // The name is set before Retry, so that an attempt made after it opens the new file.
  Image().chosenFile = std::move(file);
  Image().firstUse.Retry();
}

}  // namespace engine
