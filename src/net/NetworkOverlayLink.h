#pragma once

#include "net/NetworkDefine.h"

namespace halvane {

class RequestRoot;

// What the request pipeline asks of the network overlay (the hub's `signalRLoadingUI`): a
// request registered while it waits, by the kind of overlay it asked for and the envelope's
// identity, and the two views of the reconnect procedure. The pipeline skips these steps when
// the hub's overlay is not one of these.
class NetworkOverlayLink {
 public:
  virtual ~NetworkOverlayLink() = default;
  virtual void StartLoading(NetworkDefine::LoadingType type, const RequestRoot& request) = 0;
  virtual void CompleteLoading(NetworkDefine::LoadingType type, const RequestRoot& request) = 0;
  // The touch-blocking indicator while the connection is being closed after a failure.
  virtual void ShowSemi_TouchBlockedLoadingUI_ForNetworkError() = 0;
  virtual void HideSemi_TouchBlockedLoadingUI_ForNetworkError() = 0;
  // The reconnect panel, whose button reconnects.
  virtual void ShowReconnectUI() = 0;
  virtual void SetForceSemiLoading(bool onOff) = 0;
};

}  // namespace halvane
