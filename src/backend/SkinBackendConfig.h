#pragma once
// The backend client's settings as the current skin gives them ("backendURL", "playfabID"), with the
// environment's overrides on top.
#include "backend/BackendConfig.h"

namespace hearts {

BackendConfig skinBackendConfig();

}  // namespace hearts
