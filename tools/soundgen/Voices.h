#pragma once
// The sound sources the recipes are made of: shaped noise (paper and felt), plucked strings,
// bells and soft pads.
#include <cstdint>

#include "Wave.h"

namespace soundgen {

class Voices {
 public:
  explicit Voices(uint64_t seed) : state_(seed) {}

  // Noise through a resonant band-pass whose centre glides from f0 to f1 (Hz), under an
  // attack/decay envelope: card flicks, slides and whooshes.
  Wave noiseSweep(double seconds, double f0, double f1, double q, double attack, double decay);
  // A plucked string (Karplus–Strong) at `freq`, with `brightness` 0..1.
  Wave pluck(double freq, double seconds, double brightness);
  // A bell of inharmonic partials; `hardness` adds the upper ones.
  Wave bell(double freq, double seconds, double hardness);
  // A soft chord pad: detuned sines with a slow swell.
  Wave pad(const double* freqs, int count, double seconds);
  // A resonant wooden knock at `freq`.
  Wave knock(double freq, double seconds);
  // A pitched thump gliding down from f0 to f1.
  Wave thump(double f0, double f1, double seconds);

  double noise();

 private:
  uint64_t state_;
};

}  // namespace soundgen
