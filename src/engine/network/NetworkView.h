#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class GameObject;

// What remote calls and creation data carry.
using NetValue = std::variant<int32_t, float, bool, std::string, base::Vector3>;
enum class NetType { Int, Float, Bool, Text, Vector3 };
NetType TypeOf(const NetValue& v);
const char* NameOf(NetType t);

// Who sent a remote call.
struct RpcInfo {
  int32_t sender = 0;  // the sender's actor number
};

class NetworkRoom;

// Where a room's network-created objects come from and go back to, when a game keeps its own
// pool of them. Instantiate gives an inactive object named after the template (or null for an
// unknown one); the room activates it once its view is set up.
class NetworkObjectPool {
 public:
  virtual ~NetworkObjectPool() = default;
  virtual GameObject* Instantiate(std::string_view templateId, const base::Vector3& position,
                                  const base::Quaternion& rotation) = 0;
  virtual void Destroy(GameObject* object) = 0;
};

// A component that takes part when the room creates its object on this client (for the
// owner and for every other client alike).
class NetworkInstantiated {
 public:
  virtual ~NetworkInstantiated() = default;
  virtual void OnPhotonInstantiate(const RpcInfo& info) = 0;
};

// An object's identity in a room: its view id, the actor that owns it and the data it was
// created with. Remote calls go out through the room to every client, the sender's own
// included, and come in by name to the receivers registered here with their argument types.
class NetworkView final : public Component {
 public:
  using Receiver = std::function<void(const std::vector<NetValue>& args, const RpcInfo& info)>;

  int32_t viewID() const { return viewId_; }
  int32_t ownerActorNr() const { return owner_; }
  bool IsMine() const;
  const std::vector<NetValue>& instantiationData() const { return data_; }

  void RegisterRpc(std::string name, std::vector<NetType> types, Receiver receiver);
  // A receiver that reads its own arguments (a relay whose calls carry a name and any values).
  void RegisterAnyRpc(std::string name, Receiver receiver);
  // Sends to all through the room; nothing without a room.
  template <class... Args>
  void Rpc(std::string name, Args&&... args) {
    SendRpc(std::move(name), std::vector<NetValue>{NetValue(std::forward<Args>(args))...});
  }
  void SendRpc(std::string name, std::vector<NetValue> args);
  // A call from the room: checked against the receiver's arity and types; a mismatch is
  // dropped with a log line.
  void Deliver(const std::string& name, const std::vector<NetValue>& args, const RpcInfo& info);

  NetworkRoom* room() const { return room_; }

 private:
  friend class NetworkRoom;
  struct Entry {
    std::vector<NetType> types;
    Receiver receiver;
    bool anyArgs = false;
  };
  NetworkRoom* room_ = nullptr;
  int32_t viewId_ = 0;
  int32_t owner_ = 0;
  std::vector<NetValue> data_;
  std::map<std::string, Entry, std::less<>> receivers_;
};

// A room: the views it made, and the calls between clients. Calls sent during frame n reach
// their views in frame n+1 (after Update), in the order sent, never inside the send.
class NetworkRoom {
 public:
  struct Call {
    int32_t viewId;
    std::string name;
    std::vector<NetValue> args;
    int32_t sender;
  };
  NetworkRoom();
  virtual ~NetworkRoom();
  NetworkRoom(const NetworkRoom&) = delete;
  NetworkRoom& operator=(const NetworkRoom&) = delete;

  // The room views send through: the one bound, else the running engine's offline room.
  static NetworkRoom& Current();
  static void Bind(NetworkRoom* room);

  int32_t localActorNumber() const { return localActor_; }
  void SetLocalActorNumber(int32_t actor) { localActor_ = actor; }

  // A new object from a template (or a plain object for an empty path) with a view owned by
  // this client; null for an unknown template.
  virtual GameObject* Instantiate(std::string_view templatePath, const base::Vector3& position,
                                  const base::Quaternion& rotation, std::vector<NetValue> data = {});
  // Gives an existing object a view of this room.
  NetworkView* AddView(GameObject* object, int32_t owner, std::vector<NetValue> data = {});
  // A view of the scene itself under an id every client gives it (owned by no client); null
  // when the id is taken by another object.
  NetworkView* AddSceneView(GameObject* object, int32_t viewId);
  virtual void Destroy(NetworkView* view);
  // The pool network-created objects come from; none: plain templates, destroyed when done.
  void SetPool(std::shared_ptr<NetworkObjectPool> pool) { pool_ = std::move(pool); }
  NetworkObjectPool* pool() const { return pool_.get(); }
  // The room creating an object on this client for the client `owner` (this one or another):
  // the view carries the owner and the data, and every component of the object that takes
  // part is told, in component order. Null for an unknown template.
  GameObject* InstantiateFor(int32_t owner, std::string_view templatePath, const base::Vector3& position,
                             const base::Quaternion& rotation, std::vector<NetValue> data = {});
  NetworkView* Find(int32_t viewId) const;
  std::vector<int32_t> ViewIds() const;

  virtual void Send(NetworkView& from, std::string name, std::vector<NetValue> args);
  // Hands out the calls due (the engine runs it once a frame).
  void Deliver();
  size_t Pending() const { return queue_.size(); }

 protected:
  void Enqueue(Call call);
  // The id of this client's next view; a room shared with others hands out ids that are
  // unique among them.
  virtual int32_t NextViewId() { return nextView_++; }
  // An object for `owner` under a view id the room already agreed on (another client's),
  // with its taking-part components told; null for an unknown template or a taken id.
  GameObject* InstantiateWithView(int32_t owner, int32_t viewId, std::string_view templatePath,
                                  const base::Vector3& position, const base::Quaternion& rotation,
                                  std::vector<NetValue> data);
  // Takes the view out of the room and the object back to the pool (or destroys it).
  void RemoveView(NetworkView* view);

 private:
  GameObject* MakeObject(std::string_view templatePath, const base::Vector3& position,
                         const base::Quaternion& rotation);
  NetworkView* Attach(GameObject* object, int32_t owner, int32_t viewId, std::vector<NetValue> data);

  std::shared_ptr<NetworkObjectPool> pool_;
  int32_t localActor_ = 1;
  int32_t nextView_ = 1001;
  std::map<int32_t, Ref<NetworkView>> views_;
  std::deque<std::pair<int64_t, Call>> queue_;
  std::shared_ptr<bool> alive_;
};

// The room of a game played alone: this client owns everything.
class OfflineRoom final : public NetworkRoom {};

// A room for tests: every send is recorded, and other clients' calls can be injected.
class ScriptedRoom final : public NetworkRoom {
 public:
  void Send(NetworkView& from, std::string name, std::vector<NetValue> args) override;
  // A call from another client, delivered on the next frame like any other.
  void Inject(int32_t viewId, std::string name, std::vector<NetValue> args, int32_t sender);
  const std::vector<Call>& sent() const { return sent_; }

 private:
  std::vector<Call> sent_;
};

}  // namespace engine
