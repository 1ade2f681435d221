#include "engine/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> chosenFolder;
std::optional<fs::path> createdFolder;  // the folder path() last made sure exists

fs::path defaultFolder() {
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "hearts";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home && *home) return fs::path(home) / ".local" / "share" / "hearts";
  return fs::current_path() / "hearts-data";
}

std::string temporaryPrefix(const fs::path& file) { return file.filename().string() + "."; }

fs::path temporaryFor(const fs::path& file) {
  // One name per process, so two writers never share a half-written temporary.
  return file.parent_path() / (temporaryPrefix(file) + std::to_string(getpid()) + ".tmp");
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

fs::path DataFolder::path() {
  fs::path folder = chosenFolder ? *chosenFolder : defaultFolder();
  if (createdFolder != folder) {
    std::error_code ec;
    const bool made = fs::create_directories(folder, ec);
    if (ec) std::cerr << "data folder: cannot create " << folder.string() << ": " << ec.message() << "\n";
    // A folder made here is the player's alone; one that was there keeps the rights it was given.
    if (made) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    createdFolder = folder;
  }
  return folder;
}

void DataFolder::setPath(const fs::path& folder) {
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  chosenFolder = ec ? folder : absolute;
  createdFolder.reset();
}

void DataFolder::reset() {
  chosenFolder.reset();
  createdFolder.reset();
}

bool DataFolder::writeAtomically(const fs::path& file, std::string_view contents, std::string& error) {
  const fs::path temporary = temporaryFor(file);
  auto fail = [&](const char* step) {
    error = std::string(step) + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  };
  // The player's files (the device's id, the profile, the saved game) are theirs alone.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create a temporary file");
  if (!writeAll(fd, contents) || ::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("cannot write");
  }
  if (::close(fd) != 0) return fail("cannot write");
  if (::rename(temporary.c_str(), file.c_str()) != 0) return fail("cannot replace the file");
  // The rename only survives a power cut once the folder entry itself is on disk.
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  error.clear();
  return true;
}

bool DataFolder::keepCopy(const fs::path& file, const fs::path& copy, std::string& error) {
  const fs::path temporary = temporaryFor(copy);
  ::unlink(temporary.c_str());
  if (::link(file.c_str(), temporary.c_str()) != 0) {
    if (errno == ENOENT) return true;
    std::error_code ec;
    // Some file systems (FAT on removable storage) have no hard links.
    if (!fs::copy_file(file, temporary, fs::copy_options::overwrite_existing, ec)) {
      error = "cannot copy: " + ec.message();
      ::unlink(temporary.c_str());
      return false;
    }
  }
  if (::rename(temporary.c_str(), copy.c_str()) != 0) {
    error = std::string("cannot replace the copy: ") + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  // Renaming a name onto another name of the same file does nothing: a copy kept twice of one
  // unchanged file would leave the temporary behind.
  ::unlink(temporary.c_str());
  error.clear();
  return true;
}

void DataFolder::removeStaleTemporaries(const fs::path& file) {
  const std::string prefix = temporaryPrefix(file);
  std::error_code ec;
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::string pidText = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (pidText.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::strtol(pidText.c_str(), nullptr, 10));
    // A live writer may be using its temporary right now; only a dead one's is garbage.
    if (pid > 0 && pid != getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
  }
}

}  // namespace engine
