#pragma once
// The menu's windows that list people: the leaderboard, the friends and the Facebook invite
// window, each with the panel that fills it.
namespace engine {
class Node;
}

namespace hearts {

class IntroScreenUIController;

void buildPeopleWindows(IntroScreenUIController& c, engine::Node* canvas);

}  // namespace hearts
