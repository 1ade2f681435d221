/*
 * Matches the canvas's reference height to the camera's aspect when the component starts and again
 * on frames where the aspect has changed. The reference width is left as it was.
 */
#include "ui/UIRootScaler.h"

#include "ui/CanvasScaler.h"
#include "ui/UIServices.h"

namespace hearts {

// With the default heights, 16:9 (1.78) gives 720, an exact 1.6 gives 800 and 4:3 (1.33) gives
// 960. At 2.0 and above the 16:10 height is used again.
int UIRootScaler::referenceHeight(float a, int tenXNin, int tenXSixten, int fourXThree) {
  if (a >= 2.0f) return tenXSixten;
  if (a >= 1.7f) return tenXNin;
  if (a > 1.6f) return tenXNin;
  if (a == 1.6f) return tenXSixten;
  return fourXThree;
}

void UIRootScaler::Apply() {
  if (!uiCam) {
    UIServices::log("Assign the UI Camera to uiCam field");
    return;
  }
  appliedAspect_ = uiCam->aspect();
  int h = referenceHeight(appliedAspect_, tenXNinHeight, tenXSixtenHeight, fourXThreeHeight);
  if (!canvasScaler) return;
  canvasScaler->referenceResolution = {canvasScaler->referenceResolution.x, static_cast<float>(h)};
  canvasScaler->apply();
}

void UIRootScaler::update(float) {
  if (uiCam && uiCam->aspect() != appliedAspect_) Apply();
}

}  // namespace hearts
