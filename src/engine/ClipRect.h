#pragma once
// The children of its node are drawn only inside the node's own rectangle: a scrolled list's rows
// end at the list's edges instead of spilling over the window around it. Pictures that lie square
// on the screen are cut at the edge; a turned one is drawn whole when it reaches inside, since the
// lists it serves never turn their rows.
#include "engine/Component.h"

namespace engine {

class ClipRect : public Component {};

}  // namespace engine
