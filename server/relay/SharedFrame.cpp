#include "server/relay/SharedFrame.h"

#include <cstring>
#include <new>

namespace relay {

// The bytes follow the header in one allocation, so a packet's data pointer leads back to its frame.
static_assert(sizeof(SharedFrame) % alignof(SharedFrame) == 0);

SharedFrame* SharedFrame::make(const std::vector<uint8_t>& bytes, HeldBytes& held) {
  void* block = ::operator new(sizeof(SharedFrame) + bytes.size());
  auto* frame = new (block) SharedFrame(bytes.size(), held);
  if (!bytes.empty()) std::memcpy(frame + 1, bytes.data(), bytes.size());
  held.frames += bytes.size();
  return frame;
}

SharedFrame* SharedFrame::fromData(const uint8_t* data) {
  return const_cast<SharedFrame*>(reinterpret_cast<const SharedFrame*>(data) - 1);
}

void SharedFrame::release() {
  if (--refs_ != 0) return;
  held_->frames -= size_;
  this->~SharedFrame();
  ::operator delete(this);
}

}  // namespace relay
