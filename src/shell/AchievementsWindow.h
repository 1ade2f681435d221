#pragma once
// The menu's achievements window: the list of every achievement with the player's progress.
namespace engine {
class Node;
}

namespace hearts {

class IntroScreenUIController;

void buildAchievementsWindow(IntroScreenUIController& c, engine::Node* canvas);

}  // namespace hearts
