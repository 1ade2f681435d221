#pragma once
// Other programs run from the game, always by argument vector: nothing passes through a shell, so
// no text the game carries can become a command.
#include <sys/types.h>

#include <string>
#include <vector>

namespace engine {

class Processes {
 public:
  // Runs argv[0] (looked up in PATH) with no input and its output discarded, and waits at most
  // `timeoutSeconds` real seconds for it; a program still running then is killed. Its exit status,
  // or -1 when it could not be started, was killed, or died of a signal.
  static int run(const std::vector<std::string>& argv, double timeoutSeconds);
  // Starts argv[0] (looked up in PATH) with no input and does not wait for it; its output is
  // discarded when `quiet`, else shared with the game's. The child's id, to be reaped by the caller,
  // or -1 with `error` set to the errno of the failure.
  static pid_t start(const std::vector<std::string>& argv, bool quiet, int& error);
  // Whether `program` is an executable file somewhere in PATH.
  static bool onPath(const std::string& program);
  // The absolute path of the running program, empty when the system does not say.
  static std::string self();
};

}  // namespace engine
