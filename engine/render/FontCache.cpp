/*
 * Turns a font pattern into a face and a face into an opened SDL_ttf font. A lookup tries the
 * answers kept on disk, then FontMatch, and a face found there is written back at once; Face and
 * TextFace also remember the outcome in memory, found or not. Open maps the font file, opens one
 * font per face on that mapping and afterwards only changes its settings. The mappings must
 * therefore outlive the fonts, which sets the order in Clear.
 */
#include "engine/render/FontCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/FontMatch.h"

namespace engine {

namespace {

// fontconfig's answers kept between runs: one line per pattern, tab-separated (pattern, 1 when
// the face must have Chinese, file, face index, family).
struct Answers {
  // Empty means answers are not kept: Lookup then goes straight to FontMatch and never loads or
  // saves.
  std::filesystem::path file;
  bool loaded = false;
  std::map<std::string, FontFace> byPattern;

  // The key is also the first two columns of a saved line: "Arial" without Chinese is "Arial", a
  // tab and 0, which Load puts together again from fields 0 and 1.
  static std::string KeyOf(const std::string& pattern, bool needChinese) {
    return pattern + (needChinese ? "\t1" : "\t0");
  }
  void Load() {
    if (loaded) return;
    // Set before reading, so a file that does not exist yet is tried once and not at every lookup.
    loaded = true;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::stringstream split(line);
      for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
      if (fields.size() != 5 || fields[2].empty()) continue;  // not ours: ignored
      FontFace face{fields[2], std::atoi(fields[3].c_str()), fields[4]};
      // If a key stands in the file twice, the later line wins.
      byPattern[fields[0] + "\t" + fields[1]] = face;
    }
  }
  // Rewrites the whole file through a temporary one beside it, so a run cut short while writing
  // leaves the previous answers in place.
  void Save() const {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
      // The enclosing block closes the stream before the rename, so lines still buffered reach the
      // temporary file first.
      std::ofstream out(temp, std::ios::trunc);
      for (const auto& [key, face] : byPattern) {
        out << key << '\t' << face.file << '\t' << face.index << '\t' << face.family << '\n';
      }
      if (!out) return;  // only a lost chance to start quicker next time
    }
    std::filesystem::rename(temp, file, ec);
  }
};

Answers& TheAnswers() {
  static Answers answers;
  return answers;
}

}  // namespace

// A font file mapped read-only: the pages SDL_ttf reads come straight from the file cache, and
// every face opened on it shares them.
struct FontCache::MappedFile {
  void* data = nullptr;
  size_t size = 0;
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (data) munmap(data, size);
  }
  // Returns null when the file cannot be opened or mapped, or is empty (mmap refuses a length of
  // 0); Open then lets SDL_ttf read the file by its path.
  static std::shared_ptr<MappedFile> Map(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::shared_ptr<MappedFile> file;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      void* data = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) {
        file = std::make_shared<MappedFile>();
        file->data = data;
        file->size = static_cast<size_t>(st.st_size);
      }
    }
    // A mapping stays valid after its descriptor is closed, so no descriptor is held per font.
    close(fd);
    return file;
  }
};

void FontCache::SetAnswersFile(std::filesystem::path file) {
  Answers& a = TheAnswers();
  // Naming the same file again keeps the answers already loaded; another file drops them and is
  // read at the next lookup.
  if (a.file == file) return;
  a = Answers{};
  a.file = std::move(file);
}

int FontCache::FontconfigLookups() {
  return FontMatch::Lookups();
}

std::optional<FontFace> FontCache::Lookup(const std::string& pattern, bool needChinese) {
  Answers& a = TheAnswers();
  if (a.file.empty()) return FontMatch::Find(pattern, needChinese);
  a.Load();
  std::string key = Answers::KeyOf(pattern, needChinese);
  if (auto it = a.byPattern.find(key); it != a.byPattern.end()) {
    std::error_code ec;
    // When the remembered file is gone, control falls through to FontMatch, and a new answer
    // replaces the old one under the same key.
    if (std::filesystem::is_regular_file(it->second.file, ec)) return it->second;
  }
  auto face = FontMatch::Find(pattern, needChinese);
  // Only a found face is saved. A "nothing" is asked again in the next run, so a font installed
  // meanwhile is noticed.
  if (face) {
    a.byPattern[key] = *face;
    a.Save();
  }
  return face;
}

// Pointers handed out by Face and TextFace dangle after this. Opened fonts and the loaded answers
// stay, so with an answers file set the next lookup may still be served from those.
void FontCache::ForgetFaces() {
  faces_.clear();
  textFace_.reset();
}

FontCache& FontCache::Instance() {
  static FontCache cache;
  return cache;
}

FontCache::~FontCache() {
  // After TTF_Quit the fonts' FreeType library is gone; closing them then would touch freed
  // memory, and the process is ending anyway.
  if (TTF_WasInit()) Clear();
  // Fontconfig keeps its configuration until told to let go; a leak checker counts it otherwise.
  FontMatch::Finish();
}

// The pointer leads into a map node, so it survives later lookups of other families and ends with
// ForgetFaces. A failure is stored too, which limits the warning to one per family.
const FontFace* FontCache::Face(std::string_view family) {
  auto it = faces_.find(family);
  if (it == faces_.end()) {
    auto face = Lookup(std::string(family), false);
    if (!face) Log::Warning("fonts: fontconfig has no font for \"" + std::string(family) + "\"");
    it = faces_.emplace(std::string(family), std::move(face)).first;
  }
  return it->second ? &*it->second : nullptr;
}

const FontFace* FontCache::TextFace() {
  // The outer optional tells whether the search was made, the inner one whether it found a face,
  // so a machine without Chinese fonts is searched and warned about once.
  if (!textFace_) {
    std::optional<FontFace> face;
    for (const char* pattern : {"Noto Sans CJK SC", "WenQuanYi Micro Hei"}) {
      face = Lookup(pattern, true);
      if (face) break;
    }
    if (!face) {
      face = Lookup("sans-serif:lang=zh-cn", true);
      if (face) {
        Log::Warning(
            "fonts: neither Noto Sans CJK SC nor WenQuanYi Micro Hei is installed; "
            "drawing texts with " +
            face->family + " (" + face->file + ")");
      } else {
        Log::Warning(
            "fonts: no font with Chinese characters is installed; texts are not drawn "
            "(install fonts-noto-cjk)");
      }
    }
    textFace_ = std::move(face);
  }
  return *textFace_ ? &**textFace_ : nullptr;
}

TTF_Font* FontCache::Open(const FontFace& face, int pixelSize, int style, int outline) {
  // A size of 0 becomes 1 and 900 becomes 512; the clamped value is also what later calls are
  // compared with.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  outline = std::max(outline, 0);
  auto it = open_.find(face);
  if (it == open_.end()) {
    // A face that failed is not tried again until Clear empties this list.
    if (failed_.count(face)) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
      Log::Warning(std::string("fonts: SDL_ttf does not start: ") + TTF_GetError());
      failed_[face] = true;
      return nullptr;
    }
    // Keyed by file without the index, so two faces of one .ttc share a mapping.
    std::shared_ptr<MappedFile>& mapped = files_[face.file];
    if (!mapped) mapped = MappedFile::Map(face.file);
    TTF_Font* font = nullptr;
    if (mapped) {
      // The 1 hands the stream to SDL_ttf, which closes it with the font. The memory behind it
      // still belongs to files_.
      SDL_RWops* rw = SDL_RWFromConstMem(mapped->data, static_cast<int>(mapped->size));
      font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, face.index) : nullptr;
    } else {
      font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    }
    if (!font) {
      Log::Warning("fonts: cannot open " + face.file + " (face " + std::to_string(face.index) +
                   "): " + TTF_GetError());
      failed_[face] = true;
      return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // These are the settings a newly opened font has, so the comparisons below start from its real
    // state.
    it = open_.emplace(face, Opened{font, pixelSize, TTF_STYLE_NORMAL, 0}).first;
  }
  // Each change empties SDL_ttf's glyph cache, so only real changes are made.
  Opened& opened = it->second;
  if (opened.style != style) {
    TTF_SetFontStyle(opened.font, style);
    opened.style = style;
  }
  if (opened.outline != outline) {
    TTF_SetFontOutline(opened.font, outline);
    opened.outline = outline;
  }
  if (opened.pixelSize != pixelSize) {
    // On failure the recorded size stays the old one, so the next Open tries the change again.
    if (TTF_SetFontSize(opened.font, pixelSize) != 0) return nullptr;
    opened.pixelSize = pixelSize;
  }
  return opened.font;
}

// Fonts from Open are invalid afterwards. Known faces are kept, and failed ones get another try.
void FontCache::Clear() {
  for (auto& [key, opened] : open_) TTF_CloseFont(opened.font);
  open_.clear();
  failed_.clear();
  files_.clear();  // after the fonts that read them
}

}  // namespace engine
