#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first: a folder may include its own headers and those of the folders before it, so each
// library links only what is built before it and a lower layer never learns of a higher one.
const std::vector<std::string> LAYERS = {"engine",  "rules", "match",  "game",  "ui",    "support",
                                         "backend", "promo", "online", "table", "shell", "app"};

// Folders held tighter than their place in LAYERS: besides their own headers they may include only
// these folders or files. The rules and the match run in tools and benchmarks that have no engine;
// the servers build without the game and share with it only the relay's wire protocol.
const std::map<std::string, std::set<std::string>> ONLY = {
    {"rules", {}},
    {"match", {"rules"}},
    {"server/relay",
     {"src/online/EnetLibrary.h", "src/online/EnetService.h", "src/online/FrameReader.h", "src/online/FrameWriter.h",
      "src/online/RealtimeMessages.h", "src/online/RealtimeProtocol.h", "src/online/RealtimeValue.h"}},
    {"server/backend", {}},
};

// Nor may these reach SDL or any other system library behind the engine's back.
const std::set<std::string> STANDARD_LIBRARY_ONLY = {"rules", "match"};

struct Source {
  std::vector<std::string> quoted;  // as written: "engine/Node.h", "GameScene.h"
  std::vector<std::string> angled;  // <vector>, <SDL.h>
};
// Every .h and .cpp, by its path from the source root: "src/table/hud/UIGameOverPanel.cpp".
using Tree = std::map<std::string, Source>;
// One folder's units (a header with its .cpp, "src/table/GameScene"), each with the units it includes
// and the include that shows it. A .cpp reaching back to a header that includes it is a cycle too: the
// two can only be built, tested and understood together.
using Graph = std::map<std::string, std::map<std::string, std::string>>;

Source parse(std::istream& in) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  Source source;
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, include)) (m[1] == "\"" ? source.quoted : source.angled).push_back(m[2]);
  return source;
}

Tree readTree(const fs::path& root) {
  Tree tree;
  for (const char* top : {"src", "server"})
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const auto ext = entry.path().extension();
      // A header the build writes from a template ("AdIdBuildKey.h.in") is included by its own name.
      const bool generated = ext == ".in" && entry.path().stem().extension() == ".h";
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && !generated)) continue;
      std::ifstream in(entry.path());
      fs::path name = entry.path().lexically_relative(root);
      if (generated) name.replace_extension();
      tree[name.generic_string()] = parse(in);
    }
  return tree;
}

const Tree& checkout() {
  static const Tree tree = readTree(HEARTS_SOURCE_DIR);
  return tree;
}

// The compiler's order: beside the including file, then src/ (the game's include path), then the
// root (the relay's, which names its own headers "server/relay/...").
std::optional<std::string> resolve(const Tree& tree, const std::string& from, const std::string& include) {
  for (const fs::path& base : {fs::path(from).parent_path(), fs::path("src"), fs::path()}) {
    const auto candidate = (base / include).lexically_normal().generic_string();
    if (tree.count(candidate)) return candidate;
  }
  return std::nullopt;
}

// "src/table/hud/X.h" belongs to table; the servers are told apart: "server/relay".
std::string folderOf(const std::string& file) {
  const fs::path path(file);
  auto part = path.begin();
  const auto top = (part++)->string();
  return top == "src" ? part->string() : top + "/" + part->string();
}

int layerOf(const std::string& folder) {
  const auto at = std::find(LAYERS.begin(), LAYERS.end(), folder);
  return at == LAYERS.end() ? -1 : int(at - LAYERS.begin());
}

std::optional<std::string> forbidden(const std::string& to, const std::string& from) {
  const auto a = folderOf(from), b = folderOf(to);
  if (a == b) return std::nullopt;
  if (const auto only = ONLY.find(a); only != ONLY.end()) {
    if (only->second.count(b) || only->second.count(to)) return std::nullopt;
    return "folder " + a + " includes " + b + ", which it may not";
  }
  if (layerOf(b) < 0) return "folder " + a + " includes " + b + ", which is no layer of the game";
  if (layerOf(b) > layerOf(a)) return "folder " + a + " includes " + b + ", which comes after it";
  return std::nullopt;
}

std::vector<std::string> layeringViolations(const Tree& tree) {
  std::vector<std::string> lines;
  std::set<std::string> unplaced;
  for (const auto& [file, source] : tree) {
    const auto folder = folderOf(file);
    if (layerOf(folder) < 0 && !ONLY.count(folder) && unplaced.insert(folder).second)
      lines.push_back("folder " + folder + " has no place in the layer table");
    for (const auto& include : source.quoted) {
      const auto to = resolve(tree, file, include);
      if (!to)
        lines.push_back(file + " includes " + include + ", which is no file under src/ or server/");
      else if (const auto why = forbidden(*to, file))
        lines.push_back(file + " includes " + include + ": " + *why);
    }
    if (STANDARD_LIBRARY_ONLY.count(folder))
      for (const auto& include : source.angled)
        if (include.find_first_of("./") != std::string::npos)
          lines.push_back(file + " includes <" + include + ">: folder " + folder +
                          " may use the standard library only");
  }
  return lines;
}

std::string unitOf(const std::string& file) { return fs::path(file).replace_extension().generic_string(); }

Graph graphOf(const Tree& tree, const std::string& folder) {
  Graph graph;
  for (const auto& [file, source] : tree)
    if (folderOf(file) == folder)
      for (const auto& include : source.quoted)
        if (const auto to = resolve(tree, file, include); to && folderOf(*to) == folder && unitOf(*to) != unitOf(file))
          graph[unitOf(file)].emplace(unitOf(*to), file + " includes " + include);
  return graph;
}

// Each back edge of a depth-first walk closes one listed cycle, and cutting those last links would
// leave none: every knot shows up, though not every path through it.
std::vector<std::string> cycles(const Graph& graph) {
  std::vector<std::string> found, path;
  std::map<std::string, int> state;  // 0 unseen, 1 on the current path, 2 finished
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    state[unit] = 1;
    path.push_back(unit);
    if (const auto edges = graph.find(unit); edges != graph.end())
      for (const auto& [next, why] : edges->second) {
        if (state[next] == 1) {
          std::string cycle, links;
          for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at) {
            const auto after = at + 1 == path.end() ? next : *(at + 1);
            cycle += *at + " -> ";
            links += "\n    " + graph.at(*at).at(after);
          }
          found.push_back(cycle + next + links);
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    path.pop_back();
    state[unit] = 2;
  };
  for (const auto& [unit, edges] : graph)
    if (state[unit] == 0) visit(unit);
  return found;
}

std::string lines(const std::vector<std::string>& all) {
  std::string text;
  for (const auto& line : all) text += line + "\n";
  return text;
}

TEST(IncludeChecker, CatchesAnUpwardIncludeAndAForbiddenSystemHeader) {
  Tree tree = {{"src/ui/Button.h", {{"engine/Node.h"}, {}}},
               {"src/engine/Node.h", {{"Event.h"}, {"vector"}}},
               {"src/engine/Event.h", {}},
               {"src/rules/Trick.h", {{}, {"array"}}}};
  EXPECT_EQ(lines(layeringViolations(tree)), "");

  tree["src/engine/Event.h"].quoted.push_back("ui/Button.h");
  tree["src/rules/Trick.h"].angled.push_back("SDL.h");
  EXPECT_EQ(lines(layeringViolations(tree)),
            "src/engine/Event.h includes ui/Button.h: folder engine includes ui, which comes after it\n"
            "src/rules/Trick.h includes <SDL.h>: folder rules may use the standard library only\n");
}

TEST(IncludeChecker, FindsACycleThroughASubfolder) {
  Tree tree = {{"src/table/Scene.h", {}},
               {"src/table/Scene.cpp", {{"Scene.h", "table/hud/Panel.h"}, {}}},
               {"src/table/hud/Panel.h", {}},
               {"src/table/hud/Panel.cpp", {{"table/hud/Panel.h", "Button.h"}, {}}},
               {"src/table/hud/Button.h", {}}};
  EXPECT_EQ(lines(cycles(graphOf(tree, "table"))), "");

  tree["src/table/hud/Button.h"].quoted.push_back("table/Scene.h");
  EXPECT_EQ(lines(cycles(graphOf(tree, "table"))),
            "src/table/Scene -> src/table/hud/Panel -> src/table/hud/Button -> src/table/Scene\n"
            "    src/table/Scene.cpp includes table/hud/Panel.h\n"
            "    src/table/hud/Panel.cpp includes Button.h\n"
            "    src/table/hud/Button.h includes table/Scene.h\n");
}

TEST(IncludeLayering, EveryIncludeKeepsToTheLayers) {
  const auto found = layeringViolations(checkout());
  EXPECT_TRUE(found.empty()) << lines(found);
}

class IncludeCycles : public testing::TestWithParam<std::string> {};

TEST_P(IncludeCycles, NoneAmongTheFilesOfTheFolder) {
  const auto found = cycles(graphOf(checkout(), GetParam()));
  EXPECT_TRUE(found.empty()) << lines(found);
}

// The folders whose files form no knot. The engine, game, ui and shell folders still have some
// (a source file that includes a header that includes its own header back, such as Node and
// World); they are left for when those folders are next reworked, and join this list then.
std::vector<std::string> allFolders() {
  return {"rules", "match", "support", "promo", "backend", "online", "table", "app", "server/relay", "server/backend"};
}

INSTANTIATE_TEST_SUITE_P(Folder, IncludeCycles, testing::ValuesIn(allFolders()), [](const auto& info) {
  auto name = info.param;
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
});

}  // namespace
