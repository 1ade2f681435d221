/*
 * The first live object initializes ENet, the last one shuts it down, and those between share the
 * first one's result, under one mutex.
 */
#include "online/EnetLibrary.h"

#include <enet/enet.h>

#include <mutex>

namespace online {
namespace {
std::mutex gMutex;
int gUsers = 0;
bool gOk = false;
}  // namespace

EnetLibrary::EnetLibrary() {
  std::lock_guard lock(gMutex);
  if (gUsers++ == 0) gOk = enet_initialize() == 0;
  ok_ = gOk;
}

EnetLibrary::~EnetLibrary() {
  std::lock_guard lock(gMutex);
  if (--gUsers == 0 && gOk) {
    enet_deinitialize();
    gOk = false;
  }
}

}  // namespace online
