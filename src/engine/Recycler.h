#pragma once
// Memory for nodes and components, kept when they go and handed to the next ones of the same size.
// A round's end frees every card's nodes and components at once, far more than the C library's
// per-thread cache holds, and each block then costs a slow free and, at the next deal, a slow
// malloc. Sanitised builds use the plain allocator, so use-after-free is still caught there.
#include <cstddef>

namespace engine {

// Per-size lists of free blocks in 16-byte steps up to 512 bytes; larger requests go to the plain
// allocator. Trivially destructible on purpose: the process-wide lists must outlive every node,
// including those of a scene still alive when static objects are destroyed.
class FreeLists {
 public:
  static constexpr std::size_t kStep = 16;
  static constexpr std::size_t kLargest = 512;

  void* take(std::size_t size);
  void give(void* p, std::size_t size) noexcept;
  // Hands every kept block back to the plain allocator.
  void release() noexcept;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  FreeBlock* lists_[kLargest / kStep + 1] = {};
};

class Recycler {
 public:
  static void* take(std::size_t size);
  static void give(void* p, std::size_t size) noexcept;
};

// For the containers a node keeps (its children, its components): most hold one to four entries.
template <class T>
struct RecyclingAllocator {
  using value_type = T;
  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(Recycler::take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Recycler::give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine
