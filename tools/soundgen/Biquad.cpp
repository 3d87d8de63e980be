/*
 * Filters a signal one sample at a time with a second-order recursive section. Tune turns shape,
 * corner and q into five coefficients, and Process combines them with the last two inputs and
 * outputs. Those four values survive a retune, so the output carries on through a sweep.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

Biquad::Biquad(Shape filterShape, double frequency, double q, int sampleRate)
    : shape(filterShape), rate(sampleRate) {
  Tune(frequency, q);
}

void Biquad::Tune(double frequency, double q) {
  // Keep the corner inside the band the sample rate can hold, or the filter turns unstable.
  const double f = std::clamp(frequency, 10.0, 0.45 * rate);
  const double w = 2.0 * std::numbers::pi * f / rate;
  const double cw = std::cos(w);
  const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
  const double a0 = 1.0 + alpha;
  switch (shape) {
    case Shape::Lowpass:
      b0 = (1.0 - cw) / 2.0;
      b1 = 1.0 - cw;
      b2 = b0;
      break;
    case Shape::Highpass:
      b0 = (1.0 + cw) / 2.0;
      b1 = -(1.0 + cw);
      b2 = b0;
      break;
    case Shape::Bandpass:
      b0 = alpha;
      b1 = 0.0;
      b2 = -alpha;
      break;
  }
  // Dividing everything by a0 lets Process do without that term.
  b0 /= a0;
  b1 /= a0;
  b2 /= a0;
  a1 = -2.0 * cw / a0;
  a2 = (1.0 - alpha) / a0;
}

double Biquad::Process(double input) {
  const double output = b0 * input + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  // The older value must move first, or both slots would hold the same sample.
  x2 = x1;
  x1 = input;
  y2 = y1;
  y1 = output;
  return output;
}

}  // namespace soundgen
