/*
 * Asks fontconfig which font file suits a pattern, loading its library at the first lookup. Find
 * binds the functions, completes the pattern, takes the single best match and copies file, index
 * and family out of it before freeing it. A lookup is counted even when it finds nothing, and
 * Finish has work only if fontconfig really started.
 */
#include "engine/render/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

// One common character stands for the whole script: a face that has it counts as having Chinese.
constexpr FcChar32 kChineseProbe = 0x4E2D;  // 中

// Set only after Init succeeded, so Finish never calls Fini through a pointer that was not bound.
bool fontconfigStarted = false;
int fontconfigLookups = 0;

// fontconfig is loaded when a font choice is first asked of it: a returning player's choices are
// kept in a file, so most starts never need it.
#define TANKMERGE_FONTCONFIG_FUNCTIONS(X) \
  X(Init);                                \
  X(Fini);                                \
  X(NameParse);                           \
  X(ConfigSubstitute);                    \
  X(DefaultSubstitute);                   \
  X(FontMatch);                           \
  X(PatternDestroy);                      \
  X(PatternGetCharSet);                   \
  X(PatternGetString);                    \
  X(PatternGetInteger);                   \
  X(CharSetHasChar);

struct FontconfigLibrary {
// Each pointer takes its type from fontconfig's own header, so Init has the type of FcInit and is
// bound to that name in Load.
#define TANKMERGE_FONTCONFIG_POINTER(name) decltype(&::Fc##name) name = nullptr
  TANKMERGE_FONTCONFIG_FUNCTIONS(TANKMERGE_FONTCONFIG_POINTER)
#undef TANKMERGE_FONTCONFIG_POINTER
  FirstUse firstUse{"fonts", "font choices cannot be looked up this run"};

  bool Load() {
    std::string why;
    return firstUse.Ready(why, [this](std::string& reason) {
      SharedLibrary library;
      std::string error;
      if (!library.Open({"libfontconfig.so.1"}, error)) {
        reason = "fontconfig cannot be loaded: " + error;
        return false;
      }
// The first function that cannot be bound ends the loading, so after a successful Load all
// pointers in the table are set.
#define TANKMERGE_FONTCONFIG_LOOKUP(name) \
  if (!library.Bind(name, "Fc" #name, reason)) return false;
      TANKMERGE_FONTCONFIG_FUNCTIONS(TANKMERGE_FONTCONFIG_LOOKUP)
#undef TANKMERGE_FONTCONFIG_LOOKUP
      return true;
    });
  }
};

FontconfigLibrary& Fontconfig() {
  // Never destroyed: the font cache lets fontconfig go from its own destructor at exit.
  static FontconfigLibrary* library = new FontconfigLibrary;
  return *library;
}

// The best match fontconfig has for a pattern such as "Arial" or "sans-serif:lang=zh-cn".
}  // namespace

std::optional<FontFace> FontMatch::Find(const std::string& pattern, bool needChinese) {
  ++fontconfigLookups;
  FontconfigLibrary& fc = Fontconfig();
  if (!fc.Load() || !fc.Init()) return std::nullopt;
  fontconfigStarted = true;
  FcPattern* pat = fc.NameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return std::nullopt;
  // FontMatch expects a completed pattern: first the configuration's rules, such as aliases for a
  // family, then defaults for what is still unset.
  fc.ConfigSubstitute(nullptr, pat, FcMatchPattern);
  fc.DefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc.FontMatch(nullptr, pat, &result);
  fc.PatternDestroy(pat);
  if (!match) return std::nullopt;

  std::optional<FontFace> face;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  FcCharSet* charset = nullptr;
  // The character set belongs to the match and is not freed on its own.
  bool hasChinese = fc.PatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                    fc.CharSetHasChar(charset, kChineseProbe);
  // Only the best match is tested. If it lacks Chinese when that is needed, the result is nothing,
  // not the next best face; FontCache then tries its next pattern.
  if (fc.PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      (!needChinese || hasChinese)) {
    fc.PatternGetInteger(match, FC_INDEX, 0, &index);
    // Both strings belong to the match, so they are copied into the face before PatternDestroy.
    // The index stays 0 if the match names none.
    face = FontFace{reinterpret_cast<const char*>(file), index, ""};
    if (fc.PatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      face->family = reinterpret_cast<const char*>(family);
    }
  }
  fc.PatternDestroy(match);
  return face;
}

int FontMatch::Lookups() {
  return fontconfigLookups;
}

void FontMatch::Finish() {
  if (fontconfigStarted) Fontconfig().Fini();
}

}  // namespace engine
