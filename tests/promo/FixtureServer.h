#pragma once
// A small HTTP server on loopback that answers the pages and files a test puts into it, and counts
// what was asked for: the stores' pages and answers are fixtures of the test, never downloaded.
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class FixtureServer {
 public:
  FixtureServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(m_);
      ++hits_[req.path];
      params_[req.path] = req.params;
      auto it = files_.find(req.path);
      if (it == files_.end()) {
        res.status = 404;
        res.set_content("not here", "text/plain");
        return;
      }
      res.set_content(it->second.first, it->second.second);
    });
    // One request a connection: a kept-alive connection would hold the server's stop for seconds.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FixtureServer() {
    server_.stop();
    thread_.join();
  }
  void put(const std::string& path, std::string body, const std::string& type) {
    std::lock_guard<std::mutex> lock(m_);
    files_[path] = {std::move(body), type};
  }
  int hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_);
    return hits_[path];
  }
  int totalHits() {
    std::lock_guard<std::mutex> lock(m_);
    int n = 0;
    for (auto& [p, h] : hits_) n += h;
    return n;
  }
  std::string param(const std::string& path, const std::string& key) {
    std::lock_guard<std::mutex> lock(m_);
    auto it = params_[path].find(key);
    return it == params_[path].end() ? "" : it->second;
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::string url(const std::string& path) const { return base() + path.substr(path[0] == '/' ? 1 : 0); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex m_;
  std::map<std::string, std::pair<std::string, std::string>> files_;
  std::map<std::string, int> hits_;
  std::map<std::string, std::multimap<std::string, std::string>> params_;
};
