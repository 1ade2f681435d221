#pragma once
// What a person in a browser does with the service's Facebook login page, done with a plain HTTP
// client: open the dialog address, pick an identity's link (or Cancel), and follow it back to the
// game's loopback address, forwarding the fragment as the game's page would have.
#include <string>

namespace backendtest {

class FacebookDialogBrowser {
 public:
  struct Visit {
    int status = 0;  // of the last page reached; 0 when a step could not be made
    std::string body;
    std::string failure;  // which step could not be made
  };
  // The href of the link whose text ends with `linkText` ("Alex Tester", "Cancel"), unescaped;
  // "" when the page has none.
  static std::string link(const std::string& html, const std::string& linkText);
  static Visit get(const std::string& url);
  // Opens `dialogUrl` and follows the link `linkText`. With `throughForwardingPage`, an answer in
  // the fragment first fetches the loopback page without it, as a browser would.
  static Visit follow(const std::string& dialogUrl, const std::string& linkText, bool throughForwardingPage = true);
  // The `name` parameter of an address's query or fragment, percent-decoded; "" when absent.
  static std::string parameter(const std::string& url, const std::string& name);
};

}  // namespace backendtest
