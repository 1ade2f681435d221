/*
 * Answers Graph-style requests from the configured test users. The calls that take a token look up
 * its user first and refuse with code 190 when there is none, while the picture call takes no
 * token and checks the id instead. Picture links in the JSON point back at this service through
 * one shared URL builder, unless the configuration gives the person a picture URL. The
 * configuration and the verifier are held by reference, so both must outlive the object.
 */
#include "GraphApi.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

#include "PngImage.h"
#include "Tokens.h"

namespace backend {

using nlohmann::json;

GraphApi::Answer GraphApi::error(int status, int code, const std::string& message) {
  json body{
      {"error",
       {{"message", message}, {"type", code == 190 ? "OAuthException" : "GraphMethodException"}, {"code", code}}}};
  return {status, "application/json", body.dump()};
}

std::string GraphApi::served(const std::string& id, int width, int height, const std::string& base) {
  return base + "/" + id + "/picture?width=" + std::to_string(width) + "&height=" + std::to_string(height);
}

std::string GraphApi::pictureUrl(const FacebookTestUser& user, int width, int height, const std::string& base) const {
  if (!user.pictureUrl.empty()) return user.pictureUrl;
  return served(user.id, width, height, base);
}

GraphApi::Answer GraphApi::me(const std::string& token, const std::string& fields, const std::string& base) const {
  const FacebookTestUser* user = facebook_.testUserByToken(token);
  if (!user) return error(400, 190, "Invalid OAuth access token.");
  json out{{"id", user->id}};
  // An empty field list gives the id and the name. The test is a plain substring search, so
  // "first_name" brings the name too.
  if (fields.empty() || fields.find("name") != std::string::npos) out["name"] = user->name;
  if (fields.find("picture") != std::string::npos) {
    int width = 50, height = 50;
    std::smatch m;
    // "picture.width(200).height(100)" gives 200 and 100; a size left out stays at 50. At most
    // four digits match, so stoi cannot overflow.
    static const std::regex w(R"(width\((\d{1,4})\))"), h(R"(height\((\d{1,4})\))");
    if (std::regex_search(fields, m, w)) width = std::stoi(m[1]);
    if (std::regex_search(fields, m, h)) height = std::stoi(m[1]);
    out["picture"] = {{"data",
                       {{"height", height},
                        {"width", width},
                        {"is_silhouette", false},
                        {"url", pictureUrl(*user, width, height, base)}}}};
  }
  return {200, "application/json", out.dump()};
}

GraphApi::Answer GraphApi::friends(const std::string& token, bool invitable, const std::string& base) const {
  const FacebookTestUser* user = facebook_.testUserByToken(token);
  if (!user) return error(400, 190, "Invalid OAuth access token.");
  json data = json::array();
  if (invitable) {
    // Friends who do not play yet; the ones who do are reached through the backend's friends list.
    for (const InvitableFriend& f : user->invitableFriends) {
      std::string url = f.pictureUrl.empty() ? served(f.id, 100, 100, base) : f.pictureUrl;
      data.push_back(
          {{"id", f.id}, {"name", f.name}, {"picture", {{"data", {{"url", url}, {"is_silhouette", false}}}}}});
    }
    return {200, "application/json", json{{"data", data}, {"paging", json::object()}}.dump()};
  }
  for (const auto& id : user->friends) {
    // A friend's id need not belong to a test user: an unknown 42 is listed as "Friend 42" instead
    // of being dropped.
    const FacebookTestUser* f = facebook_.testUser(id);
    data.push_back({{"id", id}, {"name", f ? f->name : "Friend " + id}});
  }
  json out{{"data", data}, {"paging", json::object()}, {"summary", {{"total_count", data.size()}}}};
  return {200, "application/json", out.dump()};
}

GraphApi::Answer GraphApi::picture(const std::string& id, int width, int height, bool asJson,
                                   const std::string& base) const {
  if (!facebook_.testUser(id) && !facebook_.invitableFriend(id))
    return error(404, 803, "Some of the aliases you requested do not exist: " + id);
  // Clamped before either answer is built, so the JSON and the PNG agree on the size and the image
  // stays bounded: 0 becomes 1, 5000 becomes 512.
  width = std::clamp(width, 1, 512);
  height = std::clamp(height, 1, 512);
  if (asJson) {
    json out{
        {"data",
         {{"height", height}, {"width", width}, {"is_silhouette", false}, {"url", served(id, width, height, base)}}}};
    return {200, "application/json", out.dump()};
  }
  // Each identity keeps its own colour, derived from its id.
  std::string digest = Tokens::sha256Hex(id);
  // Six hex digits are 24 bits, one byte per channel. The mask clears each channel's top bit and
  // the OR below sets 0x20, so a channel lies between 0x20 and 0x7F: FF8010 becomes 7F0010, then
  // 7F2030.
  uint32_t rgb = static_cast<uint32_t>(std::stoul(digest.substr(0, 6), nullptr, 16)) & 0x7F7F7F;
  return {200, "image/png", PngImage::avatar(width, height, rgb | 0x202020)};
}

GraphApi::Answer GraphApi::app(const std::string& token) const {
  if (!facebook_.testUserByToken(token)) return error(400, 190, "Invalid OAuth access token.");
  json out{{"id", config_.facebook.appId.empty() ? "0" : config_.facebook.appId}, {"name", config_.titleId}};
  return {200, "application/json", out.dump()};
}

}  // namespace backend
