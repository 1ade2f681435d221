#include "FacebookManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "backend/SkinBackendConfig.h"
#include "engine/Renderer.h"
#include "engine/WebRequests.h"
#include "ui/UIServices.h"

namespace hearts {

FacebookManager& FacebookManager::instance() {
  static FacebookManager manager;
  return manager;
}

bool FacebookManager::isAbsoluteUri(const std::string& text) {
  size_t colon = text.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  size_t hostEnd = text.find_first_of("/?#", colon + 3);
  std::string host = text.substr(colon + 3, hostEnd == std::string::npos ? std::string::npos : hostEnd - colon - 3);
  if (host.empty()) return false;
  return std::none_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 0x7f;
  });
}

std::string FacebookManager::graphBaseUrl() {
  const char* env = std::getenv("HEARTS_FACEBOOK_GRAPH_URL");
  std::string base = env && *env ? env : skinBackendConfig().baseUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string FacebookManager::graphPictureUrl(const std::string& facebookId) {
  return graphBaseUrl() + "/" + facebookId + "/picture?width=300&height=300";
}

void FacebookManager::LoadImage(const std::string& url, LoadImageCallback callback, bool /*forcePull*/) {
  auto answer = [callback](bool ok, const ProfilePicture& picture, const std::string& error) {
    if (callback) callback(ok, picture, error);
  };
  if (!isAbsoluteUri(url)) {
    UIServices::log("Invalid Avatar URI " + url);
    answer(false, {}, "Invalid Avatar url");
    return;
  }
  engine::WebRequests::instance().getImage(
      url, [answer](std::shared_ptr<engine::Texture> texture, const engine::WebResponse& r) {
        if (!texture) {
          answer(false, {}, r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
          return;
        }
        if (texture->width() <= 8) {
          answer(false, {}, "Facebook image download failed");
          return;
        }
        answer(true, {"", texture}, "");
      });
}

void FacebookManager::OnPlayerSelected(bool selected, const std::string& id) {
  auto it = std::find(friendsToInvite.begin(), friendsToInvite.end(), id);
  if (selected && it == friendsToInvite.end()) friendsToInvite.push_back(id);
  if (!selected && it != friendsToInvite.end()) friendsToInvite.erase(it);
}

void FacebookManager::reset() { *this = FacebookManager{}; }

}  // namespace hearts
