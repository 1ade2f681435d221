#pragma once
// Many ENet connections from one address that complete the handshake and then say nothing, not
// even hello: each holds a slot under the relay's connection limit for as long as the relay lets it.
#include <cstdint>
#include <map>

#include "online/EnetLibrary.h"

struct _ENetHost;

namespace relaytest {

class SilentCrowd {
 public:
  SilentCrowd(const char* fromAddress, int size);
  ~SilentCrowd();
  SilentCrowd(const SilentCrowd&) = delete;
  SilentCrowd& operator=(const SilentCrowd&) = delete;

  // Asks for every connection at once.
  bool connect(uint16_t port);
  // Services for `ms`, noting connections made and lost.
  void service(int ms);
  int connected() const { return connected_; }  // connections made so far
  int open() const { return open_; }            // of those, the ones still open
  // Connections the relay closed with `reason`.
  int closedFor(uint32_t reason) const {
    auto it = closedFor_.find(reason);
    return it == closedFor_.end() ? 0 : it->second;
  }

 private:
  online::EnetLibrary enet_;
  _ENetHost* host_ = nullptr;
  int size_;
  int connected_ = 0;
  int open_ = 0;
  std::map<uint32_t, int> closedFor_;
};

}  // namespace relaytest
