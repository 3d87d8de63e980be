#include "engine/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The end of the decimal number at the start of the text: [-]digits[.digits][(e|E)[+|-]digits],
// with digits on at least one side of the point; `begin` when there is none.
const char* ScanDecimal(const char* begin, const char* end) {
  const char* p = begin;
  if (p != end && *p == '-') ++p;
  const char* digits = p;
  while (p != end && IsDigit(*p)) ++p;
  bool any = p != digits;
  if (p != end && *p == '.') {
    const char* fraction = ++p;
    while (p != end && IsDigit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return begin;
  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* exponent = p + 1;
    if (exponent != end && (*exponent == '+' || *exponent == '-')) ++exponent;
    const char* q = exponent;
    while (q != end && IsDigit(*q)) ++q;
    if (q != exponent) p = q;  // "2e" is the number 2 followed by text
  }
  return p;
}

}  // namespace

const char* NumberText::ReadDouble(const char* begin, const char* end, double& value) {
  const char* stop = ScanDecimal(begin, end);
  if (stop == begin) return nullptr;
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no floating-point from_chars; the page's C library is
  // always in the "C" locale, so strtod reads the scanned number the same way.
  const double read = std::strtod(std::string(begin, stop).c_str(), nullptr);
  if (!std::isfinite(read)) return nullptr;  // out of range, as from_chars says
#else
  double read = 0;
  if (std::from_chars(begin, stop, read).ec != std::errc()) return nullptr;
#endif
  value = read;
  return stop;
}

}  // namespace engine
