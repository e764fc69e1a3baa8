#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Task.h"
#include "platform/net/HttpClient.h"

namespace halvane {

// A development component for tool scenes: when its object starts it asks the maker's
// data-export endpoint for the balance and the localisation exports, side by side. The answers
// are not used and nothing is written; a refused or unreachable request ends as quietly as one
// that was answered. The endpoint and the test pass phrase are settings; the pass phrase travels
// in a request header, never in the address.
class MakeLocalSaveDatas final : public engine::Component {
 public:
  static constexpr std::string_view UrlSetting = "export.url";
  static constexpr std::string_view PassPhraseSetting = "test_server.pass_phrase";
  static constexpr std::string_view PassPhraseHeader = "X-Test-Pass";
  static constexpr std::string_view ExportPath = "utils/GetJSONData.aspx";
  static constexpr int32_t AppId = 57;
  static constexpr double PollSeconds = 0.1;

  void Start() override;
  void OnDestroy() override;

  engine::Task<void> HttpGet_Balance_v2();
  engine::Task<void> HttpGet_Localization_v2();

  // The export request of one type ("balance_v2", "localization_v2"); none (logged) without an
  // endpoint setting or with one that is not an http(s) address.
  static std::optional<platform::HttpRequest> ExportRequest(std::string_view type);
  // Requests sent and not yet ended.
  int32_t Pending() const { return pending_; }

 private:
  engine::Task<void> HttpGet(std::string type);
  std::shared_ptr<platform::HttpClient> client_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int32_t pending_ = 0;
};

}  // namespace halvane
