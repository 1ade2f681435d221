/*
 * Returns a copy of the configuration in which environment variables replace the configured
 * values; a variable that is set but empty counts as unset, and trailing slashes of the address
 * are dropped.
 */
#include "backend/BackendConfig.h"

#include <cstdlib>

namespace hearts {

BackendConfig BackendConfig::withEnvironment() const {
  BackendConfig c = *this;
  if (const char* url = std::getenv("HEARTS_BACKEND_URL"); url && *url) c.baseUrl = url;
  if (const char* title = std::getenv("HEARTS_BACKEND_TITLE_ID"); title && *title) c.titleId = title;
  if (const char* ca = std::getenv("HEARTS_BACKEND_CA_FILE"); ca && *ca) c.caFile = ca;
  while (!c.baseUrl.empty() && c.baseUrl.back() == '/') c.baseUrl.pop_back();
  return c;
}

}  // namespace hearts
