/*
 * Turns a request for another user's hero into one server call, and the reply into an
 * OtherPlayerData. The public requests differ only in the server id they hand to Send, which
 * either answers at once with null or passes the callback on to the network call. Install has to
 * run before callers can find the object through the link's registered pointer.
 */
#include "battle/heroes/OtherPlayerDataRequests.h"

#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"

namespace halvane {

namespace {

void Send(int32_t uniqueId, int32_t serverId, OtherPlayerDataLink::Answer then) {
  if (!then) return;
  Core* core = Core::Instance();
  // A missing core, or a manager of another type, gives null here and ends in the no-connection
  // answer below.
  auto* manager = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  auto request = RequestBase::GetRequest<REQ_General_GetOtherPlayerData>();
  request.targetUserID = uniqueId;
  request.targetServerID = serverId;
  const std::optional<RequestRoot> root = manager ? RequestRoot::GetRequestRoot(request) : std::nullopt;
  if (!root) {
    GameUtils::Error(base::Format("OtherPlayerData: no server connection for user {0}", uniqueId));
    // This answer arrives before Send returns, so a caller must be ready for its callback to run
    // inside its own request.
    then(nullptr);
    return;
  }
  manager
      ->CallProtocolAsync<RES_General_GetOtherPlayerData>(
          *root,
          [uniqueId, then = std::move(then)](NetworkDefine::ResponseCode code,
                                             std::optional<RES_General_GetOtherPlayerData> body) {
            // A success code without a body counts as no data too.
            if (code != NetworkDefine::ResponseCode::Success || !body) {
              GameUtils::Log(
                  base::Format("OtherPlayerData: no data for user {0} ({1})", uniqueId, EnumToString(code)));
              then(nullptr);
              return;
            }
            // An account that has not played yet has no hero: the costume resolution that
            // follows gives the base costume.
            auto data = body->HeroKey.empty()
                            ? std::make_shared<OtherPlayerData>()
                            : std::make_shared<OtherPlayerData>(body->HeroKey, body->Grade, body->Level);
            // Level and grade are set again because the record made for an empty HeroKey has
            // neither.
            data->Level = body->Level;
            data->Grade = body->Grade;
            data->UniqueID = body->UniqueID;
            data->Nickname = std::move(body->Nickname);
            data->LastLoginTicks = body->LastLoginTicks;
            data->ServerID = body->ServerID;
            then(std::move(data));
          },
          NetworkDefine::LoadingType::None)
      .Forget();
}

}  // namespace

void OtherPlayerDataRequests::Request_GetOtherPlayerData(int32_t uniqueId, Answer then) {
  Send(uniqueId, 0, std::move(then));
}

void OtherPlayerDataRequests::Request_GetOtherPlayerData_Sync(int32_t uniqueId, Answer then) {
  Send(uniqueId, 0, std::move(then));
}

void OtherPlayerDataRequests::Request_GetOtherPlayerData_Sync(int32_t uniqueId, int32_t serverId,
                                                              Answer then) {
  Send(uniqueId, serverId, std::move(then));
}

void OtherPlayerDataRequests::Install() {
  // The static is built on the first call and lives until the program exits, so the raw pointer
  // stays valid; a later call stores the same pointer.
  static OtherPlayerDataRequests requests;
  registered = &requests;
}

}  // namespace halvane
