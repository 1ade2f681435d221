#pragma once
// The recipes of the fourteen effects, by the names the game loads them by.
#include <functional>
#include <string>
#include <vector>

#include "Wave.h"

namespace soundgen {

struct Recipe {
  std::string name;
  std::function<Wave()> make;
};

std::vector<Recipe> effectRecipes();

}  // namespace soundgen
