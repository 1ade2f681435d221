#pragma once
// The authored definition of one achievement, as shipped in assets/achievements/achievements.json.
#include <string>
#include <vector>

namespace hearts {

struct Achievement {
  std::string achievementID;
  std::string achievementTitle;  // a token of the localisation sheet
  int stepsToComplete = 0;
  int completionReward = 0;
  std::string icon;  // a picture under the assets folder
};

// Reads the definitions file. A file that is not the expected shape is refused as a whole (false,
// with the reason), since a half-read set would pair wrong progress with the rest.
bool parseAchievements(const std::string& text, std::vector<Achievement>& out, std::string& error);

}  // namespace hearts
