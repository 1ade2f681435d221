/*
 * Reads the cross-promotion record from JSON text, stopping at the first member of the wrong type.
 */
#include "promo/CrossPromotionData.h"

#include <nlohmann/json.hpp>

namespace hearts {

bool CrossPromotionData::Parse(const std::string& text, CrossPromotionData& out, std::string& problem) {
  out = CrossPromotionData();
  // With exceptions off, bad text gives a discarded value instead of throwing.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    problem = "it is not JSON";
    return false;
  }
  if (!j.is_object()) {
    problem = "it is not a JSON object";
    return false;
  }
  auto member = [&](const char* name, auto& to, bool (nlohmann::json::*is)() const noexcept, const char* kind) {
    auto it = j.find(name);
    // An absent or null member keeps the default set above.
    if (it == j.end() || it->is_null()) return true;
    if (!((*it).*is)()) {
      problem = std::string("\"") + name + "\" is not " + kind;
      return false;
    }
    to = it->get<std::remove_reference_t<decltype(to)>>();
    return true;
  };
  // The chain stops at the first fault, but members already read stay in `out`: with "showad"
  // given as 1, false comes back and "appurl" is still filled. Go by the return value.
  return member("appurl", out.appurl, &nlohmann::json::is_string, "a text") &&
         member("picurl", out.picurl, &nlohmann::json::is_string, "a text") &&
         member("showad", out.showad, &nlohmann::json::is_boolean, "true or false");
}

}  // namespace hearts
