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

// Even an empty request gets a whole step: a block on a list holds the link to the next one.
std::size_t slot(std::size_t size) { return size == 0 ? 1 : (size + FreeLists::kStep - 1) / FreeLists::kStep; }

// One set of lists per thread; a block freed on another thread than it was made on simply joins
// that thread's lists.
thread_local FreeLists threadLists;

}  // namespace

void* FreeLists::take(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  FreeBlock*& head = lists_[slot(size)];
  if (FreeBlock* b = head) {
    head = b->next;
    return b;
  }
  return ::operator new(slot(size) * kStep);
}

void FreeLists::give(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size > kLargest) {
    ::operator delete(p);
    return;
  }
  FreeBlock*& head = lists_[slot(size)];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = head;
  head = b;
}

void FreeLists::release() noexcept {
  for (FreeBlock*& head : lists_)
    while (FreeBlock* b = head) {
      head = b->next;
      ::operator delete(b);
    }
}

void* Recycler::take(std::size_t size) { return kRecycle ? threadLists.take(size) : ::operator new(size); }

void Recycler::give(void* p, std::size_t size) noexcept {
  if (kRecycle)
    threadLists.give(p, size);
  else
    ::operator delete(p);
}

}  // namespace engine
