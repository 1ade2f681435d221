// The cost of one round's cards: a shuffled deck's 52 card views made under a parent, then
// destroyed all at once at the end of a frame, as a round's end does.
#include <benchmark/benchmark.h>

#include "engine/Node.h"
#include "engine/World.h"
#include "game/Card.h"
#include "game/Deck.h"

namespace {

void MakeAndDestroyARoundOfCards(benchmark::State& state) {
  engine::Node* table = engine::World::instance().root().createChild("Table");
  engine::Node* deckNode = table->createChild("Deck");
  auto* deck = deckNode->addComponent<hearts::Deck>();
  std::vector<hearts::Card*> cards;
  for (auto _ : state) {
    deck->createDeck();
    cards.clear();
    while (hearts::Card* c = deck->getCard()) cards.push_back(c);
    for (hearts::Card* c : cards) c->node()->destroy();
    engine::World::instance().flushDestroyed();
  }
  state.counters["cards"] = static_cast<double>(cards.size());
  table->destroy();
  engine::World::instance().flushDestroyed();
}
BENCHMARK(MakeAndDestroyARoundOfCards)->Unit(benchmark::kMicrosecond);

}  // namespace
