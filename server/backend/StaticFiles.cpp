#include "StaticFiles.h"

#include <cctype>
#include <fstream>
#include <string_view>
#include <system_error>

namespace backend {

namespace {

struct Type {
  const char* extension;
  const char* contentType;
};
// A fixed table: no type is guessed from the bytes, and nothing a browser would run (HTML,
// scripts, SVG) is served from the service's own origin.
constexpr Type kTypes[] = {{".json", "application/json"},
                           {".png", "image/png"},
                           {".jpg", "image/jpeg"},
                           {".jpeg", "image/jpeg"},
                           {".txt", "text/plain; charset=utf-8"}};

bool segmentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

StaticFiles::Answer notFound() {
  StaticFiles::Answer a;
  a.status = 404;
  a.body = "not found\n";
  return a;
}

}  // namespace

StaticFiles::StaticFiles(std::filesystem::path folder) {
  if (folder.empty()) return;
  std::error_code ec;
  root_ = std::filesystem::canonical(folder, ec);
  if (ec) root_.clear();
}

bool StaticFiles::acceptableName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string_view seg(name.data() + start, end - start);
    // Segments begin with a letter or digit: no "..", no hidden files, no empty segments.
    if (seg.empty() || seg.size() > 64 || !std::isalnum(static_cast<unsigned char>(seg[0]))) return false;
    for (char c : seg)
      if (!segmentChar(c)) return false;
    if (seg.find("..") != std::string_view::npos) return false;
    start = end + 1;
  }
  return !contentTypeOf(name).empty();
}

std::string StaticFiles::contentTypeOf(const std::string& name) {
  for (const Type& t : kTypes) {
    std::string ext = t.extension;
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) return t.contentType;
  }
  return "";
}

StaticFiles::Answer StaticFiles::get(const std::string& name) const {
  if (root_.empty() || !acceptableName(name)) return notFound();
  std::error_code ec;
  std::filesystem::path file = std::filesystem::canonical(root_ / name, ec);
  if (ec) return notFound();
  // A link inside the folder may point anywhere: what is answered must still lie below it.
  auto rel = file.lexically_relative(root_);
  if (rel.empty() || *rel.begin() == "..") return notFound();
  if (!std::filesystem::is_regular_file(file, ec)) return notFound();
  auto size = std::filesystem::file_size(file, ec);
  if (ec) return notFound();
  if (size > kMaxFileBytes) {
    Answer a;
    a.status = 413;
    a.body = "the file is larger than the service serves\n";
    return a;
  }
  std::ifstream in(file, std::ios::binary);
  std::string body(static_cast<size_t>(size), '\0');
  if (!in.read(body.data(), static_cast<std::streamsize>(size))) return notFound();
  Answer a;
  a.status = 200;
  a.body = std::move(body);
  a.contentType = contentTypeOf(name);
  return a;
}

}  // namespace backend
