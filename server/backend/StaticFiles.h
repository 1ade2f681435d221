#pragma once
// Files an operator puts beside the service for the game to fetch as they are: the more-games
// catalogue, its icons and its settings, the cross-promotion banner. Read-only, from one folder.
#include <cstddef>
#include <filesystem>
#include <string>

namespace backend {

class StaticFiles {
 public:
  // Files above this size are refused: the folder holds small pictures and lists, and a stray
  // large file must not tie up a worker or the client's memory.
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

  struct Answer {
    int status = 404;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
  };

  // An empty folder serves nothing (every path answers 404).
  explicit StaticFiles(std::filesystem::path folder);

  // `name` is the decoded path below the folder ("games/list.json"). Only names made of plain
  // segments with a known extension are looked up, and only regular files inside the folder
  // (after following links) are answered.
  Answer get(const std::string& name) const;

  // The content type a file of this name is served with; empty for a name that is not served.
  static std::string contentTypeOf(const std::string& name);
  static bool acceptableName(const std::string& name);

 private:
  std::filesystem::path root_;
};

}  // namespace backend
