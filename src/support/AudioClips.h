#pragma once
// The sound effects enumeration lives with the interface framework, whose button styles name
// their tap sound; the sound manager plays them.
#include "ui/AudioClips.h"
