#pragma once
// A second-order filter section (the usual "audio EQ cookbook" shapes) for shaping noise into
// drums, whooshes and paper.
namespace soundgen {

class Biquad {
 public:
  enum class Shape { Lowpass, Highpass, Bandpass };

  Biquad(Shape shape, double frequency, double q, int sampleRate);
  // Moves the corner/centre without clearing the state, for sweeps.
  void Tune(double frequency, double q);
  double Process(double input);

 private:
  Shape shape;
  int rate;
  double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

}  // namespace soundgen
