#include "engine/text/NumberText.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace engine {

const char* NumberText::ReadDouble(const char* begin, const char* end, double& value) {
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no floating-point from_chars; the page's C library is
  // always in the "C" locale, so strtod reads the same numbers.
  const std::string copy(begin, end);
  char* stop = nullptr;
  const double read = std::strtod(copy.c_str(), &stop);
  if (stop == copy.c_str()) return nullptr;
  // strtod also takes what from_chars does not: leading spaces, a sign '+', hex and "inf".
  const char first = copy.front();
  if (first == ' ' || first == '\t' || first == '\n' || first == '+') return nullptr;
  if (copy.find_first_of("xXnN", 0) < static_cast<size_t>(stop - copy.c_str())) return nullptr;
  value = read;
  return begin + (stop - copy.c_str());
#else
  auto [stop, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() ? stop : nullptr;
#endif
}

}  // namespace engine
