#pragma once
// A JSON value together with where it stands in its source text, so that a template can be edited
// in place: new text goes in at a known offset and the rest of the file keeps its hand-made
// layout, which a parse-and-dump round trip would throw away.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonSpan {
 public:
  enum class Kind { Object, Array, String, Number, Bool, Null };

  // Made where the class is complete: clang cannot otherwise tell whether the members' pairs,
  // which hold JsonSpans, can be made.
  JsonSpan();

  Kind kind = Kind::Null;
  std::size_t begin = 0;  // offset of the value's first character
  std::size_t end = 0;    // offset just past its last character
  std::string text;       // a string's decoded value; a number's or literal's source text
  std::vector<std::pair<std::string, JsonSpan>> members;  // an object's, in source order
  std::vector<JsonSpan> items;                            // an array's

  bool IsObject() const { return kind == Kind::Object; }
  bool IsArray() const { return kind == Kind::Array; }
  bool IsString() const { return kind == Kind::String; }
  // The first member of an object under key, or nullptr.
  const JsonSpan* Member(std::string_view key) const;
  // A member that is a string, or nullptr.
  const std::string* StringMember(std::string_view key) const;

  // Parses a whole text (one value, blanks around it). On failure gives nothing and sets error to
  // "line L, column C: what was wrong".
  static std::optional<JsonSpan> Parse(std::string_view source, std::string& error);
};
