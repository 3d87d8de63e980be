#pragma once
// Channels of samples being mixed, in doubles so that many quiet notes add up without loss.
#include <cstddef>
#include <vector>

namespace soundgen {

class AudioBuffer {
 public:
  AudioBuffer(int channelCount, int sampleRate, std::size_t frameCount);

  int Channels() const { return static_cast<int>(channels.size()); }
  int Rate() const { return rate; }
  std::size_t Frames() const { return frames; }
  double Seconds() const { return static_cast<double>(frames) / rate; }
  double& At(int channel, std::size_t frame) { return channels[channel][frame]; }
  double At(int channel, std::size_t frame) const { return channels[channel][frame]; }

  // Adds a mono note at a frame, panned (-1 left .. 1 right, constant power). With `wrap` the part
  // past the end comes back in at the start: music loops are rendered that way so that the join
  // is seamless. Without it, the part outside the buffer is dropped.
  void Mix(const std::vector<double>& note, long long startFrame, double gain, double pan,
           bool wrap);
  // Adds another buffer of the same shape.
  void Add(const AudioBuffer& other, double gain);

  double Peak() const;
  double Rms() const;
  void Scale(double factor);
  // Raised-cosine ramps at both ends, so a one-shot starts and stops without a click.
  void FadeEdges(double fadeInSeconds, double fadeOutSeconds);

 private:
  int rate;
  std::size_t frames;
  std::vector<std::vector<double>> channels;
};

}  // namespace soundgen
