/*
 * Sums mono notes into one sample array per channel, then measures, fades or scales the result.
 * Mix and Add only accumulate and never clip, so a buffer may grow beyond 1.0 until Scale brings
 * it back. Every array holds `frames` samples, which the loops rely on.
 */
#include "AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

AudioBuffer::AudioBuffer(int channelCount, int sampleRate, std::size_t frameCount)
    : rate(sampleRate),
      frames(frameCount),
      channels(static_cast<std::size_t>(channelCount), std::vector<double>(frameCount, 0.0)) {}

void AudioBuffer::Mix(const std::vector<double>& note, long long startFrame, double gain,
                      double pan, bool wrap) {
  // Without this return an empty buffer would reach the modulo below with a length of zero.
  if (frames == 0) return;
  std::vector<double> channelGain(channels.size(), gain);
  if (channels.size() == 2) {
    // Pan 0 gives pi/4, where cosine and sine times sqrt2 are both 1, so a centred note keeps
    // `gain` on both sides; pan -1 gives 1.414 times `gain` left and nothing right.
    double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    channelGain[0] = gain * std::cos(angle) * std::numbers::sqrt2;
    channelGain[1] = gain * std::sin(angle) * std::numbers::sqrt2;
  }
  const long long length = static_cast<long long>(frames);
  for (std::size_t i = 0; i < note.size(); ++i) {
    long long at = startFrame + static_cast<long long>(i);
    if (wrap) {
      at %= length;
      // C++ keeps the sign of the dividend: frame -3 in a buffer of 10 stays -3 and becomes 7
      // here.
      if (at < 0) at += length;
    } else if (at < 0 || at >= length) {
      continue;
    }
    for (std::size_t c = 0; c < channels.size(); ++c) {
      channels[c][static_cast<std::size_t>(at)] += note[i] * channelGain[c];
    }
  }
}

void AudioBuffer::Add(const AudioBuffer& other, double gain) {
  const std::size_t count = std::min(frames, other.frames);
  for (std::size_t c = 0; c < channels.size() && c < other.channels.size(); ++c) {
    for (std::size_t i = 0; i < count; ++i) channels[c][i] += other.channels[c][i] * gain;
  }
}

double AudioBuffer::Peak() const {
  double peak = 0.0;
  for (const auto& channel : channels) {
    for (double s : channel) peak = std::max(peak, std::abs(s));
  }
  return peak;
}

double AudioBuffer::Rms() const {
  double sum = 0.0;
  std::size_t count = 0;
  for (const auto& channel : channels) {
    for (double s : channel) sum += s * s;
    count += channel.size();
  }
  return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

void AudioBuffer::Scale(double factor) {
  for (auto& channel : channels) {
    for (double& s : channel) s *= factor;
  }
}

void AudioBuffer::FadeEdges(double fadeInSeconds, double fadeOutSeconds) {
  const auto ramp = [this](double seconds) {
    // Half the buffer is the limit, so the two ramps never overlap. A ramp of zero frames skips
    // its loop and with it the division.
    return std::min(frames / 2, static_cast<std::size_t>(seconds * rate));
  };
  const std::size_t in = ramp(fadeInSeconds);
  const std::size_t out = ramp(fadeOutSeconds);
  for (auto& channel : channels) {
    for (std::size_t i = 0; i < in; ++i) {
      channel[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / in);
    }
    for (std::size_t i = 0; i < out; ++i) {
      // The last frame lands exactly on zero.
      channel[frames - 1 - i] *=
          0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / out);
    }
  }
}

}  // namespace soundgen
