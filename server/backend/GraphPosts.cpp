/*
 * Takes app requests and photo uploads, checks them and keeps a bounded record that can be read
 * back as JSON. A post goes through the same stages either way: token to test user, body to fields
 * or parts, checks on each value, and only then the lock, under which it gets its id and joins its
 * queue. A refused post therefore leaves no trace. Both queues and the id counter share one mutex,
 * and the parsing helpers hold no state, so they run outside it.
 */
#include "GraphPosts.h"

#include <algorithm>
#include <optional>

#include "HttpMessage.h"
#include "IsoTime.h"
#include "Tokens.h"
#include "Utf8.h"

namespace backend {

using nlohmann::json;

namespace {

constexpr size_t kKeptRequests = 1000;
constexpr size_t kKeptPhotos = 100;
constexpr size_t kMaxMessage = 1000;  // characters
constexpr size_t kMaxTitle = 256;
constexpr size_t kMaxData = 255;  // what Facebook keeps of a request's data
constexpr size_t kMaxRequestBody = 256 * 1024;

GraphApi::Answer invalid(const std::string& message) { return GraphApi::error(400, 100, "(#100) " + message); }

// Reduces a Content-Type to its bare lower-case type for comparison: "Application/JSON ;
// charset=utf-8" is cut at the semicolon, loses the trailing space and becomes "application/json".
std::string mediaType(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  return type;
}

// The fields of a form (application/x-www-form-urlencoded) or of a flat JSON object. nullopt when
// the body is neither, or a JSON member is of a type no field takes.
struct Fields {
  std::string message, title, data;
  std::vector<std::string> to;
  bool hasTo = false;
};

// Empty pieces are kept, not skipped: "1, 2," gives "1", "2" and "", because the loop still runs
// when `at` equals the size. An empty text likewise gives one empty id, which then has to pass the
// recipient check like any other.
void splitIds(const std::string& text, std::vector<std::string>& out) {
  for (size_t at = 0; at <= text.size();) {
    size_t end = std::min(text.find(',', at), text.size());
    std::string id = text.substr(at, end - at);
    while (!id.empty() && id.front() == ' ') id.erase(0, 1);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    out.push_back(id);
    at = end + 1;
  }
}

// On failure `why` holds the text for the caller's error answer; the comma expressions set it and
// then return nullopt. Missing fields are no failure here: they stay empty, and appRequest decides
// which ones it requires.
std::optional<Fields> readFields(const std::string& contentType, const std::string& body, std::string& why) {
  Fields f;
  const std::string type = mediaType(contentType);
  if (type == "application/json") {
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // tests.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return why = "The body is not a JSON object", std::nullopt;
    for (const char* name : {"message", "title", "data"}) {
      if (!j.contains(name)) continue;
      if (!j[name].is_string()) return why = std::string("Param ") + name + " must be a string", std::nullopt;
      (name[0] == 'm' ? f.message : name[0] == 't' ? f.title : f.data) = j[name].get<std::string>();
    }
    if (j.contains("to")) {
      f.hasTo = true;
      if (j["to"].is_string()) {
        splitIds(j["to"].get<std::string>(), f.to);
      } else if (j["to"].is_array()) {
        for (const json& id : j["to"]) {
          if (!id.is_string()) return why = "Param to must be a list of ids as strings", std::nullopt;
          f.to.push_back(id.get<std::string>());
        }
      } else {
        return why = "Param to must be a string or a list of strings", std::nullopt;
      }
    }
    return f;
  }
  if (type != "application/x-www-form-urlencoded")
    return why = "The body must be a form (application/x-www-form-urlencoded) or JSON", std::nullopt;
  HttpRequest form;
  // A form body has the syntax of a query string, so the leading "?" lets the request parser split
  // and decode it, with "+" read as a space.
  form.setTarget("?" + body);
  // Equal keys come in the order they were sent. A repeated message, title or data keeps the last
  // value, while repeated "to" fields add up: "to=1&to=2,3" names 1, 2 and 3.
  for (const auto& [key, value] : form.params) {
    if (key == "message") f.message = value;
    if (key == "title") f.title = value;
    if (key == "data") f.data = value;
    if (key == "to") f.hasTo = true, splitIds(value, f.to);
  }
  return f;
}

// The size of a PNG from its header; nullopt when the bytes are no PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& png) {
  static const std::string magic = "\x89PNG\r\n\x1a\n";
  // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 of length, 4 of type, 13 of
  // data, 4 of checksum. The check must come first, as the reads below index up to byte 23.
  if (png.size() < 33 || png.compare(0, 8, magic) != 0 || png.compare(12, 4, "IHDR") != 0) return std::nullopt;
  // Big-endian, as PNG stores its numbers. Each byte goes through uint8_t first, since a signed
  // char of 0x80 or more would otherwise spread its sign over the higher bits.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint8_t(png[at + 3]);
  };
  uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
}

struct Part {
  std::string name, fileName, body;
};

// multipart/form-data as browsers and HTTP clients send it; nullopt for anything malformed.
std::optional<std::vector<Part>> readMultipart(const std::string& contentType, const std::string& body) {
  if (mediaType(contentType) != "multipart/form-data") return std::nullopt;
  size_t at = contentType.find("boundary=");
  if (at == std::string::npos) return std::nullopt;
  std::string boundary = contentType.substr(at + 9);
  boundary = boundary.substr(0, boundary.find(';'));
  if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
    boundary = boundary.substr(1, boundary.size() - 2);
  // 70 characters is the longest boundary the MIME standard allows.
  if (boundary.empty() || boundary.size() > 70) return std::nullopt;
  const std::string delimiter = "--" + boundary;
  std::vector<Part> parts;
  size_t pos = body.find(delimiter);
  if (pos == std::string::npos) return std::nullopt;
  // On each turn `pos` stands at the start of a delimiter. What follows it decides: "--" ends the
  // body, a line break opens another part, anything else is malformed.
  while (true) {
    pos += delimiter.size();
    if (body.compare(pos, 2, "--") == 0) return parts;  // the closing delimiter
    if (body.compare(pos, 2, "\r\n") != 0) return std::nullopt;
    size_t headersEnd = body.find("\r\n\r\n", pos + 2);
    if (headersEnd == std::string::npos) return std::nullopt;
    const std::string headers = body.substr(pos + 2, headersEnd - pos - 2);
    // The line break before a delimiter belongs to the delimiter, so it is searched for together
    // with it and stays out of the part's body. Otherwise each file would end in two extra bytes.
    size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
    if (next == std::string::npos) return std::nullopt;
    Part part;
    part.body = body.substr(headersEnd + 4, next - headersEnd - 4);
    auto quoted = [&](const std::string& key) -> std::string {
      size_t k = headers.find(key + "=\"");
      if (k == std::string::npos) return "";
      size_t start = k + key.size() + 2, end = headers.find('"', start);
      return end == std::string::npos ? "" : headers.substr(start, end - start);
    };
    // The leading space matters: without it the search could stop at the end of filename=" and
    // return the file's name as the field's name.
    part.name = quoted(" name");
    part.fileName = quoted("filename");
    parts.push_back(std::move(part));
    if (parts.size() > 16) return std::nullopt;
    // Skips the line break, so that `pos` is at the dashes of the next delimiter again.
    pos = next + 2;
  }
}

}  // namespace

// Call with mutex_ held, because the counter is shared by requests and photos. The clock runs
// under that lock too, so it must not call back into this object. The suffix has four digits, from
// 1000 to 9999: with the clock at 50, the first id is "501001".
std::string GraphPosts::nextId() {
  // Graph ids are digits; these are unique within one run of the service.
  return std::to_string(now_()) + std::to_string(1000 + (++counter_ % 9000));
}

GraphApi::Answer GraphPosts::appRequest(const std::string& token, const std::string& contentType,
                                        const std::string& body) {
  const FacebookTestUser* user = facebook_.testUserByToken(token);
  if (!user) return GraphApi::error(400, 190, "Invalid OAuth access token.");
  if (body.size() > kMaxRequestBody) return GraphApi::error(413, 100, "(#100) The request is too large");
  std::string why;
  std::optional<Fields> f = readFields(contentType, body, why);
  if (!f) return invalid(why);
  if (f->message.empty()) return invalid("Param message is required");
  // Message and title are limited in characters, data in bytes.
  if (Utf8::length(f->message) > kMaxMessage) return invalid("Param message is too long");
  if (Utf8::length(f->title) > kMaxTitle) return invalid("Param title is too long");
  if (f->data.size() > kMaxData) return invalid("Param data is too long");
  if (!f->hasTo || f->to.empty()) return invalid("Param to is required: the recipients' ids");
  // Counted before duplicates are dropped, so repeated ids use up the limit too.
  if (f->to.size() > kMaxRecipients) return invalid("Param to names more than 5000 recipients");
  std::vector<std::string> to;
  // One unknown recipient refuses the whole request. Friends and invitable friends both count as
  // known.
  for (const std::string& id : f->to) {
    bool known = std::find(user->friends.begin(), user->friends.end(), id) != user->friends.end() ||
                 std::any_of(user->invitableFriends.begin(), user->invitableFriends.end(),
                             [&](const InvitableFriend& i) { return i.id == id; });
    // The id is the caller's text: only a short, printable part of it goes back.
    if (!known) {
      std::string shown = id.substr(0, 40);
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~') c = '?';
      return invalid("Recipient " + shown + " is not a friend of the sender");
    }
    // Keeps the first of equal ids and the order sent: 7, 8, 7 becomes 7, 8.
    if (std::find(to.begin(), to.end(), id) == to.end()) to.push_back(id);
  }
  AppRequest r{"", user->id, to, f->message, f->title, f->data, now_()};
  {
    // The id is drawn and the request queued under one lock, so the queue follows the order of the
    // ids drawn.
    std::lock_guard lock(mutex_);
    r.id = nextId();
    requests_.push_back(r);
    if (requests_.size() > kKeptRequests) requests_.pop_front();
  }
  return {200, "application/json", json{{"request", r.id}, {"to", to}}.dump()};
}

GraphApi::Answer GraphPosts::photo(const std::string& token, const std::string& contentType, const std::string& body) {
  const FacebookTestUser* user = facebook_.testUserByToken(token);
  if (!user) return GraphApi::error(400, 190, "Invalid OAuth access token.");
  std::optional<std::vector<Part>> parts = readMultipart(contentType, body);
  if (!parts) return invalid("The body must be multipart/form-data with the picture in a part named image");
  Photo p;
  const Part* image = nullptr;
  for (const Part& part : *parts) {
    // A file name is required, so a plain text field called "source" is not taken for the picture.
    // The last match wins. The pointer stays valid because `parts` is not changed afterwards.
    if ((part.name == "image" || part.name == "source") && !part.fileName.empty()) image = &part;
    if (part.name == "message") p.message = part.body;
  }
  if (!image) return invalid("Param image is required: a file part");
  std::optional<std::pair<int, int>> size = pngSize(image->body);
  if (!size) return GraphApi::error(400, 324, "(#324) The image is not a PNG picture");
  if (Utf8::length(p.message) > kMaxMessage) return invalid("Param message is too long");
  p.from = user->id;
  p.fileName = image->fileName.substr(0, 128);
  // Only the picture's size in bytes and its dimensions are recorded; its content is not kept.
  p.bytes = image->body.size();
  p.width = size->first;
  p.height = size->second;
  p.created = now_();
  {
    std::lock_guard lock(mutex_);
    p.id = nextId();
    photos_.push_back(p);
    if (photos_.size() > kKeptPhotos) photos_.pop_front();
  }
  return {200, "application/json", json{{"id", p.id}, {"post_id", user->id + "_" + p.id}}.dump()};
}

json GraphPosts::recordedAppRequests(const std::string& from) const {
  // Held for the whole walk, since a post on another thread may add or drop entries meanwhile.
  std::lock_guard lock(mutex_);
  json out = json::array();
  for (const AppRequest& r : requests_)
    if (from.empty() || r.from == from)
      out.push_back({{"RequestId", r.id},
                     {"From", r.from},
                     {"To", r.to},
                     {"Message", r.message},
                     {"Title", r.title},
                     {"Data", r.data},
                     {"Created", IsoTime::format(r.created)}});
  return out;
}

json GraphPosts::recordedPhotos(const std::string& from) const {
  std::lock_guard lock(mutex_);
  json out = json::array();
  for (const Photo& p : photos_)
    if (from.empty() || p.from == from)
      out.push_back({{"PhotoId", p.id},
                     {"From", p.from},
                     {"Message", p.message},
                     {"FileName", p.fileName},
                     {"Bytes", p.bytes},
                     {"Width", p.width},
                     {"Height", p.height},
                     {"Created", IsoTime::format(p.created)}});
  return out;
}

}  // namespace backend
