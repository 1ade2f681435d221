/*
 * Runs web requests side by side on one libcurl multi handle. send() sets up a transfer and
 * returns its id; data moves when poll() is called, which also collects finished transfers and
 * runs their callbacks on the calling thread. So poll() has to be called regularly, or drain()
 * used to wait. Transfers dropped by cancel() or reset() get no callback.
 */
#include "WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <thread>

#include "engine/App.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// libcurl holds raw pointers to this object, its error buffer and the request body, so it lives on
// the heap and must stay put until release().
struct Transfer {
  int id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  WebRequest request;
  WebResponse response;
  WebRequests::Callback done;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Called once per piece of the body, hence the append. Returning any other number than was offered
// makes libcurl abort the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->response.body.append(data, size * count);
  return size * count;
}

// Gets one header line per call: "Content-Type: text/html" is stored as "content-type" with
// "text/html". Lines without a colon, such as the status line, are passed over. A repeated name
// keeps its last value, also across redirects, whose headers come through here too.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string line(data, size * count);
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    // Taken as unsigned char because std::tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    auto first = value.find_first_not_of(" \t");
    auto last = value.find_last_not_of(" \t\r\n");
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    t->response.headers[name] = value;
  }
  return size * count;
}

}  // namespace

struct WebRequests::Impl {
  CURLM* multi = nullptr;
  int nextId = 1;
  std::vector<std::unique_ptr<Transfer>> transfers;

  Impl() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
  }
  ~Impl() {
    // The easy handles must leave the multi handle before it is cleaned up.
    clear();
    curl_multi_cleanup(multi);
  }
  // The order matters: out of the multi handle, then the easy handle, and last the header list it
  // was using.
  void release(Transfer& t) {
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headerList);
    t.easy = nullptr;
    t.headerList = nullptr;
  }
  void clear() {
    for (auto& t : transfers) release(*t);
    transfers.clear();
  }
};

WebRequests& WebRequests::instance() {
  static WebRequests requests;
  return requests;
}

WebRequests::WebRequests() : impl_(std::make_unique<Impl>()) {}
WebRequests::~WebRequests() = default;

int WebRequests::send(WebRequest request, Callback done) {
  auto t = std::make_unique<Transfer>();
  t->id = impl_->nextId++;
  t->request = std::move(request);
  t->done = std::move(done);
  CURL* e = curl_easy_init();
  t->easy = e;
  // Refers to the copy inside the transfer, not the moved-from parameter, so pointers given to
  // libcurl stay valid.
  const WebRequest& r = t->request;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  // Keeps libcurl from using signals for timeouts, which is unsafe in a program with threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
  // Connecting gets at most 10 seconds of the total: a timeout of 30 gives 30000 and 10000 ms, a
  // timeout of 5 gives 5000 for both.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(r.timeoutSeconds, 10.0) * 1000));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, r.allowFile ? "http,https,file" : "http,https");
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  if (!r.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
  if (!r.verifyPeer) {
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  if (r.method == "POST" || !r.body.empty()) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // libcurl does not copy this data; it reads from the stored request while sending. The
    // explicit size lets the body contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  }
  // Only replaces the method word, so a PUT with a body still uses the POST set-up above.
  if (r.method != "GET" && r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  for (const auto& [name, value] : r.headers) {
    std::string line = name + ": " + value;
    t->headerList = curl_slist_append(t->headerList, line.c_str());
  }
  if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
  // Lets poll() find the transfer again from the bare easy handle.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_multi_add_handle(impl_->multi, e);
  // Read before the move below empties `t`.
  int id = t->id;
  impl_->transfers.push_back(std::move(t));
  return id;
}

int WebRequests::getText(const std::string& url, Callback done) {
  WebRequest r;
  r.url = url;
  return send(std::move(r), std::move(done));
}

// `done` gets a texture only on success. A failed request passes on its own error; an answer that
// gives no texture is turned into a failure on a copy, since the response is const.
int WebRequests::getImage(const std::string& url,
                          std::function<void(std::shared_ptr<Texture>, const WebResponse&)> done) {
  return getText(url, [done = std::move(done)](const WebResponse& r) {
    std::shared_ptr<Texture> tex;
    Renderer* renderer = App::renderer();
    if (r.ok && renderer) tex = renderer->textureFromMemory(r.body);
    if (!tex && r.ok) {
      WebResponse bad = r;
      bad.ok = false;
      bad.error = "the answer is not a picture";
      done(nullptr, bad);
      return;
    }
    done(tex, r);
  });
}

// An id that is unknown or already finished is ignored. From a callback, this cannot stop others
// that finished in the same poll(), as they have left the list.
void WebRequests::cancel(int id) {
  auto& list = impl_->transfers;
  auto it = std::find_if(list.begin(), list.end(), [id](const auto& t) { return t->id == id; });
  if (it == list.end()) return;
  impl_->release(**it);
  list.erase(it);
}

// Does not wait for the network: it does what can be done now and returns how many transfers
// finished.
int WebRequests::poll() {
  if (impl_->transfers.empty()) return 0;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  std::vector<std::unique_ptr<Transfer>> finished;
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
    if (!raw) continue;
    if (msg->data.result == CURLE_OK) {
      curl_easy_getinfo(raw->easy, CURLINFO_RESPONSE_CODE, &raw->response.status);
      raw->response.ok = raw->response.status >= 200 && raw->response.status < 300;
      // A file has no status: reading it to the end is the success.
      if (raw->request.allowFile && raw->response.status == 0 && raw->request.url.rfind("file:", 0) == 0) {
        raw->response.status = 200;
        raw->response.ok = true;
      }
    } else {
      // libcurl's detailed text if it wrote one, else the general text for the code. A partly
      // received body is dropped, so a failed response carries none.
      raw->response.error = raw->errorBuffer[0] ? raw->errorBuffer : curl_easy_strerror(msg->data.result);
      raw->response.body.clear();
    }
    auto& list = impl_->transfers;
    auto it = std::find_if(list.begin(), list.end(), [raw](const auto& t) { return t.get() == raw; });
    // `msg` is invalid once its handle is removed, so everything needed from it is read above.
    impl_->release(*raw);
    // Moving it here keeps the transfer and its response alive for the callback after the list
    // entry is gone.
    finished.push_back(std::move(*it));
    list.erase(it);
  }
  // Callbacks run after the bookkeeping so that they may start or cancel requests freely.
  for (auto& t : finished)
    if (t->done) t->done(t->response);
  return static_cast<int>(finished.size());
}

// Also waits for requests that callbacks start meanwhile. Whatever is unfinished at the deadline
// stays pending.
void WebRequests::drain(double timeoutSeconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (!impl_->transfers.empty() && std::chrono::steady_clock::now() < until) {
    poll();
    // Sleeps until there is network activity, 20 ms at most, so the loop neither spins nor
    // overshoots the deadline by much here.
    if (!impl_->transfers.empty()) curl_multi_poll(impl_->multi, nullptr, 0, 20, nullptr);
  }
}

size_t WebRequests::pending() const { return impl_->transfers.size(); }

// Ids keep counting on, so an old id cannot match a later request.
void WebRequests::reset() { impl_->clear(); }

}  // namespace engine
