/*
 * Sends two export requests on start and polls each until it ends. Each request runs as its own
 * task, sharing one HTTP client and a pending count, and checks a shared alive flag after every
 * wait.
 */
#include "debug/export/MakeLocalSaveDatas.h"

#include <utility>

#include "common/GameUtilsLog.h"
#include "platform/Settings.h"
#include "platform/net/Url.h"

namespace halvane {

void MakeLocalSaveDatas::Start() {
  GameUtils::Log("DownloadAndMakeFile()");
  HttpGet_Balance_v2().Forget();
  HttpGet_Localization_v2().Forget();
}

void MakeLocalSaveDatas::OnDestroy() { *alive_ = false; }

engine::Task<void> MakeLocalSaveDatas::HttpGet_Balance_v2() { return HttpGet("balance_v2"); }

engine::Task<void> MakeLocalSaveDatas::HttpGet_Localization_v2() { return HttpGet("localization_v2"); }

std::optional<platform::HttpRequest> MakeLocalSaveDatas::ExportRequest(std::string_view type) {
  std::string base = platform::Settings::Instance().GetOr(UrlSetting, "");
  const std::optional<platform::Url> url = platform::Url::Parse(base);
  // A web-socket address can parse as well, so it is refused separately.
  if (!url || url->IsWebSocket()) {
    GameUtils::Log(std::string("MakeLocalSaveDatas / no data-export endpoint (the setting ") +
                   std::string(UrlSetting) + ")");
    return std::nullopt;
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  platform::HttpRequest request;
  request.method = "GET";
  // The types are the component's own words: nothing from outside enters the address.
  request.url = base + "/" + std::string(ExportPath) + "?type=" + std::string(type) +
                "&appid=" + std::to_string(AppId) + "&encrypt=1";
  if (std::optional<std::string> pass = platform::Settings::Instance().Get(PassPhraseSetting))
    request.headers.emplace_back(std::string(PassPhraseHeader), std::move(*pass));
  return request;
}

engine::Task<void> MakeLocalSaveDatas::HttpGet(std::string type) {
  std::optional<platform::HttpRequest> request = ExportRequest(type);
  // Leaves before the count goes up, so a request that was never sent is not pending.
  if (!request) co_return;
  if (!client_) client_ = std::make_shared<platform::HttpClient>();
  // Shared with the callback, which can then still set it after this task has gone.
  auto ended = std::make_shared<bool>(false);
  ++pending_;
  // The answer is not read: only its end is awaited.
  client_->Send(std::move(*request), [ended](platform::HttpResponse) { *ended = true; });
  // A copy of the pointer, because the component's own member may no longer be readable after a
  // wait.
  const std::shared_ptr<bool> alive = alive_;
  while (!*ended) {
    // Unscaled, so a stopped game clock does not hold up the polling.
    co_await engine::Delay(PollSeconds, engine::TimeKind::Unscaled);
    // Must come before any member is touched, pending_ included.
    if (!*alive) co_return;
  }
  --pending_;
}

}  // namespace halvane
