#include "Music.h"

#include <cmath>

#include "Voices.h"

namespace soundgen {

namespace {
double note(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }
}  // namespace

Wave backgroundMusic() {
  constexpr double bpm = 84;
  constexpr double beat = 60.0 / bpm;
  constexpr int bars = 8;
  Wave song(bars * 4 * beat);
  Voices v(42);
  // F major: F – Dm – Bb – C, twice; chord tones as semitones from A4.
  const int chords[4][3] = {{-4, 0, 3}, {-7, -4, 0}, {-11, -7, -4}, {-9, -5, -2}};
  const int bass[4] = {-16, -19, -23, -21};
  // The picking pattern over each bar's eight eighth notes: chord tone index, or -1 for the octave.
  const int pattern[8] = {0, 1, 2, 1, -1, 1, 2, 1};
  for (int bar = 0; bar < bars; ++bar) {
    const int* c = chords[bar % 4];
    double t0 = bar * 4 * beat;
    double freqs[3] = {note(c[0] - 12), note(c[1] - 12), note(c[2] - 12)};
    // Pads overlap the next bar; the loop wraps the tail of the last one into the first.
    song.mix(v.pad(freqs, 3, 4 * beat * 1.25), t0, 0.22, true);
    song.mix(v.pluck(note(bass[bar % 4]), 3.2, 0.2), t0, 0.5, true);
    song.mix(v.pluck(note(bass[bar % 4]), 1.6, 0.2), t0 + 2 * beat, 0.35, true);
    for (int i = 0; i < 8; ++i) {
      int tone = pattern[i] < 0 ? c[0] + 12 : c[pattern[i]];
      double when = t0 + i * beat / 2;
      double accent = i % 4 == 0 ? 0.42 : 0.3;
      song.mix(v.pluck(note(tone), 1.4, 0.55), when, accent, true);
    }
    // A little bell melody on the second half of each phrase.
    if (bar % 4 == 3 || bar % 4 == 1) song.mix(v.bell(note(c[2] + 12), 1.6, 0.2), t0 + 3 * beat, 0.12, true);
  }
  song.normalise(0.5);
  return song;
}

}  // namespace soundgen
