#pragma once
// Decimal numbers read from text in the "C" form ("12", "-0.5", ".5", "1e3"), whatever the
// locale: no sign '+', no spaces, no hexadecimal, no "inf" or "nan".

namespace engine {

class NumberText {
 public:
  // Reads the number at the start of [begin, end) into value; the end of what it read, or
  // nullptr (value unchanged) when the text does not start with a number.
  static const char* ReadDouble(const char* begin, const char* end, double& value);
};

}  // namespace engine
