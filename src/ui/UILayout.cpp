/*
 * Turns a snapshot string into two or three floats, checking brackets, part count and each number
 * in turn.
 */
#include "ui/UILayout.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace hearts {

namespace {
std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}
}  // namespace

// Read the outputs only when this returns true: "3,x" fails with out[0] already 3 and components
// still 0.
bool UILayoutSnapShot::parseVector(const std::string& text, std::array<float, 3>& out, int& components) {
  out = {0, 0, 0};
  components = 0;
  std::string t = trim(text);
  if (t.empty()) return true;
  if (t.front() == '(') {
    if (t.back() != ')') return false;
    t = t.substr(1, t.size() - 2);
  }
  std::vector<std::string> parts;
  std::stringstream ss(t);
  std::string part;
  while (std::getline(ss, part, ',')) parts.push_back(trim(part));
  if (parts.size() < 2 || parts.size() > 3) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty()) return false;
    char* end = nullptr;
    float v = std::strtof(parts[i].c_str(), &end);
    // The number must use up its whole part: "2.5" ends on the terminator, while "2.5px" stops at
    // the p and is rejected.
    if (!end || *end != '\0') return false;
    out[i] = v;
  }
  components = static_cast<int>(parts.size());
  return true;
}

}  // namespace hearts
