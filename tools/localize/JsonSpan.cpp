/*
 * Turns JSON text into a tree of values that remember their byte offsets, by recursive descent.
 * JsonSpan::Parse builds a Parser, whose Document reads one value between blanks; Value calls
 * itself for members and items. They share one cursor, pos_, and one latch, failed_: the first
 * failure fixes the message, the loops stop on it, and Document drops the partial tree. Member and
 * StringMember then search a finished tree.
 */
#include "tools/localize/JsonSpan.h"

#include <cstdint>

#include "engine/text/Utf8.h"

JsonSpan::JsonSpan() = default;

namespace {

class Parser {
 public:
  explicit Parser(std::string_view source) : s_(source) {}

  std::optional<JsonSpan> Document(std::string& error) {
    std::optional<JsonSpan> value;
    SkipBlanks();
    if (!failed_) value = Value(0);
    if (!failed_) {
      SkipBlanks();
      if (pos_ < s_.size()) Fail("unexpected text after the end of the document");
    }
    if (failed_) {
      error = where_;
      return std::nullopt;
    }
    return value;
  }

 private:
  // Deep enough for any template; deeper input is refused instead of overflowing the stack.
  static constexpr int kMaxDepth = 200;

  JsonSpan Value(int depth) {
    JsonSpan v;
    // The root has depth 0, so 201 nested brackets pass when the innermost pair is empty; a value
    // inside that pair would have depth 201 and is refused.
    if (depth > kMaxDepth) {
      Fail("nested too deeply");
      return v;
    }
    if (pos_ >= s_.size()) {
      Fail("unexpected end of the text");
      return v;
    }
    v.begin = pos_;
    char c = s_[pos_];
    if (c == '{') {
      v.kind = JsonSpan::Kind::Object;
      ++pos_;
      SkipBlanks();
      if (Peek('}')) {
        ++pos_;
      } else {
        while (!failed_) {
          SkipBlanks();
          // A comma leads back here, so a trailing one, as in {"a": 1,}, fails at the brace.
          if (!Peek('"')) {
            Fail("expected a member name in quotes");
            break;
          }
          // A failure in the key is not tested at once: a second one from Expect is ignored by
          // Fail, and the check after Value ends the loop in any case.
          std::string key = String();
          SkipBlanks();
          if (!Expect(':')) break;
          SkipBlanks();
          JsonSpan member = Value(depth + 1);
          if (failed_) break;
          // Duplicate names are all kept, in source order; Member returns the first.
          v.members.emplace_back(std::move(key), std::move(member));
          SkipBlanks();
          if (Peek(',')) {
            ++pos_;
            continue;
          }
          Expect('}');
          break;
        }
      }
    } else if (c == '[') {
      v.kind = JsonSpan::Kind::Array;
      ++pos_;
      SkipBlanks();
      if (Peek(']')) {
        ++pos_;
      } else {
        while (!failed_) {
          SkipBlanks();
          JsonSpan item = Value(depth + 1);
          if (failed_) break;
          v.items.push_back(std::move(item));
          SkipBlanks();
          if (Peek(',')) {
            ++pos_;
            continue;
          }
          Expect(']');
          break;
        }
      }
    } else if (c == '"') {
      v.kind = JsonSpan::Kind::String;
      v.text = String();
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      v.kind = JsonSpan::Kind::Number;
      std::size_t start = pos_;
      while (pos_ < s_.size() &&
             std::string_view("+-.eE0123456789").find(s_[pos_]) != std::string_view::npos) {
        ++pos_;
      }
      v.text = std::string(s_.substr(start, pos_ - start));
    } else if (Word("true") || Word("false")) {
      v.kind = JsonSpan::Kind::Bool;
      // Word has already moved pos_ past the literal, so begin to pos_ is exactly the matched
      // word.
      v.text = std::string(s_.substr(v.begin, pos_ - v.begin));
    } else if (Word("null")) {
      v.kind = JsonSpan::Kind::Null;
      v.text = "null";
    } else {
      Fail(std::string("unexpected character '") + c + "'");
    }
    // For strings and containers this lies past the closing quote or bracket, so text inserted at
    // end follows the whole value.
    v.end = pos_;
    return v;
  }

  // A quoted string from the opening quote, decoded to UTF-8.
  std::string String() {
    std::string out;
    const std::size_t opening = pos_;
    ++pos_;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) {
        // The cursor is already past the character; stepping back makes Fail report its own
        // position.
        --pos_;
        Fail("control character inside a string");
        return out;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      // A lone backslash at the end of the text leaves the loop and counts as an unclosed string.
      if (pos_ >= s_.size()) break;
      char e = s_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!Hex4(cp)) return out;
          // Hex4 leaves pos_ at most at the end, where substr gives an empty view, so a text that
          // stops here simply doesn't match.
          if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            std::uint32_t low = 0;
            if (!Hex4(low)) return out;
            if (low < 0xDC00 || low > 0xDFFF) {
              Fail("a \\u escape of a high surrogate without its low half");
              return out;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          if (cp >= 0xD800 && cp <= 0xDFFF) {
            Fail("a \\u escape of half a surrogate pair");
            return out;
          }
          engine::Utf8::Append(out, static_cast<char32_t>(cp));
          break;
        }
        default:
          pos_ -= 2;
          Fail(std::string("unknown escape '\\") + e + "'");
          return out;
      }
    }
    // Reports the opening quote, since the end of the text would say little about which string was
    // left open.
    pos_ = opening;
    Fail("string without its closing quote");
    return out;
  }

  // Shifts four digits into cp, which must come in as 0: "00e9" gives 0xE9.
  bool Hex4(std::uint32_t& cp) {
    if (pos_ + 4 > s_.size()) {
      Fail("short \\u escape");
      return false;
    }
    for (int i = 0; i < 4; ++i) {
      char h = s_[pos_++];
      cp <<= 4;
      if (h >= '0' && h <= '9') {
        cp |= h - '0';
      } else if (h >= 'a' && h <= 'f') {
        cp |= h - 'a' + 10;
      } else if (h >= 'A' && h <= 'F') {
        cp |= h - 'A' + 10;
      } else {
        --pos_;
        Fail("bad hex digit in a \\u escape");
        return false;
      }
    }
    return true;
  }

  // Tests a prefix only: "nullx" matches and leaves the x, which the caller then refuses as
  // neither a separator nor the end.
  bool Word(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  bool Peek(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool Expect(char c) {
    if (Peek(c)) {
      ++pos_;
      return true;
    }
    if (pos_ >= s_.size()) {
      Fail(std::string("unexpected end of the text, expected '") + c + "'");
    } else {
      Fail(std::string("expected '") + c + "' but found '" + s_[pos_] + "'");
    }
    return false;
  }
  void SkipBlanks() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) {
      ++pos_;
    }
  }

  void Fail(const std::string& message) {
    if (failed_) return;
    failed_ = true;
    int line = 1, column = 1;
    for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80) {
        ++column;  // columns count characters, not the bytes of a UTF-8 sequence
      }
    }
    where_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
  }

  // Borrowed from the caller. The tree holds its own copies of names and texts, but its offsets
  // fit only this source.
  std::string_view s_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  std::string where_;
};

}  // namespace

// A value that is not an object has no members and so gives nullptr. The pointer reaches into this
// JsonSpan and lasts no longer than it.
const JsonSpan* JsonSpan::Member(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

// The kind is tested because numbers and literals fill text too; an empty string still gives a
// non-null pointer.
const std::string* JsonSpan::StringMember(std::string_view key) const {
  const JsonSpan* m = Member(key);
  return m && m->IsString() ? &m->text : nullptr;
}

// On success error is left as it was, so the returned optional tells the outcome.
std::optional<JsonSpan> JsonSpan::Parse(std::string_view source, std::string& error) {
  return Parser(source).Document(error);
}
