#pragma once
#include <string>

namespace backendtest {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "hearts-backend-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A loopback TCP port that was free a moment ago.
int freePort();

}  // namespace backendtest
