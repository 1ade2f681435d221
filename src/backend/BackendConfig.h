#pragma once
#include <string>

namespace hearts {

// Where the backend client sends its calls. The skin configuration supplies the values; the
// environment (HEARTS_BACKEND_URL, HEARTS_BACKEND_TITLE_ID, HEARTS_BACKEND_CA_FILE) overrides them,
// so that a build can be pointed at another service without being rebuilt.
struct BackendConfig {
  std::string baseUrl = "http://127.0.0.1:8085";  // calls go to {baseUrl}/Client/{Call}
  std::string titleId = "HEARTS";
  std::string caFile;  // extra trust anchor for a self-signed HTTPS service
  double timeoutSeconds = 15.0;

  BackendConfig withEnvironment() const;
};

}  // namespace hearts
