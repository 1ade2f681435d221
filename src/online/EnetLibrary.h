#pragma once
// ENet wants one enet_initialize() per process before any host and a matching deinitialize after the
// last; server and clients can share a process (tests do), so the count is kept here.
namespace online {

class EnetLibrary {
 public:
  EnetLibrary();
  ~EnetLibrary();
  EnetLibrary(const EnetLibrary&) = delete;
  EnetLibrary& operator=(const EnetLibrary&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace online
