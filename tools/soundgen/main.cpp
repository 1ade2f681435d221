// hearts_soundgen OUTDIR: writes OUTDIR/FX/<effect>.wav and OUTDIR/Music/Background.wav.
#include <cstdio>
#include <filesystem>

#include "Effects.h"
#include "Music.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hearts_soundgen OUTDIR\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::error_code ec;
  // Errors are not checked here: a directory that could not be made shows up as a failed write
  // below.
  std::filesystem::create_directories(out / "FX", ec);
  std::filesystem::create_directories(out / "Music", ec);
  for (const auto& r : soundgen::effectRecipes()) {
    auto path = (out / "FX" / (r.name + ".wav")).string();
    // The first failure ends the run with status 1, leaving the effects already written in place;
    // status 2 is kept for wrong usage.
    if (!r.make().writeWav(path)) {
      std::fprintf(stderr, "hearts_soundgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  auto music = (out / "Music" / "Background.wav").string();
  if (!soundgen::backgroundMusic().writeWav(music)) {
    std::fprintf(stderr, "hearts_soundgen: cannot write %s\n", music.c_str());
    return 1;
  }
  return 0;
}
