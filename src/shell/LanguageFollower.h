#pragma once
// Runs a refresh whenever the language changes, while its node is active.
#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"

namespace hearts {

class LanguageFollower : public engine::Component {
 public:
  explicit LanguageFollower(std::function<void()> refresh) : refresh_(std::move(refresh)) { skipUpdates(); }

 protected:
  void onEnable() override;
  void onDisable() override { sub_.reset(); }

 private:
  std::function<void()> refresh_;
  engine::Event<>::Subscription sub_;
};

}  // namespace hearts
