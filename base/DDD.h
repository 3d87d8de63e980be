#pragma once
// The game's one way of writing diagnostic lines to the platform log. The game's own lines begin
// with "kv " so they can be picked out of it.
//   DD: up to six values, with the game time appended, at information level.
//   DEvent: up to six values, after the local wall-clock time, at warning level.
//   D111 ... D999: fixed marker lines for tracing.
// A value is written in its ordinary text form; a value that is none (a null pointer, an empty
// optional) and a value left out are written as the empty text.
#include <array>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

class DDD {
 public:
  template <class... Values>
  static void DD(const Values&... values) {
    static_assert(sizeof...(Values) >= 1 && sizeof...(Values) <= 6, "DD takes one to six values");
    WritePlain({Text(values)...});
  }

  template <class... Values>
  static void DEvent(const Values&... values) {
    static_assert(sizeof...(Values) >= 1 && sizeof...(Values) <= 6,
                  "DEvent takes one to six values");
    WriteEvent({Text(values)...});
  }

  static void D111();
  static void D222();
  static void D333();
  static void D444();
  static void D555();
  static void D666();
  static void D777();
  static void D888();
  static void D999();

  // A value's text in a line.
  template <class T>
  static std::string Text(const T& value) {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, std::nullptr_t>) {
      return {};
    } else if constexpr (std::is_same_v<V, bool>) {
      return value ? "true" : "false";
    } else if constexpr (std::is_same_v<V, char>) {
      return std::string(1, value);
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
      return value ? std::string(value) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_integral_v<V>) {
      return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<V>) {
      // The shortest text that reads back as the same number: 0.1f is "0.1".
      std::array<char, 64> buffer{};
      auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
      return std::string(buffer.data(), result.ptr);
    } else if constexpr (std::is_enum_v<V>) {
      return std::to_string(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (IsOptional<V>::value) {
      return value ? Text(*value) : std::string();
    } else if constexpr (std::is_pointer_v<V>) {
      if (!value) return {};
      std::ostringstream out;
      out << static_cast<const void*>(value);
      return out.str();
    } else {
      std::ostringstream out;
      out << value;
      return out.str();
    }
  }

 private:
  template <class T>
  struct IsOptional : std::false_type {};
  template <class T>
  struct IsOptional<std::optional<T>> : std::true_type {};

  static void WritePlain(std::initializer_list<std::string> values);
  static void WriteEvent(std::initializer_list<std::string> values);
};
