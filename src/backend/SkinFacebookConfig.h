#pragma once
// The desktop Facebook layer's settings as the current skin gives them ("facebookID",
// "facebookDialogURL", "facebookGraphURL"), with the environment's overrides on top:
// HEARTS_FACEBOOK_DIALOG_URL and HEARTS_FACEBOOK_GRAPH_URL. A skin without them uses the backend's
// own stand-in, found where the backend client's calls go.
#include "backend/DesktopFacebookSdk.h"

namespace hearts {

DesktopFacebookSdk::Config skinFacebookConfig();

}  // namespace hearts
