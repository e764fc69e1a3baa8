#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace halvane {

// The older terms-of-service screen: agreeing records the consent under the preference
// "IsAgreement" (the one the boot's terms popup reads too) and goes on to the data loader.
class Agreement : public engine::Component {
 public:
  static constexpr const char* ConsentKey = "IsAgreement";

  void Start() override;
  void OnClickPrivacy() {}
  void OnClickTermsOfUse() {}
  void OnClickAgree();
  void OnClickDecline() {}
};

// One record of a version-dependent list in a balance text: the Datas of the highest Version
// not above the app's version code apply (Core::GetVersionData reads them).
struct VersionJsonData {
  int32_t Version = 0;
  std::vector<int32_t> Datas;

  // A balance text holding a JSON list of records; none when it is not one.
  static std::optional<std::vector<VersionJsonData>> ParseList(std::string_view text);
};

}  // namespace halvane
