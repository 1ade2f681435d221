#pragma once
// Pointer, back key and text input. A pointer press goes to the topmost node under it in draw
// order that something on it catches, then up the tree to the first component that handles it.
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {

class Node;
class Component;

struct PointerEvent {
  Vec2 position;       // screen pixels
  Vec2 delta;          // since the last pointer event
  Vec2 pressPosition;  // where the press began
};

// Mixed into components that take pointer input.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  // Released over the same handler it was pressed on, without dragging.
  virtual void onPointerClick(const PointerEvent&) {}
  virtual bool handlesDrag() const { return false; }
  // Whether presses and clicks stop here; a drag-only handler lets them go on up the tree.
  virtual bool handlesClick() const { return true; }
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
};

enum class Key { Back, Enter, Backspace, Delete, Left, Right, Home, End, Tab };

class Input {
 public:
  static void pointerDown(Vec2 screen);
  static void pointerMove(Vec2 screen);
  static void pointerUp(Vec2 screen);
  static void key(Key k);
  static void text(const std::string& utf8);

  // Topmost node under a screen point that something on it catches; nullptr over empty space.
  static Node* raycast(Vec2 screen);
  static bool pointerIsDown();
  static Vec2 pointerPosition();

  static float dragThreshold;  // pixels of motion before a press becomes a drag

  static Event<>& onBack();
  static Event<Key>& onKey();
  static Event<const std::string&>& onText();

  // Forgets the pointer state; for tests and scene changes.
  static void reset();
};

}  // namespace engine
