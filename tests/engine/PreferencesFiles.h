#pragma once
// The files of a preferences store, for its tests: a private folder, whole-file reads and writes,
// and the damaged copies an open() keeps aside.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Preferences.h"

namespace prefsfiles {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "hearts-prefs-XXXXXX").string();
    path = mkdtemp(pattern.data());
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
};

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The damaged copies of `file` in its folder, by name.
inline std::vector<fs::path> damagedCopies(const fs::path& file) {
  const std::string prefix = file.filename().string() + engine::Preferences::kDamagedTag;
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

inline void removeDamagedCopies(const fs::path& file) {
  for (const auto& copy : damagedCopies(file)) fs::remove_all(copy);
}

}  // namespace prefsfiles
