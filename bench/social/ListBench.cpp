// One frame of a recycling list while it scrolls, for a list of 20 records and one of 10,000: the
// scroll view's update, the rows moved and rebound as they cross the view's ends, and the hiding
// of what left the view. Nothing is drawn (the null renderer): the figure is the list's own work,
// which should not grow with the number of records.
//   Glide  the content moves 20 px a frame (1200 px/s), turning round at the ends;
//   Jump   each frame the content is set to a far position by code (10% and 90% in turn);
//   Reload the records set again (the one step that walks every record: the content's length).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/social/BaseController.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/NullRenderer.h"
#include "engine/World.h"
#include "ui/UIScrollView.h"

namespace {

struct Entry {
  int rank;
  std::string name;
};

class EntryCell : public hearts::BaseCell<Entry> {
 public:
  engine::Label* label = nullptr;
  void UpdateContent(const Entry& e) override { label->setText(std::to_string(e.rank) + ". " + e.name); }
};

struct Rig {
  engine::Node* content = nullptr;
  hearts::UIScrollView* scroll = nullptr;
  hearts::BaseController<Entry>* list = nullptr;
};

Rig makeList(int records) {
  engine::App::resetState();
  engine::App::setRenderer(std::make_unique<engine::NullRenderer>());
  Rig rig;
  engine::Node* view = engine::World::instance().root().createChild("List");
  view->setRect(engine::RectTransform::fixed({0, 0}, {100, 60}, {400, 600}, {0, 0}));
  rig.scroll = view->addComponent<hearts::UIScrollView>();
  rig.content = view->createChild("Content");
  rig.content->setRect(engine::RectTransform::fixed({0, 0}, {0, 0}, {0, 0}, {0, 0}));
  rig.scroll->content = rig.content;
  rig.list = view->addComponent<hearts::BaseController<Entry>>();
  rig.list->activePadding = 100;
  rig.list->cellObject = [](engine::Node* parent) {
    engine::Node* n = parent->createChild("Row");
    n->setRect(engine::RectTransform::fixed({0, 0}, {0, 0}, {400, 200}));
    engine::Node* text = n->createChild("Name");
    text->setRect(engine::RectTransform::stretch());
    auto* cell = n->addComponent<EntryCell>();
    cell->label = text->addComponent<engine::Label>("", 24);
    return cell;
  };
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(records));
  for (int i = 0; i < records; ++i) entries.push_back({i + 1, "Player " + std::to_string(i + 1)});
  rig.list->CellData(std::move(entries));
  engine::App::step(1.0 / 60);
  return rig;
}

float range(const Rig& rig) { return rig.content->localRect().h - 600.f; }

void BM_GlideFrame(benchmark::State& state) {
  Rig rig = makeList(static_cast<int>(state.range(0)));
  const float room = range(rig);
  float at = 0, step = 20;
  for (auto _ : state) {
    at += step;
    if (at > room || at < 0) {
      step = -step;
      at += 2 * step;
    }
    rig.scroll->setVerticalNormalizedPosition(at / room);
    engine::App::step(1.0 / 60);
  }
  state.counters["rows"] = static_cast<double>(rig.list->cells.size());
}

void BM_JumpFrame(benchmark::State& state) {
  Rig rig = makeList(static_cast<int>(state.range(0)));
  bool far = false;
  for (auto _ : state) {
    far = !far;
    rig.scroll->setVerticalNormalizedPosition(far ? 0.9f : 0.1f);
    engine::App::step(1.0 / 60);
  }
  state.counters["rows"] = static_cast<double>(rig.list->cells.size());
}

void BM_Reload(benchmark::State& state) {
  Rig rig = makeList(static_cast<int>(state.range(0)));
  for (auto _ : state) rig.list->ReloadData(false);
  state.counters["rows"] = static_cast<double>(rig.list->cells.size());
}

BENCHMARK(BM_GlideFrame)->Arg(20)->Arg(10000);
BENCHMARK(BM_JumpFrame)->Arg(20)->Arg(10000);
BENCHMARK(BM_Reload)->Arg(20)->Arg(10000);

}  // namespace
