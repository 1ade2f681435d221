#pragma once
// The background music: a calm loop of plucked chords over a soft pad, seamless at its ends.
#include "Wave.h"

namespace soundgen {

Wave backgroundMusic();

}  // namespace soundgen
