#pragma once
// HTTP requests driven through libcurl's multi interface. Nothing blocks: poll() is called once per
// frame from the main loop, and every callback runs inside poll(), on the main thread.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WebRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 30.0;
  // Extra trust anchor for TLS (a self-signed loopback service); empty uses the system store.
  std::string caFile;
  bool verifyPeer = true;
  // Also take file: addresses (content shipped with the app); never for addresses from outside.
  bool allowFile = false;
};

struct WebResponse {
  bool ok = false;    // transport succeeded and the status is 2xx
  long status = 0;    // HTTP status, 0 when no answer came
  std::string error;  // transport error text, empty when an answer came
  std::string body;
  std::map<std::string, std::string> headers;  // lower-case names
};

class WebRequests {
 public:
  using Callback = std::function<void(const WebResponse&)>;

  static WebRequests& instance();
  WebRequests();
  ~WebRequests();
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  // Starts a request; the callback runs from a later poll(). Returns an id for cancel().
  int send(WebRequest request, Callback done);
  int getText(const std::string& url, Callback done);
  // The same transfer; the body holds the raw bytes.
  int getBytes(const std::string& url, Callback done) { return getText(url, std::move(done)); }
  // A picture: the callback gets a texture made by the current renderer, or nullptr (with the
  // reason in the response) when the transfer failed or the bytes are no picture.
  int getImage(const std::string& url, std::function<void(std::shared_ptr<class Texture>, const WebResponse&)> done);
  void cancel(int id);
  // Runs transfers and delivers finished ones. Returns the number of callbacks run.
  int poll();
  // Blocks until every transfer is done or the timeout passes; for tools and tests only.
  void drain(double timeoutSeconds);
  size_t pending() const;
  // Drops every transfer without calling back (a process-wide reset for tests).
  void reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
