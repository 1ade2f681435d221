// Memory handed back by nodes and components is handed out again: live blocks must never share
// bytes, whatever the sizes, and a vector kept with the recycling allocator behaves as any other.
#include "engine/Recycler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

using engine::FreeLists;

namespace {

struct Block {
  unsigned char* p;
  std::size_t size;
  unsigned char fill;
};

bool intact(const Block& b) {
  for (std::size_t i = 0; i < b.size; ++i)
    if (b.p[i] != b.fill) return false;
  return true;
}

}  // namespace

// The lists themselves, so that every build tests what the unsanitised game runs on.
TEST(Recycler, LiveBlocksNeverOverlapAcrossWavesOfSizes) {
  FreeLists lists;
  // Sizes on and off the 16-byte steps, the largest recycled one and beyond it.
  const std::size_t sizes[] = {0, 1, 8, 16, 17, 100, 248, 256, 511, 512, 513, 4096};
  std::vector<Block> live;
  unsigned char fill = 1;
  for (int wave = 0; wave < 3; ++wave) {
    for (int round = 0; round < 20; ++round)
      for (std::size_t size : sizes) {
        auto* p = static_cast<unsigned char*>(lists.take(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
        std::memset(p, fill, size);
        live.push_back({p, size, fill});
        fill = static_cast<unsigned char>(fill % 250 + 1);
      }
    for (const Block& b : live) ASSERT_TRUE(intact(b)) << "a live block of " << b.size << " bytes was overwritten";
    // Give back every other block, so the next wave takes recycled ones among fresh ones.
    std::vector<Block> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (i % 2 == 0)
        lists.give(live[i].p, live[i].size);
      else
        kept.push_back(live[i]);
    }
    live = kept;
  }
  for (const Block& b : live) {
    EXPECT_TRUE(intact(b));
    lists.give(b.p, b.size);
  }
  lists.release();
}

TEST(Recycler, AGivenBlockIsTheNextTakenOfItsStepOnly) {
  FreeLists lists;
  void* a = lists.take(40);  // the 48-byte step
  void* big = lists.take(FreeLists::kLargest + 1);
  lists.give(a, 40);
  lists.give(big, FreeLists::kLargest + 1);  // too big to keep: straight back to the allocator
  void* other = lists.take(20);              // the 32-byte step has nothing kept
  EXPECT_NE(other, a);
  EXPECT_EQ(lists.take(33), a) << "any size of the same step reuses the block";
  lists.give(other, 20);
  lists.give(a, 33);
  lists.release();
  void* fresh = lists.take(40);  // released lists start again from the allocator
  EXPECT_NE(fresh, nullptr);
  lists.give(fresh, 40);
  lists.release();
}

TEST(Recycler, NodesMadeFromRecycledMemoryStartFresh) {
  engine::Node root("Root");
  for (int round = 0; round < 3; ++round) {
    std::vector<engine::Node*> cards;
    for (int i = 0; i < 40; ++i) {
      engine::Node* card = root.createChild("Card");
      EXPECT_TRUE(card->activeSelf());
      EXPECT_EQ(card->childCount(), 0u);
      EXPECT_EQ(card->components().size(), 0u);
      EXPECT_EQ(card->localScale().x, 1.f);
      card->reserveChildren(4);
      for (const char* part : {"Face", "Tint", "Back"}) {
        engine::Node* n = card->createChild(part);
        auto* s = n->addComponent<engine::Sprite>("cards/face.png");
        EXPECT_EQ(s->color.a, 1.f);
        EXPECT_FALSE(s->raycastTarget);
        s->color = engine::Color(0, 0, 0, 0.25f);
        s->raycastTarget = true;
        n->setActive(false);
      }
      card->setLocalScale(0.5f);
      cards.push_back(card);
    }
    for (engine::Node* c : cards) {
      ASSERT_EQ(c->childCount(), 3u);
      EXPECT_EQ(c->child(2)->name(), "Back");
      EXPECT_EQ(c->child(0)->getComponent<engine::Sprite>()->picture(), "cards/face.png");
      c->setParent(nullptr, false).reset();
    }
    EXPECT_EQ(root.childCount(), 0u);
  }
}
