/*
 * Cuts a text with colour tags into runs of one colour each. Tokenise splits the string into plain
 * pieces and tags, MatchTags pairs the tags, and Text::Runs walks the result with a stack of
 * colours. The tokens are views into the string, while the finished runs own copies. PlainText is
 * built from the same runs, so both agree on what counts as a tag.
 */
#include "engine/ui/Text.h"

#include <functional>
#include <string_view>

#include "engine/ui/UiFields.h"

namespace engine {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// A piece of the text: plain text, an opening colour tag or a closing one. A tag without a
// partner is shown as written, so it is kept with its raw text.
struct Token {
  enum class Kind { Plain, Open, Close } kind;
  std::string_view raw;
  Color color;
  bool matched = false;
};

// One pass from left to right; plainStart is the first byte not yet put in a token.
// "a<color=#FF0000>b</color>" gives Plain "a", Open, Plain "b", Close. UTF-8 never uses the byte
// '<' inside a longer character, so no character is cut.
std::vector<Token> Tokenise(std::string_view s) {
  std::vector<Token> tokens;
  size_t plainStart = 0;
  auto flushPlain = [&](size_t end) {
    if (end > plainStart)
      tokens.push_back({Token::Kind::Plain, s.substr(plainStart, end - plainStart), {}});
  };
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      ++i;
      continue;
    }
    if (s.compare(i, kClose.size(), kClose) == 0) {
      flushPlain(i);
      tokens.push_back({Token::Kind::Close, s.substr(i, kClose.size()), {}});
      i += kClose.size();
      plainStart = i;
      continue;
    }
    if (s.compare(i, kOpen.size(), kOpen) == 0) {
      size_t end = s.find('>', i + kOpen.size());
      if (end != std::string_view::npos) {
        // For a tag at i = 0, kOpen takes 7 bytes and "<color=#FF0000>" has its '>' at 14, so the
        // value is the 7 bytes "#FF0000". If FromHex refuses it, only the '<' is passed over and
        // the search goes on right behind it.
        std::string_view value = s.substr(i + kOpen.size(), end - i - kOpen.size());
        if (auto color = Color::FromHex(value)) {
          flushPlain(i);
          tokens.push_back({Token::Kind::Open, s.substr(i, end + 1 - i), *color});
          i = end + 1;
          plainStart = i;
          continue;
        }
      }
    }
    ++i;  // any other '<' is a plain character
  }
  flushPlain(s.size());
  return tokens;
}

// A closing tag pairs with the nearest opening tag still waiting, as brackets do. A closing tag
// that finds none waiting, and opening tags left over at the end, stay unmatched.
void MatchTags(std::vector<Token>& tokens) {
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Token::Kind::Open) {
      open.push_back(i);
    } else if (tokens[i].kind == Token::Kind::Close && !open.empty()) {
      tokens[open.back()].matched = true;
      tokens[i].matched = true;
      open.pop_back();
    }
  }
}

}  // namespace

std::vector<Text::Run> Text::Runs() const {
  std::vector<Run> runs;
  auto append = [&runs](std::string_view piece, Color c) {
    if (piece.empty()) return;
    if (!runs.empty() && runs.back().color == c) {
      runs.back().text += piece;
    } else {
      runs.push_back({std::string(piece), c});
    }
  };
  if (!richText) {
    append(text, color);
    return runs;
  }
  std::vector<Token> tokens = Tokenise(text);
  MatchTags(tokens);
  // The bottom entry is the text's own colour. A matched closing tag pops only what its opening
  // tag pushed, so the stack never runs empty and back() is valid.
  std::vector<Color> stack{color};
  for (const Token& t : tokens) {
    if (t.kind == Token::Kind::Plain || !t.matched) {
      append(t.raw, stack.back());
    } else if (t.kind == Token::Kind::Open) {
      Color c = t.color;
      // The factor is the text's alpha, not the enclosing tag's: with the text at 0.5, a tag of
      // alpha 0.5 gives 0.25 at any depth.
      c.a *= color.a;
      stack.push_back(c);
    } else {
      stack.pop_back();
    }
  }
  return runs;
}

std::string Text::PlainText() const {
  std::string out;
  for (const Run& r : Runs()) out += r.text;
  return out;
}

std::uint64_t Text::DrawnDigest() const {
  Redraw::Digest d;
  d.Add(Graphic::DrawnDigest()).Add(std::hash<std::string>{}(text)).Add(lineSpacing);
  // Font size sits from bit 32 up, alignment from bit 8 and the flags in bits 0 to 4, so they
  // cannot overlap. The defaults (MiddleCenter = 4, richText, wrap) give a low half of 1024 + 1 +
  // 8 = 1033.
  d.Add(static_cast<std::uint64_t>(fontSize) << 32 | static_cast<std::uint64_t>(alignment) << 8 |
        (richText ? 1u : 0u) | (bold ? 2u : 0u) | (italic ? 4u : 0u) | (wrap ? 8u : 0u) |
        (outline ? 16u : 0u));
  return d.Add(outlineColor.r, outlineColor.g).Add(outlineColor.b, outlineColor.a).value();
}

void Text::Reflect(Fields<Text>& f) {
  f.String("text", &Text::text)
      .Int("fontSize", &Text::fontSize)
      .ColorField("color", &Text::color)
      .Bool("richText", &Text::richText)
      .Bool("bold", &Text::bold)
      .Bool("italic", &Text::italic)
      .Bool("wrap", &Text::wrap)
      .Float("lineSpacing", &Text::lineSpacing)
      .Bool("outline", &Text::outline)
      .ColorField("outlineColor", &Text::outlineColor)
      .Bool("raycastTarget", &Text::raycastTarget);
  ui_fields::Enum(f, "alignment", &Text::alignment, TextAnchorNames());
}

}  // namespace engine
