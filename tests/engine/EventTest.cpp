/*
 * Checks that an event tolerates its listener list changing while a raise is walking it, and that
 * event and subscription may die in either order. Most listeners capture the event by reference
 * and call back into it. Each test then compares call records or counters across successive
 * raises.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Event.h"

using engine::Event;

TEST(Event, ListenerRemovedDuringDispatchIsNotCalled) {
  Event<int> ev;
  std::vector<int> calls;
  int second = 0;
  ev.add([&](int v) {
    calls.push_back(1);
    // Runs again on the second raise with an id that is already gone, which must leave the other
    // two listeners in place.
    ev.remove(second);
    (void)v;
  });
  // The id is known only now, so the first listener captures second by reference.
  second = ev.add([&](int) { calls.push_back(2); });
  ev.add([&](int) { calls.push_back(3); });
  ev.raise(7);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  calls.clear();
  ev.raise(7);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_EQ(ev.count(), 2u);
}

TEST(Event, ListenerMayRemoveItselfOrClearAll) {
  Event<> ev;
  int a = 0, b = 0, id = 0;
  id = ev.add([&] {
    ++a;
    ev.remove(id);
  });
  ev.add([&] {
    ++b;
    ev.clear();
  });
  ev.add([&] { ADD_FAILURE() << "cleared listener called"; });
  ev.raise();
  ev.raise();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(ev.count(), 0u);
}

TEST(Event, ListenerAddedDuringDispatchWaitsForTheNextRaise) {
  Event<> ev;
  int late = 0;
  ev.add([&] { ev.add([&] { ++late; }); });
  ev.raise();
  EXPECT_EQ(late, 0);
  ev.raise();
  EXPECT_EQ(late, 1);
}

TEST(Event, SubscriptionUnsubscribesAndMayOutliveItsEvent) {
  auto ev = std::make_unique<Event<int>>();
  int sum = 0;
  {
    auto sub = ev->subscribe([&](int v) { sum += v; });
    ev->raise(2);
    EXPECT_TRUE(sub.active());
  }
  ev->raise(5);
  EXPECT_EQ(sum, 2);
  auto sub = ev->subscribe([&](int v) { sum += v; });
  ev.reset();
  EXPECT_FALSE(sub.active());
  sub.reset();  // nothing to remove from, and no crash
}
