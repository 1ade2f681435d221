/*
 * Does the arithmetic on sample buffers between synthesis and the WAV file. Samples are unbounded
 * doubles while layers are added up, and only writeWav limits them, by clipping, so a mix should
 * be normalised before it is written.
 */
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace soundgen {

void Wave::mix(const Wave& other, double offset, double gain, bool wrap) {
  auto start = static_cast<size_t>(std::max(0.0, offset) * kRate);
  for (size_t i = 0; i < other.samples_.size(); ++i) {
    size_t j = start + i;
    if (j >= samples_.size()) {
      if (!wrap) break;
      // Modulo rather than one subtraction, so a sound longer than the whole buffer wraps as often
      // as needed.
      j %= samples_.size();
    }
    samples_[j] += other.samples_[i] * gain;
  }
}

void Wave::normalise(double peak) {
  double m = 0;
  for (double s : samples_) m = std::max(m, std::fabs(s));
  // Silence has no peak to scale by and is left as it is.
  if (m <= 0) return;
  for (double& s : samples_) s *= peak / m;
}

void Wave::edges(double fadeSeconds) {
  // At most half the buffer, so the two fades never overlap in a very short sound.
  auto n = std::min(samples_.size() / 2, static_cast<size_t>(fadeSeconds * kRate));
  for (size_t i = 0; i < n; ++i) {
    double g = static_cast<double>(i) / static_cast<double>(n);
    samples_[i] *= g;
    samples_[samples_.size() - 1 - i] *= g;
  }
}

namespace {
void put32(std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); }
void put16(std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); }
}  // namespace

bool Wave::writeWav(const std::string& path) const {
  std::ofstream o(path, std::ios::binary);
  if (!o) return false;
  auto bytes = static_cast<uint32_t>(samples_.size() * 2);
  o.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 + 24 + 8 = 36 of header, then the samples.
  put32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  put32(o, 16);
  put16(o, 1);  // PCM
  put16(o, 1);  // mono
  put32(o, kRate);
  put32(o, kRate * 2);
  put16(o, 2);
  put16(o, 16);
  o.write("data", 4);
  put32(o, bytes);
  for (double s : samples_) {
    auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
    put16(o, static_cast<uint16_t>(v));
  }
  return static_cast<bool>(o);
}

}  // namespace soundgen
