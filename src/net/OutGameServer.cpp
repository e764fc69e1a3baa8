/*
 * Passes the hub's out-game requests to the SignalR client and turns its replies into
 * ProtocolAnswer values. The reward, notice and survey calls share Send, which fills the header,
 * awaits the client and copies code and body. The balance schema call goes to the client directly
 * and yields a bare bool.
 */
#include "net/OutGameServer.h"

#include "engine/GameObject.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"

namespace halvane {

namespace {

constexpr int32_t FailCode = static_cast<int32_t>(NetworkDefine::ResponseCode::Fail);

// The hub's body with the header filled as every request carries it, sent and read back.
template <class Res, class Req>
engine::Task<ProtocolAnswer<Res>> Send(SignalRManager* client, Req request) {
  ProtocolAnswer<Res> answer;
  // Set before anything can return early, so a missing client reads as a failure.
  answer.responseCode = FailCode;
  if (!client) co_return answer;
  RequestBase::FillHeader(request);
  // Held in a local: a temporary awaited across a suspension is not safe with every compiler.
  auto sending = client->SendAsync<Res>(std::move(request), NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  // None is no real answer, so the caller gets Fail (2) instead; other codes pass through as they
  // are.
  if (code == NetworkDefine::ResponseCode::None) co_return answer;
  answer.responseCode = static_cast<int32_t>(code);
  // Without a body the answer keeps its default one, so the code has to be checked first.
  if (body) answer.body = std::move(*body);
  co_return answer;
}

}  // namespace

// A client on the same game object wins over the hub's registered one. The result is null when
// neither exists or the hub's manager is of another kind.
SignalRManager* OutGameServer::Client() const {
  if (gameObject())
    if (SignalRManager* here = gameObject()->GetComponent<SignalRManager>()) return here;
  Core* core = Core::Instance();
  return core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
}

// Not a coroutine itself: it looks up the client at the call and returns Send's task, which owns
// the moved request. The four methods below work the same way.
engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetConnectionReward>> OutGameServer::GetConnectionReward(
    REQ_OutGame_MainMenu_GetConnectionReward request) {
  return Send<RES_OutGame_MainMenu_GetConnectionReward>(Client(), std::move(request));
}

engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetEventReward>> OutGameServer::GetEventReward(
    REQ_OutGame_MainMenu_GetEventReward request) {
  return Send<RES_OutGame_MainMenu_GetEventReward>(Client(), std::move(request));
}

engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetBattlePassReward>> OutGameServer::GetBattlePassReward(
    REQ_OutGame_MainMenu_GetBattlePassReward request) {
  return Send<RES_OutGame_MainMenu_GetBattlePassReward>(Client(), std::move(request));
}

engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_Notice>> OutGameServer::Notice(
    REQ_OutGame_MainMenu_Notice request) {
  return Send<RES_OutGame_MainMenu_Notice>(Client(), std::move(request));
}

engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetSurveyReward>> OutGameServer::GetSurveyReward(
    REQ_OutGame_MainMenu_GetSurveyReward request) {
  return Send<RES_OutGame_MainMenu_GetSurveyReward>(Client(), std::move(request));
}

engine::Task<bool> OutGameServer::GetVCBalanceDataAsync(std::vector<std::string> schemaNames) {
  SignalRManager* client = Client();
  // With no client there is no answer code to give, so false stands for the failure.
  if (!client) co_return false;
  auto pending = client->GetVCBalanceDataAsync(std::move(schemaNames));
  co_return co_await std::move(pending);
}

}  // namespace halvane
