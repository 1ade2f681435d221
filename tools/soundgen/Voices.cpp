/*
 * Synthesises the raw sounds sample by sample, each method returning a new Wave of the length
 * asked for. Swept noise, plucks and knocks draw from one generator state, so their samples depend
 * on the seed and on every earlier draw from the same object; bells, pads and thumps are pure
 * functions of their arguments. Levels are not matched between voices, which is left to the
 * mixing.
 */
#include "Voices.h"

#include <cmath>
#include <vector>

namespace soundgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// A two-pole band-pass (state-variable form), retuned per sample.
struct BandPass {
  // The filter's memory, carried from sample to sample; each sound needs a fresh BandPass or it
  // starts with the last one's ringing.
  double low = 0, band = 0;
  double step(double in, double freq, double q) {
    // The cap of kRate / 6, or 7350 Hz, keeps f at or below 2 sin(pi / 6) = 1.
    double f = 2.0 * std::sin(kPi * std::min(freq, kRate / 6.0) / kRate);
    low += f * band;
    double high = in - low - band / q;
    band += f * high;
    return band;
  }
};

// Here decay is a time constant: that long after the attack the level is down to about 0.37. An
// attack of 0 skips the division.
double envelope(double t, double attack, double decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}
}  // namespace

double Voices::noise() {
  // xorshift64*: the same noise on every build.
  state_ ^= state_ >> 12;
  // The state must never be zero, as shifts and xors would keep it there; seeds therefore have to
  // be nonzero.
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  uint64_t v = state_ * 2685821657736338717ULL;
  // The top 53 bits divided by 2^52 give 0 up to 2, shifted to -1 up to but not including 1.
  return static_cast<double>(v >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

Wave Voices::noiseSweep(double seconds, double f0, double f1, double q, double attack, double decay) {
  Wave w(seconds);
  BandPass bp;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double k = t / seconds;
    // The glide is even in pitch, not in Hz: from 900 to 2600 the midpoint is about 1530. Both
    // ends must be above zero.
    double f = f0 * std::pow(f1 / f0, k);
    w.at(i) = bp.step(noise(), f, q) * envelope(t, attack, decay);
  }
  return w;
}

Wave Voices::pluck(double freq, double seconds, double brightness) {
  Wave w(seconds);
  // Truncated to whole samples, 100 for 440 Hz. A freq above kRate would give 0 and break the
  // modulo below.
  auto period = static_cast<size_t>(kRate / freq);
  std::vector<double> line(period);
  for (double& s : line) s = noise();
  // Soften the excitation for a rounder, nylon-like tone.
  for (int pass = 0; pass < 3; ++pass)
    for (size_t i = 1; i < period; ++i) line[i] = 0.5 * (line[i] + line[i - 1]);
  // Between 0.992 and 0.999 for brightness 0 to 1; staying below 1 makes the string die away.
  double damp = 0.992 + 0.007 * brightness;
  size_t p = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    size_t next = (p + 1) % period;
    double out = line[p];
    line[p] = damp * 0.5 * (line[p] + line[next]);
    p = next;
    w.at(i) = out;
  }
  return w;
}

Wave Voices::bell(double freq, double seconds, double hardness) {
  static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
  static const double gains[] = {1.0, 0.45, 0.35, 0.18, 0.12};
  static const double decays[] = {1.0, 0.6, 0.45, 0.3, 0.2};
  Wave w(seconds);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double s = 0;
    for (int k = 0; k < 5; ++k) {
      double g = gains[k] * (k >= 2 ? hardness : 1.0);
      s += g * std::sin(2 * kPi * freq * ratios[k] * t) * std::exp(-t / (decays[k] * seconds * 0.35));
    }
    w.at(i) = s * std::min(1.0, t / 0.004);
  }
  return w;
}

Wave Voices::pad(const double* freqs, int count, double seconds) {
  Wave w(seconds);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double swell = std::sin(kPi * std::min(1.0, t / seconds));
    double s = 0;
    for (int k = 0; k < count; ++k)
      for (double detune : {-0.6, 0.6}) s += std::sin(2 * kPi * (freqs[k] + detune) * t);
    // Two sines per note make 2 * count in all, so the division keeps the pad within -1 to 1.
    w.at(i) = s * swell * swell / (2.0 * count);
  }
  return w;
}

Wave Voices::knock(double freq, double seconds) {
  Wave w(seconds);
  BandPass bp;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Noise only strikes the filter for the first 3 ms; what follows is its ringing.
    double excite = t < 0.003 ? noise() : 0.0;
    double body = std::sin(2 * kPi * freq * t) * std::exp(-t / 0.025);
    w.at(i) = bp.step(excite, freq * 2.2, 6.0) * 3.0 + body * 0.8;
  }
  return w;
}

Wave Voices::thump(double f0, double f1, double seconds) {
  Wave w(seconds);
  double phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = f0 + (f1 - f0) * (t / seconds);
    // Phase is accumulated because the frequency changes; sin(2 * pi * f * t) would glide at the
    // wrong rate.
    phase += 2 * kPi * f / kRate;
    w.at(i) = std::sin(phase) * envelope(t, 0.002, seconds / 4);
  }
  return w;
}

}  // namespace soundgen
