#pragma once

#include <optional>
#include <utility>

#include "engine/Task.h"
#include "hub/Core.h"
#include "net/NetworkDefine.h"
#include "net/SignalRManager.h"

namespace halvane {

// One request of the shared dialogs through the hub's game-server client (SignalRManager::SendAsync):
// the answer's code and body, or None without a client (or a body that could not be sent).
template <class Res, class Req>
engine::Task<std::pair<NetworkDefine::ResponseCode, std::optional<Res>>> CallProtocolAsync(
    Req request, NetworkDefine::LoadingType loading) {
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client)
    co_return std::pair<NetworkDefine::ResponseCode, std::optional<Res>>{NetworkDefine::ResponseCode::None,
                                                                         std::nullopt};
  auto sending = client->SendAsync<Res>(std::move(request), loading);
  co_return co_await std::move(sending);
}

}  // namespace halvane
