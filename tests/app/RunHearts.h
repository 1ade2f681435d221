#pragma once
// Runs the real `hearts` binary, or any command line, and gives its status and output.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct RunResult {
  int status;
  std::string output;  // stdout, with stderr too unless the command sends it elsewhere
};

inline RunResult runCommand(const std::string& cmd) {
  RunResult r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

inline RunResult hearts(const std::string& args) { return runCommand(std::string(HEARTS_BIN) + " " + args + " 2>&1"); }
