/*
 * Converts UTF-8 bytes to code points and back. Decode takes the sequence length from the lead
 * byte, gathers the continuation bytes, then checks the finished value. Encode passes each code
 * point to Append, which picks one to four bytes by its size. Both directions put U+FFFD in place
 * of an invalid code point.
 */
#include "engine/text/Utf8.h"

namespace engine {

std::u32string Utf8::Decode(std::string_view text) {
  static const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    int extra = -1;
    char32_t cp = 0;
    if (lead < 0x80) {
      extra = 0, cp = lead;
    } else if ((lead >> 5) == 0x6) {
      extra = 1, cp = lead & 0x1F;
    } else if ((lead >> 4) == 0xE) {
      extra = 2, cp = lead & 0x0F;
    } else if ((lead >> 3) == 0x1E) {
      extra = 3, cp = lead & 0x07;
    }
    // An unknown lead leaves extra at -1 and fails here, so kMinimum is never indexed with it.
    bool ok = extra >= 0 && i + extra < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      ok = (next & 0xC0) == 0x80;
      // For E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    ok = ok && cp >= kMinimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(ok ? cp : 0xFFFD);
    // A failed sequence gives up one byte, so the bytes after it are tried again as leads.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
  // Replaced before the length is chosen: a surrogate comes out as EF BF BD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf8::Encode(std::u32string_view codepoints) {
  std::string out;
  out.reserve(codepoints.size());
  for (char32_t cp : codepoints) Append(out, cp);
  return out;
}

}  // namespace engine
