#pragma once
// What the relay holds in memory for its peers, by kind, so that one budget can bound the sum.
#include <cstddef>

namespace relay {

struct HeldBytes {
  size_t frames = 0;     // encoded events: kept calls and those on their way to peers, each once
  size_t transport = 0;  // the transport's bookkeeping for every packet queued to a peer
  size_t backlog = 0;    // frames from peers held back by their flood gates

  size_t total() const { return frames + transport + backlog; }
};

}  // namespace relay
