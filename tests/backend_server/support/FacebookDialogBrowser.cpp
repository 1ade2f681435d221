/*
 * Plays the browser in a login dialog with plain GET requests and pattern matching. follow fetches
 * the dialog, finds a link by its text and requests its address, moving a fragment into the query.
 * A step that fails is reported in the Visit with status 0, and no state is kept between calls.
 */
#include "FacebookDialogBrowser.h"

#include <httplib.h>

#include <cstring>
#include <regex>

namespace backendtest {

namespace {

std::string unescapeHtml(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  // &amp; comes last so that nothing is unescaped twice: &amp;lt; ends as &lt;, whereas handling
  // &amp; first would turn it into <. Searching on from at + 1 likewise leaves a freshly written &
  // alone.
  for (auto [from, to] : entities)
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) s.replace(at, strlen(from), to);
  return s;
}

}  // namespace

std::string FacebookDialogBrowser::link(const std::string& html, const std::string& linkText) {
  static const std::regex anchor(R"re(<a href="([^"]*)"[^>]*>([^<]*)</a>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), anchor); it != std::sregex_iterator(); ++it) {
    std::string text = unescapeHtml((*it)[2]);
    // The size is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than linkText.
    if (text.size() >= linkText.size() && text.compare(text.size() - linkText.size(), linkText.size(), linkText) == 0)
      return unescapeHtml((*it)[1]);
  }
  return "";
}

FacebookDialogBrowser::Visit FacebookDialogBrowser::get(const std::string& url) {
  // Splits an address into origin and path with query, and drops the fragment, which HTTP clients
  // do not send.
  static const std::regex parts(R"(^(https?://[^/?#]+)([^#]*))");
  std::smatch m;
  if (!std::regex_search(url, m, parts)) return {0, "", "not an address: " + url};
  httplib::Client client(m[1].str());
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  std::string path = m[2].str().empty() ? "/" : m[2].str();
  auto res = client.Get(path.c_str());
  if (!res) return {0, "", "no answer from " + m[1].str()};
  return {res->status, res->body, ""};
}

FacebookDialogBrowser::Visit FacebookDialogBrowser::follow(const std::string& dialogUrl, const std::string& linkText,
                                                           bool throughForwardingPage) {
  Visit dialog = get(dialogUrl);
  if (dialog.status != 200) return {0, dialog.body, "the dialog answered " + std::to_string(dialog.status)};
  std::string href = link(dialog.body, linkText);
  if (href.empty()) return {0, dialog.body, "the dialog has no link " + linkText};
  size_t hash = href.find('#');
  // Without a fragment the answer is already in the query, and one request delivers it.
  if (hash == std::string::npos) return get(href);
  std::string base = href.substr(0, hash);
  if (throughForwardingPage) {
    Visit page = get(base);
    // The server never sees a fragment, so the page it sends must hold a script that reads
    // location.hash and forwards it.
    if (page.status != 200 || page.body.find("location.hash") == std::string::npos)
      return {0, page.body, "the loopback address sent no forwarding page"};
  }
  // /cb#a=1 becomes /cb?a=1, and /cb?s=2#a=1 becomes /cb?s=2&a=1.
  return get(base + (base.find('?') == std::string::npos ? "?" : "&") + href.substr(hash + 1));
}

std::string FacebookDialogBrowser::parameter(const std::string& url, const std::string& name) {
  size_t start = url.find_first_of("?#");
  // Each separator found ends one pair and starts the next, so ?a=1&b=2#c=3 yields a=1, b=2 and
  // c=3. The first match wins.
  while (start != std::string::npos) {
    size_t end = url.find_first_of("&#", start + 1);
    std::string pair = url.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    // Matching the name with its = at the start of the pair keeps id from matching user_id=5 or
    // idx=5.
    if (pair.rfind(name + "=", 0) == 0) return httplib::detail::decode_url(pair.substr(name.size() + 1), true);
    start = end;
  }
  return "";
}

}  // namespace backendtest
