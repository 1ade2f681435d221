#pragma once
// A mono sample buffer at 44.1 kHz with the few operations the recipes need, and its WAV file.
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 44100;

class Wave {
 public:
  explicit Wave(double seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0) {}
  size_t size() const { return samples_.size(); }
  double& at(size_t i) { return samples_[i]; }
  // Adds `other` starting at `offset` seconds; with `wrap`, what runs past the end comes back in
  // at the start (seamless loops).
  void mix(const Wave& other, double offset, double gain = 1.0, bool wrap = false);
  // Scales so that the loudest sample reaches `peak`.
  void normalise(double peak);
  // Short fades at both ends, so no click starts or ends a sound.
  void edges(double fadeSeconds);
  bool writeWav(const std::string& path) const;

 private:
  std::vector<double> samples_;
};

}  // namespace soundgen
