#include "Recycler.h"

#include <new>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;  // bigger objects are rare: the plain allocator serves them

struct FreeBlock {
  FreeBlock* next;
};

// One list per size step and thread; a block freed on another thread than it was made on simply
// joins that thread's list.
thread_local FreeBlock* freeLists[kLargest / kStep + 1] = {};

// Even an empty request gets a whole step: a block on a list holds the link to the next one.
std::size_t slot(std::size_t size) { return size == 0 ? 1 : (size + kStep - 1) / kStep; }

}  // namespace

void* Recycler::take(std::size_t size) {
  if (!kRecycle || size > kLargest) return ::operator new(size);
  FreeBlock*& head = freeLists[slot(size)];
  if (FreeBlock* b = head) {
    head = b->next;
    return b;
  }
  return ::operator new(slot(size) * kStep);
}

void Recycler::give(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!kRecycle || size > kLargest) {
    ::operator delete(p);
    return;
  }
  FreeBlock*& head = freeLists[slot(size)];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = head;
  head = b;
}

}  // namespace engine
