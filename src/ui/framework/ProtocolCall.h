#pragma once

#include <optional>
#include <utility>

#include "engine/Task.h"
#include "hub/Core.h"
#include "net/NetworkDefine.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"

namespace halvane {

// One request of the shared dialogs through the hub's game-server client: the answer's code and
// body, or None without a client (or a body that could not be sent).
template <class Res, class Req>
engine::Task<std::pair<NetworkDefine::ResponseCode, std::optional<Res>>> CallProtocolAsync(
    Req request, NetworkDefine::LoadingType loading) {
  std::pair<NetworkDefine::ResponseCode, std::optional<Res>> answer{NetworkDefine::ResponseCode::None,
                                                                    std::nullopt};
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client) co_return answer;
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return answer;
  auto sending = client->CallProtocolAsync<Res>(
      *root,
      [&answer](NetworkDefine::ResponseCode code, std::optional<Res> body) {
        answer = {code, std::move(body)};
      },
      loading);
  co_await std::move(sending);
  co_return answer;
}

}  // namespace halvane
