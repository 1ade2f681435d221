/*
 * Compresses an answer in memory with zlib and holds the two tests that go with it: whether the
 * client takes gzip, and whether the body merits it. The three functions share no state and do not
 * call each other, so the caller combines them.
 */
#include "Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace backend {

std::optional<std::string> Gzip::compress(const std::string& data) {
  z_stream z{};
  // 15 window bits, +16 for the gzip wrapper.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
  // the stream; the string is cut to the real length afterwards.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

bool Gzip::accepted(const std::string& header) {
  std::string lower;
  for (char c : header)
    if (c != ' ' && c != '\t') lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // The first item naming gzip or * decides: "br, GZIP; q=0.5" is reduced to "br,gzip;q=0.5" and
  // accepted. An empty header accepts nothing.
  for (size_t at = 0; at < lower.size();) {
    size_t end = std::min(lower.find(',', at), lower.size());
    std::string item = lower.substr(at, end - at);
    size_t q = item.find(";q=");
    if (item.substr(0, item.find(';')) == "gzip" || item.substr(0, item.find(';')) == "*")
      return q == std::string::npos || std::strtod(item.c_str() + q + 3, nullptr) > 0;
    at = end + 1;
  }
  return false;
}

bool Gzip::worthIt(const std::string& contentType, size_t size) {
  if (size < 256) return false;
  return contentType.rfind("application/json", 0) == 0 || contentType.rfind("text/", 0) == 0;
}

}  // namespace backend
