/*
 * Turns raw pointer positions into press, drag and click calls on components, and passes keys and
 * text on as events. One shared state spans a gesture: the press picks its targets, moves feed the
 * drag target, and the release ends the gesture and clears both. Each target carries a life token
 * that is checked before a call, because a handler may disappear in the middle of a gesture.
 */
#include "Input.h"

#include "engine/ClipRect.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/World.h"

namespace engine {

float Input::dragThreshold = 6.f;

namespace {

struct Target {
  PointerHandler* handler = nullptr;
  std::weak_ptr<void> life;
  bool alive() const { return handler && !life.expired(); }
  void clear() {
    handler = nullptr;
    life.reset();
  }
};

struct State {
  bool down = false, dragging = false;
  Vec2 position, pressPosition;
  Target press, drag;
} s;

// Visits a parent before its children and lets later hits overwrite earlier ones, so the last
// match in draw order wins. `blocked` is passed by value: it reaches the whole subtree below a
// node but not its siblings, and no descendant can lift it.
void walk(Node* n, const Affine& parent, Vec2 screen, bool blocked, Node*& hit) {
  if (!n->activeSelf()) return;
  Affine world = parent * n->localMatrix();
  if (auto* g = n->getComponent<Group>())
    if (!g->blocksRaycasts || !g->interactable) blocked = true;
  if (!blocked) {
    Vec2 local = world.inverse().apply(screen);
    for (auto& c : n->components())
      if (c->isActiveAndEnabled() && c->hitTest(local)) {
        hit = n;
        break;
      }
  }
  // What a clip hides cannot be touched either: a row cut off at a list's edge is not there.
  if (!blocked && n->hasRect())
    if (auto* clip = n->getComponent<ClipRect>(); clip && clip->isActiveAndEnabled())
      if (!n->localRect().contains(world.inverse().apply(screen))) blocked = true;
  for (size_t i = 0; i < n->childCount(); ++i) walk(n->child(i), world, screen, blocked, hit);
}

// Disabled components are skipped, and the predicate decides what counts, so one press can give
// its click to a row and its drag to the list around it.
template <class Pred>
Target findUp(Node* from, Pred pred) {
  for (Node* n = from; n; n = n->parent())
    for (auto& c : n->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && pred(h)) return {h, c->lifeToken()};
    }
  return {};
}

PointerEvent event(Vec2 pos, Vec2 delta) { return {pos, delta, s.pressPosition}; }

}  // namespace

Node* Input::raycast(Vec2 screen) {
  Node* hit = nullptr;
  walk(&World::instance().root(), Affine{}, screen, false, hit);
  return hit;
}

void Input::pointerDown(Vec2 screen) {
  // A second press without a release first finishes the old gesture at its last position, so its
  // handlers still get their closing calls.
  if (s.down) pointerUp(s.position);
  s.down = true;
  s.dragging = false;
  s.position = s.pressPosition = screen;
  Node* hit = raycast(screen);
  s.press = findUp(hit, [](PointerHandler* h) { return h->handlesClick(); });
  s.drag = findUp(hit, [](PointerHandler* h) { return h->handlesDrag(); });
  if (s.press.alive()) s.press.handler->onPointerDown(event(screen, {}));
}

void Input::pointerMove(Vec2 screen) {
  Vec2 delta = screen - s.position;
  s.position = screen;
  if (!s.down) return;
  // Distance is measured from the press, not from the last move: with a threshold of 6, moves of 4
  // and 3 pixels the same way start a drag at 7. With no live drag target `dragging` stays false,
  // so a release can still click however far the pointer went.
  if (!s.dragging && (screen - s.pressPosition).length() >= dragThreshold && s.drag.alive()) {
    s.dragging = true;
    s.drag.handler->onBeginDrag(event(screen, delta));
  }
  // Checked again because onBeginDrag may have ended the handler's life. The move that starts a
  // drag also delivers its first onDrag.
  if (s.dragging && s.drag.alive()) s.drag.handler->onDrag(event(screen, delta));
}

void Input::pointerUp(Vec2 screen) {
  if (!s.down) return;
  // Delivers the last stretch of motion, and must come before `down` is cleared or pointerMove
  // would ignore it.
  if (screen.x != s.position.x || screen.y != s.position.y) pointerMove(screen);
  s.down = false;
  PointerEvent e = event(screen, {});
  if (s.dragging && s.drag.alive()) s.drag.handler->onEndDrag(e);
  if (s.press.alive()) {
    PointerHandler* pressed = s.press.handler;
    pressed->onPointerUp(e);
    if (!s.dragging && s.press.alive()) {
      // Casts a new ray after onPointerUp, so the click depends on what lies under the pointer
      // now.
      Target now = findUp(raycast(screen), [](PointerHandler* h) { return h->handlesClick(); });
      if (now.handler == pressed) pressed->onPointerClick(e);
    }
  }
  s.dragging = false;
  s.press.clear();
  s.drag.clear();
}

void Input::key(Key k) {
  if (k == Key::Back) onBack().raise();
  onKey().raise(k);
}

void Input::text(const std::string& utf8) { onText().raise(utf8); }

bool Input::pointerIsDown() { return s.down; }
Vec2 Input::pointerPosition() { return s.position; }

Event<>& Input::onBack() {
  static Event<> e;
  return e;
}
Event<Key>& Input::onKey() {
  static Event<Key> e;
  return e;
}
Event<const std::string&>& Input::onText() {
  static Event<const std::string&> e;
  return e;
}

// Drops the gesture silently: no onEndDrag or onPointerUp is sent.
void Input::reset() { s = State{}; }

}  // namespace engine
