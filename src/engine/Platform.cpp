/*
 * Gives the game a lasting device identifier, random hex, a reachability answer, a clipboard and a
 * way to open addresses outside the game. An address passes through isOpenableUrl(), which splits
 * it and hands the parts to the small checkers above it, before openUrl() remembers it and starts
 * a process. Settings and remembered values are file-level variables shared by the static methods.
 * reset() puts them back to their starting state, except the list of started openers, from which
 * it drops just the finished ones.
 */
#include "engine/Platform.h"

#include <SDL.h>

#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string_view>
#include <vector>

#include "engine/DataFolder.h"
#include "engine/Processes.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

bool forceOffline = false;
bool headless = false;
std::string lastUrl;
std::string cachedId;
fs::path cachedIdFolder;
std::vector<pid_t> launched;  // openers not yet reaped

constexpr const char* kDeviceIdFile = "device-id";
constexpr size_t kMaxUrlLength = 2048;

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Accepts the form newDeviceId() writes: 36 characters, dashes at 8, 13, 18 and 23, lower-case hex
// elsewhere, the version digit 4 at 14 and the variant digit 8, 9, a or b at 19. Upper-case hex is
// refused, so a file holding it gets a new identifier.
bool isValidDeviceId(std::string_view id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? id[i] != '-' : !(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'a' && id[i] <= 'f')))
      return false;
  }
  return id[14] == '4' && std::string_view("89ab").find(id[19]) != std::string_view::npos;
}

// The kernel's generator, not the game's random source: tests seed that one, and two devices
// (or two sign-ins) must never share a value.
void kernelRandom(unsigned char* bytes, size_t size) {
  size_t got = 0;
  while (got < size) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // carries on from what it already has. Another error ends the loop and leaves the remainder to
    // std::random_device below.
    ssize_t n = getrandom(bytes + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<size_t>(n);
  }
  if (got < size) {
    std::random_device device;
    for (size_t i = got; i < size; ++i) bytes[i] = static_cast<unsigned char>(device());
  }
}

std::string newDeviceId() {
  unsigned char bytes[16];
  kernelRandom(bytes, sizeof bytes);
  // The version goes in the high half of byte 6 and the variant in the top two bits of byte 8; the
  // other bits stay random. Bytes of 0xff become 0x4f and 0xbf, which print as the '4' at position
  // 14 and the 'b' at position 19 that isValidDeviceId() looks for.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  static const char digits[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += digits[bytes[i] >> 4];
    id += digits[bytes[i] & 0x0f];
  }
  return id;
}

// Every character an address may carry unencoded (RFC 3986); '%' must start an escape.
bool allCharactersAllowed(std::string_view url) {
  static constexpr std::string_view extra = "-._~:/?#[]@!$&'()*+,;=";
  for (size_t i = 0; i < url.size(); ++i) {
    char c = url[i];
    if (c == '%') {
      // The length test comes first so that an escape cut off at the end, such as "%4", is refused
      // without reading past the text.
      if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2])) return false;
      i += 2;
    } else if (!isAlnum(c) && extra.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool isHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  // The loop also runs when start equals the size: after a trailing dot that yields one empty
  // label, so "host." is refused.
  while (start <= host.size()) {
    size_t dot = host.find('.', start);
    std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    if (!std::all_of(label.begin(), label.end(), [](char c) { return isAlnum(c) || c == '-'; })) return false;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return true;
}

// Checks "host" or "host:port", the part of a web address between the slashes and the path. A host
// in brackets is handled apart, because the colons inside it must not be taken for the start of a
// port.
bool isWebAuthority(std::string_view authority) {
  // Credentials in an address are a phishing device, never needed to open a page.
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    // At least two characters must stand between the brackets: the shortest accepted form, "[::]",
    // has its closing bracket at index 3.
    if (close == std::string_view::npos || close < 3) return false;
    std::string_view ip = authority.substr(1, close - 1);
    if (!std::all_of(ip.begin(), ip.end(), [](char c) { return isHex(c) || c == ':' || c == '.'; })) return false;
    host = {};
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
  } else {
    // The split is at the first colon; a second one lands in the port and fails the digit test.
    size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (!isHostName(host)) return false;
  }
  if (!port.empty()) {
    // The limit of five digits keeps the number within what atoi can hold; 99999 still gets this
    // far and is refused by the next test.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    if (std::atoi(std::string(port).c_str()) > 65535) return false;
  }
  return true;
}

// Each comma-separated entry needs exactly one '@', with something before it and a host name after
// it. A trailing comma leaves an empty last entry, which has no '@' and fails the whole list.
bool isMailAddressList(std::string_view list) {
  if (list.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    std::string_view address = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
    size_t at = address.find('@');
    if (at == 0 || at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos) return false;
    if (!isHostName(address.substr(at + 1))) return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Collects finished openers without waiting, so they do not linger as zombies. waitpid gives 0 for
// one still running, which stays listed; ECHILD means there is no such child left to wait for, so
// the entry goes too.
void reapOpeners() {
  std::erase_if(launched, [](pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace

std::string Platform::deviceId() {
  const fs::path folder = DataFolder::path();
  // The cache counts for one folder: when the data folder changes, the identifier is read or made
  // again there.
  if (!cachedId.empty() && cachedIdFolder == folder) return cachedId;
  const fs::path file = folder / kDeviceIdFile;
  std::string id;
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::ifstream in(file);
    if (!std::getline(in, id) || !isValidDeviceId(id)) {
      std::cerr << "platform: " << file.string() << " does not hold a valid device id; making a new one\n";
      id.clear();
    }
  }
  if (id.empty()) {
    id = newDeviceId();
    std::string error;
    // A failed save is reported but not fatal: the new identifier is still cached and returned, so
    // it holds steady for this folder until reset().
    if (!DataFolder::writeAtomically(file, id + "\n", error))
      std::cerr << "platform: could not save the device id to " << file.string() << ": " << error << "\n";
  }
  cachedId = id;
  cachedIdFolder = folder;
  return id;
}

Platform::Reachability Platform::reachability() {
  const char* env = std::getenv("HEARTS_OFFLINE");
  if (forceOffline || (env && std::string_view(env) == "1")) return Reachability::NotReachable;
  return Reachability::ReachableViaLocalAreaNetwork;
}

void Platform::setForceOffline(bool offline) { forceOffline = offline; }

// The result is twice as long as the count asked for: 16 bytes give 32 characters, and 0 gives an
// empty text.
std::string Platform::randomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  kernelRandom(reinterpret_cast<unsigned char*>(raw.data()), raw.size());
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : raw) {
    hex += digits[b >> 4];
    hex += digits[b & 0x0f];
  }
  return hex;
}

bool Platform::isOpenableUrl(const std::string& url) {
  if (url.empty() || url.size() > kMaxUrlLength || !allCharactersAllowed(url)) return false;
  size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  const std::string scheme = lowerCase(std::string_view(url).substr(0, colon));
  std::string_view rest = std::string_view(url).substr(colon + 1);
  // The recipients end at '?'; the mail fields after it have passed the character test alone. With
  // no '?' the whole rest is taken, and an empty recipient list is refused.
  if (scheme == "mailto") return isMailAddressList(rest.substr(0, rest.find('?')));
  if (scheme != "http" && scheme != "https") return false;
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  // The authority ends at the first slash, question mark or hash, so "host:80/a" is checked as
  // "host:80".
  return isWebAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

bool Platform::openUrl(const std::string& url) {
  reapOpeners();
  if (!isOpenableUrl(url)) {
    std::cerr << "platform: refusing to open a malformed or unsupported address\n";
    return false;
  }
  // Remembered before the launch, so the address can be read back in headless runs and also when
  // xdg-open fails to start.
  lastUrl = url;
  if (headless) return true;

  int error = 0;
  const pid_t pid = Processes::start({"xdg-open", url}, false, error);
  if (pid < 0) {
    std::cerr << "platform: could not start xdg-open to open " << url << ": " << std::strerror(error) << "\n";
    return false;
  }
  launched.push_back(pid);
  return true;
}

std::string Platform::lastOpenedUrl() { return lastUrl; }

namespace {
std::string& copiedText() {
  static std::string text;
  return text;
}
}  // namespace

void Platform::copyToClipboard(const std::string& text) {
  copiedText() = text;
  // SDL's clipboard needs the video subsystem; without it the copy stored above is the whole
  // effect.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
    std::fprintf(stderr, "hearts: the clipboard is not available: %s\n", SDL_GetError());
}

std::string Platform::lastCopiedText() { return copiedText(); }

void Platform::setHeadless(bool value) { headless = value; }

void Platform::reset() {
  reapOpeners();
  forceOffline = false;
  headless = false;
  lastUrl.clear();
  copiedText().clear();
  cachedId.clear();
  cachedIdFolder.clear();
}

}  // namespace engine
