/*
 * Keeps a table of factories by name and turns load requests into nodes under the world root. A
 * request is either built at once or queued until applyPending, which builds the queue in the
 * order of the requests. Building removes what the load replaces, makes the scene node, runs the
 * factory and then raises onSceneLoaded. The table, the queue and the active name are one state
 * shared by the whole process.
 */
#include "Scenes.h"

#include <cstdio>

#include "engine/Node.h"
#include "engine/World.h"

namespace engine {

namespace {
struct State {
  std::map<std::string, Scenes::Factory> factories;
  std::vector<std::pair<std::string, bool>> pending;  // name, additive
  std::string active;
} s;

constexpr const char* kPersistent = "Persistent";
const std::string kScenePrefix = "Scene:";
}  // namespace

void Scenes::registerScene(const std::string& name, Factory factory) { s.factories[name] = std::move(factory); }

bool Scenes::request(const std::string& name, bool additive, bool now) {
  if (!s.factories.count(name)) {
    std::fprintf(stderr, "hearts: no scene named %s\n", name.c_str());
    return false;
  }
  if (now)
    build(name, additive);
  else
    s.pending.emplace_back(name, additive);
  return true;
}

bool Scenes::load(const std::string& name, bool now) { return request(name, false, now); }
bool Scenes::loadAdditive(const std::string& name, bool now) { return request(name, true, now); }

void Scenes::build(const std::string& name, bool additive) {
  Node& world = World::instance().root();
  if (!additive) {
    // The roots are gathered first, since detaching one changes the child list being walked.
    std::vector<Node*> old;
    for (auto& ch : world.children())
      if (ch->name().rfind(kScenePrefix, 0) == 0) old.push_back(ch.get());
    for (Node* n : old) n->setParent(nullptr, false).reset();
    // Set before the factory runs, so the factory already reads the new name from active().
    s.active = name;
  } else if (Node* existing = root(name)) {
    existing->setParent(nullptr, false).reset();
  }
  Node* scene = world.createChild(kScenePrefix + name);
  persistent().setAsLastSibling();  // kept objects draw above every scene
  s.factories[name](*scene);
  onSceneLoaded().raise(name);
}

void Scenes::unload(const std::string& name) {
  if (Node* n = root(name)) n->destroy();
}

bool Scenes::isLoaded(const std::string& name) { return root(name) != nullptr; }

Node* Scenes::root(const std::string& name) {
  Node* n = World::instance().root().find(kScenePrefix + name);
  return n && !n->destroyed() ? n : nullptr;
}

const std::string& Scenes::active() { return s.active; }

Node& Scenes::persistent() {
  Node& world = World::instance().root();
  if (Node* p = world.find(kPersistent)) return *p;
  return *world.createChild(kPersistent);
}

void Scenes::applyPending() {
  // The queue is moved out first: a factory that requests a load during this loop fills a fresh
  // queue, which waits for the next call.
  auto pending = std::move(s.pending);
  s.pending.clear();
  for (auto& [name, additive] : pending) build(name, additive);
}

Event<const std::string&>& Scenes::onSceneLoaded() {
  static Event<const std::string&> e;
  return e;
}

void Scenes::reset() {
  s.pending.clear();
  s.active.clear();
}

}  // namespace engine
