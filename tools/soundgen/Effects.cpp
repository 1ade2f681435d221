/*
 * Builds the table of effects, each a name paired with a function that renders the sound only when
 * called. A recipe seeds its own Voices, mixes their output into a Wave of fixed length and passes
 * that to finish for its level and end fades. As no generator is shared between recipes, they can
 * run in any order, and changing one leaves the others' samples alone. Gains inside a recipe only
 * balance its layers, since finish rescales the sum; the peak given there sets the loudness.
 */
#include "Effects.h"

#include <cmath>

#include "Voices.h"

namespace soundgen {

namespace {
// Musical pitches (equal temperament, A4 = 440 Hz) by semitones from A4.
double note(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }

// The fades come last and can only lower samples, so the result never exceeds peak; scaling after
// them would be measured on the faded sound.
Wave finish(Wave w, double peak) {
  w.normalise(peak);
  w.edges(0.002);
  return w;
}

// The main sweep falls from hi to lo. Both layers draw on the same generator, so swapping the two
// calls would change the noise in each.
Wave cardFlick(Voices& v, double len, double lo, double hi) {
  Wave w(len);
  w.mix(v.noiseSweep(len, hi, lo, 1.2, 0.002, len / 5), 0);
  w.mix(v.noiseSweep(len * 0.5, 5200, 3400, 3.0, 0.001, 0.01), 0, 0.4);  // the paper's snap
  return w;
}
}  // namespace

std::vector<Recipe> effectRecipes() {
  return {
      {"ButtonTap",
       [] {
         Voices v(11);
         Wave w(0.09);
         w.mix(v.knock(880, 0.09), 0, 0.7);
         w.mix(v.bell(note(15), 0.09, 0.2), 0, 0.25);
         return finish(std::move(w), 0.55);
       }},
      {"CardDeal",
       [] {
         Voices v(12);
         return finish(cardFlick(v, 0.11, 1400, 4200), 0.7);
       }},
      {"CardDraw",
       [] {
         Voices v(13);
         Wave w(0.22);
         w.mix(v.noiseSweep(0.22, 900, 2600, 0.9, 0.06, 0.07), 0);
         return finish(std::move(w), 0.6);
       }},
      {"CoinJingle",
       [] {
         Voices v(14);
         Wave w(0.75);
         const int pitches[] = {27, 31, 34, 29, 36, 32};
         // Odd coins come 10 ms late to break the even rhythm: starts are 0, 0.055, 0.09, 0.145,
         // 0.18 and 0.235 s. The last rings until 0.685 s, inside the 0.75 s buffer.
         for (int i = 0; i < 6; ++i) w.mix(v.bell(note(pitches[i]), 0.45, 0.9), 0.045 * i + 0.01 * (i % 2), 0.5);
         w.mix(v.noiseSweep(0.2, 7000, 5000, 2.0, 0.001, 0.04), 0, 0.15);
         return finish(std::move(w), 0.6);
       }},
      {"coinSlide",
       [] {
         Voices v(15);
         Wave w(0.35);
         w.mix(v.noiseSweep(0.3, 3000, 6000, 1.5, 0.05, 0.08), 0, 0.6);
         // Starting at 0.22 s, this bell would ring until 0.52 s; mix drops what passes the 0.35 s
         // end, and the closing fade softens the cut.
         w.mix(v.bell(note(30), 0.3, 0.8), 0.22, 0.35);
         return finish(std::move(w), 0.55);
       }},
      {"CoinTick",
       [] {
         Voices v(16);
         Wave w(0.08);
         w.mix(v.bell(note(33), 0.08, 1.0), 0);
         return finish(std::move(w), 0.45);
       }},
      {"Hit",
       [] {
         // A trick gathered: a soft felt thud under a gentle two-note chime.
         Voices v(17);
         Wave w(0.7);
         w.mix(v.thump(140, 70, 0.14), 0, 0.5);
         w.mix(v.bell(note(7), 0.6, 0.3), 0.02, 0.4);
         w.mix(v.bell(note(14), 0.55, 0.25), 0.1, 0.32);
         return finish(std::move(w), 0.55);
       }},
      {"Knock",
       [] {
         Voices v(18);
         Wave w(0.32);
         w.mix(v.knock(210, 0.15), 0);
         w.mix(v.knock(200, 0.15), 0.16, 0.85);
         return finish(std::move(w), 0.7);
       }},
      {"LevelLose",
       [] {
         Voices v(19);
         Wave w(1.3);
         const int melody[] = {3, 0, -4, -9};
         // The fourth note starts at 0.6 s and lasts 0.7 s, filling the 1.3 s exactly; a longer or
         // later note needs a longer Wave.
         for (int i = 0; i < 4; ++i) w.mix(v.pluck(note(melody[i]), 0.7, 0.3), 0.2 * i, 0.6);
         return finish(std::move(w), 0.55);
       }},
      {"LevelWin",
       [] {
         Voices v(20);
         Wave w(1.5);
         const int arpeggio[] = {3, 7, 10, 15, 19};
         for (int i = 0; i < 5; ++i) w.mix(v.bell(note(arpeggio[i]), 0.9, 0.45), 0.11 * i, 0.5);
         w.mix(v.pluck(note(-9), 1.0, 0.5), 0, 0.4);
         return finish(std::move(w), 0.6);
       }},
      {"MessagePing",
       [] {
         Voices v(21);
         Wave w(0.5);
         w.mix(v.bell(note(12), 0.35, 0.25), 0, 0.6);
         w.mix(v.bell(note(19), 0.4, 0.25), 0.09, 0.5);
         return finish(std::move(w), 0.5);
       }},
      {"Slide",
       [] {
         // A panel gliding in: a soft airy whoosh that rises and settles.
         Voices v(22);
         Wave w(0.38);
         w.mix(v.noiseSweep(0.38, 500, 2200, 0.7, 0.12, 0.09), 0);
         return finish(std::move(w), 0.35);
       }},
      {"slide",
       [] {
         Voices v(23);
         Wave w(0.2);
         w.mix(v.noiseSweep(0.2, 1600, 3200, 1.0, 0.02, 0.05), 0);
         return finish(std::move(w), 0.5);
       }},
      {"Spread",
       [] {
         Voices v(24);
         Wave w(0.5);
         // The seven flicks share one Voices, so each gets different noise. Their gain climbs from
         // 0.7 to 0.88, and the last ends at 0.41 s.
         for (int i = 0; i < 7; ++i) w.mix(cardFlick(v, 0.08, 1600 + 60 * i, 4200), 0.055 * i, 0.7 + 0.03 * i);
         return finish(std::move(w), 0.6);
       }},
  };
}

}  // namespace soundgen
