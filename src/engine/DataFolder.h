#pragma once
// The folder that holds everything this player keeps between runs: preferences, the device id,
// saved games. One per player profile; `--data-dir` points a second window at a second profile.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
 public:
  // $XDG_DATA_HOME/hearts, else $HOME/.local/share/hearts, unless setPath() chose another.
  // The folder is created, with its parents, the first time it is asked for; when that fails the
  // reason goes to stderr once and the path is still returned, so later writes report their own error.
  static std::filesystem::path path();
  static void setPath(const std::filesystem::path& folder);
  // Back to the environment's default (tests).
  static void reset();

  // Replaces `file` so that a reader sees either the old contents or the new ones, never a mix,
  // even if the process dies or the machine loses power mid-way: the bytes go to a temporary file
  // in the same folder, are flushed to disk, renamed over `file`, and the folder entry is flushed.
  // On failure `file` is untouched, the temporary is removed and `error` says why.
  static bool writeAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error);
  // Makes `copy` hold what `file` holds now, replacing `copy` atomically: a second name for the
  // same bytes where the file system allows (nothing is written, and `file` being replaced later by
  // writeAtomically() leaves `copy` as it was), else a copy. A missing `file` leaves `copy` alone.
  static bool keepCopy(const std::filesystem::path& file, const std::filesystem::path& copy, std::string& error);
  // Removes temporaries that writeAtomically() or keepCopy() left behind for `file` when its writer
  // was killed.
  static void removeStaleTemporaries(const std::filesystem::path& file);
};

}  // namespace engine
