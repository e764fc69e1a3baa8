/*
 * Gives networked objects their identity in a room and carries named calls between them. Creation
 * makes an object, attaches a view under an id, then tells the object's NetworkInstantiated parts.
 * A call goes from the view to its room's queue, stamped with the frame, and a later Update tick
 * looks up the target view by id and lets it check the arguments before running the receiver. The
 * room's view map and each view's room pointer must change together.
 */
#include "engine/network/NetworkView.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"

namespace engine {

namespace {
// Returns a reference to the one shared pointer, so callers can assign through it; null makes
// Current fall back to the offline room.
NetworkRoom*& Bound() {
  static NetworkRoom* room = nullptr;
  return room;
}
}  // namespace

// The cast relies on NetType listing its values in the order of NetValue's alternatives: a float
// has index 1, which is NetType::Float. A change to one must be made in the other.
NetType TypeOf(const NetValue& v) { return static_cast<NetType>(v.index()); }

const char* NameOf(NetType t) {
  switch (t) {
    case NetType::Int:
      return "int";
    case NetType::Float:
      return "float";
    case NetType::Bool:
      return "bool";
    case NetType::Text:
      return "text";
    case NetType::Vector3:
      return "vector";
  }
  return "?";
}

// --- view

bool NetworkView::IsMine() const { return room_ && owner_ == room_->localActorNumber(); }

void NetworkView::RegisterRpc(std::string name, std::vector<NetType> types, Receiver receiver) {
  // Registering a name again replaces its earlier receiver.
  receivers_[std::move(name)] = {std::move(types), std::move(receiver)};
}

void NetworkView::RegisterAnyRpc(std::string name, Receiver receiver) {
  receivers_[std::move(name)] = {{}, std::move(receiver), true};
}

void NetworkView::SendRpc(std::string name, std::vector<NetValue> args) {
  if (!room_) {
    WriteLog(LogLevel::Warning, "RPC '" + name + "' sent on a view without a room");
    return;
  }
  room_->Send(*this, std::move(name), std::move(args));
}

void NetworkView::Deliver(const std::string& name, const std::vector<NetValue>& args, const RpcInfo& info) {
  auto it = receivers_.find(name);
  if (it == receivers_.end()) {
    WriteLog(LogLevel::Warning, "RPC '" + name + "' dropped: no receiver on view " + std::to_string(viewId_));
    return;
  }
  const auto& types = it->second.types;
  // Types must match exactly, with no conversion: for a receiver of (Int, Float), the arguments
  // (1, 2) pass the count but fail at index 1, because the second holds an int. With anyArgs set,
  // neither count nor types are looked at.
  bool fits = it->second.anyArgs || args.size() == types.size();
  for (size_t i = 0; fits && !it->second.anyArgs && i < args.size(); ++i) fits = TypeOf(args[i]) == types[i];
  if (!fits) {
    std::string got;
    for (const auto& a : args) got += std::string(got.empty() ? "" : ", ") + NameOf(TypeOf(a));
    WriteLog(LogLevel::Warning, "RPC '" + name + "' dropped: arguments (" + got + ") do not fit on view " +
                                    std::to_string(viewId_));
    return;
  }
  // A standard exception ends here, so the room goes on to the next queued call.
  try {
    if (it->second.receiver) it->second.receiver(args, info);
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, "Exception in RPC '" + name + "': " + e.what());
  }
}

// --- room

NetworkRoom::NetworkRoom() : alive_(std::make_shared<bool>(true)) {
  // The ticker can outlive the room. It tests this weak pointer before touching the captured room,
  // and alive_ expires when the room is destroyed.
  std::weak_ptr<bool> alive = alive_;
  Engine::Get().AddTicker(Engine::Phase::Update, [this, alive] {
    if (alive.expired()) return false;
    Deliver();
    return true;
  });
}

NetworkRoom::~NetworkRoom() {
  // Unbinds only itself, so destroying one room leaves another's binding in place.
  if (Bound() == this) Bound() = nullptr;
  for (auto& [id, view] : views_) {
    if (view) view->room_ = nullptr;
  }
}

NetworkRoom& NetworkRoom::Current() {
  if (NetworkRoom* room = Bound()) return *room;
  return Engine::Get().Service<OfflineRoom>();
}

void NetworkRoom::Bind(NetworkRoom* room) { Bound() = room; }

// Reuses a view the object already has, keeping its registered receivers. The map entry for viewId
// is overwritten, so callers given an id from outside check it with Find first.
NetworkView* NetworkRoom::Attach(GameObject* object, int32_t owner, int32_t viewId,
                                 std::vector<NetValue> data) {
  NetworkView* view = object->GetOrAddComponent<NetworkView>();
  if (view->room_) views_.erase(view->viewId_);
  view->room_ = this;
  view->viewId_ = viewId;
  view->owner_ = owner;
  view->data_ = std::move(data);
  views_[view->viewId_] = Ref<NetworkView>(view);
  return view;
}

NetworkView* NetworkRoom::AddView(GameObject* object, int32_t owner, std::vector<NetValue> data) {
  if (!object) return nullptr;
  return Attach(object, owner, NextViewId(), std::move(data));
}

NetworkView* NetworkRoom::AddSceneView(GameObject* object, int32_t viewId) {
  if (!object) return nullptr;
  // Attaching the same object again under its id is allowed, and an id whose view has been
  // destroyed counts as free.
  if (NetworkView* existing = Find(viewId); existing && existing->gameObject() != object) return nullptr;
  return Attach(object, 0, viewId, {});
}

GameObject* NetworkRoom::MakeObject(std::string_view templatePath, const base::Vector3& position,
                                    const base::Quaternion& rotation) {
  // An empty path bypasses the pool, so the callers activate an object only when there is a pool
  // and the path is not empty.
  if (templatePath.empty()) {
    GameObject* object = GameObject::Create("NetworkObject");
    object->transform()->SetPositionAndRotation(position, rotation);
    return object;
  }
  if (pool_) {
    // The pool places it; it comes inactive and is switched on once its view is there.
    return pool_->Instantiate(templatePath, position, rotation);
  }
  GameObject* object = engine::Instantiate(templatePath);
  if (object) object->transform()->SetPositionAndRotation(position, rotation);
  return object;
}

GameObject* NetworkRoom::Instantiate(std::string_view templatePath, const base::Vector3& position,
                                     const base::Quaternion& rotation, std::vector<NetValue> data) {
  GameObject* object = MakeObject(templatePath, position, rotation);
  if (!object) return nullptr;
  NetworkView* view = AddView(object, localActor_, std::move(data));
  // Activation follows AddView, so components that wake here already find the view's id, owner and
  // data.
  if (pool_ && !templatePath.empty()) object->SetActive(true);
  // The creating client's parts are told as every other client's are: a hero made here becomes
  // the controlled hero through the same hook that makes it another player's elsewhere.
  Ref<NetworkView> alive(view);
  // The check comes before each part is used, because an earlier part may have destroyed the
  // object and left the collected pointers stale. The room is compared too, since a pool may keep
  // a removed object alive.
  for (NetworkInstantiated* part : object->GetComponents<NetworkInstantiated>()) {
    if (!alive || alive->room() != this) break;  // a part refused the object and destroyed it
    part->OnPhotonInstantiate(RpcInfo{localActor_});
  }
  return alive && alive->room() == this ? object : nullptr;
}

void NetworkRoom::RemoveView(NetworkView* view) {
  // Makes a second removal, or one of another room's view, do nothing.
  if (!view || view->room_ != this) return;
  views_.erase(view->viewId_);
  view->room_ = nullptr;
  if (pool_)
    pool_->Destroy(view->gameObject());
  else
    engine::Destroy(view->gameObject());
}

void NetworkRoom::Destroy(NetworkView* view) { RemoveView(view); }

GameObject* NetworkRoom::InstantiateWithView(int32_t owner, int32_t viewId, std::string_view templatePath,
                                             const base::Vector3& position, const base::Quaternion& rotation,
                                             std::vector<NetValue> data) {
  // Checked before anything is made, so a taken id leaves no stray object behind.
  if (Find(viewId)) {
    WriteLog(LogLevel::Warning, "network object dropped: view " + std::to_string(viewId) + " exists");
    return nullptr;
  }
  GameObject* object = MakeObject(templatePath, position, rotation);
  if (!object) return nullptr;
  NetworkView* view = Attach(object, owner, viewId, std::move(data));
  if (pool_ && !templatePath.empty()) object->SetActive(true);
  Ref<NetworkView> alive(view);
  for (NetworkInstantiated* part : object->GetComponents<NetworkInstantiated>()) {
    if (!alive || alive->room() != this) break;  // a part refused the object and destroyed it
    part->OnPhotonInstantiate(RpcInfo{owner});
  }
  return alive && alive->room() == this ? object : nullptr;
}

GameObject* NetworkRoom::InstantiateFor(int32_t owner, std::string_view templatePath,
                                        const base::Vector3& position, const base::Quaternion& rotation,
                                        std::vector<NetValue> data) {
  return InstantiateWithView(owner, NextViewId(), templatePath, position, rotation, std::move(data));
}

NetworkView* NetworkRoom::Find(int32_t viewId) const {
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.Get();
}

std::vector<int32_t> NetworkRoom::ViewIds() const {
  std::vector<int32_t> ids;
  for (const auto& [id, view] : views_)
    if (view) ids.push_back(id);
  return ids;
}

void NetworkRoom::Enqueue(Call call) { queue_.emplace_back(Engine::Get().frameCount(), std::move(call)); }

void NetworkRoom::Send(NetworkView& from, std::string name, std::vector<NetValue> args) {
  Enqueue({from.viewID(), std::move(name), std::move(args), localActor_});
}

// Stamps never decrease along the queue, so looking at the front is enough: a call stamped 7 fails
// 7 < 7 in frame 7 and goes out in frame 8.
void NetworkRoom::Deliver() {
  const int64_t frame = Engine::Get().frameCount();
  // Calls sent while delivering wait for the next frame.
  while (!queue_.empty() && queue_.front().first < frame) {
    // Taken off the queue before it runs, so a receiver that sends more or reads Pending does not
    // see the current call there.
    Call call = std::move(queue_.front().second);
    queue_.pop_front();
    NetworkView* view = Find(call.viewId);
    if (!view) {
      WriteLog(LogLevel::Warning, "RPC '" + call.name + "' dropped: no view " + std::to_string(call.viewId));
      continue;
    }
    view->Deliver(call.name, call.args, RpcInfo{call.sender});
  }
}

void ScriptedRoom::Send(NetworkView& from, std::string name, std::vector<NetValue> args) {
  // Records copies first, because the next line moves name and args away.
  sent_.push_back({from.viewID(), name, args, localActorNumber()});
  NetworkRoom::Send(from, std::move(name), std::move(args));
}

void ScriptedRoom::Inject(int32_t viewId, std::string name, std::vector<NetValue> args, int32_t sender) {
  // Goes straight to the queue, so injected calls do not appear in sent().
  Enqueue({viewId, std::move(name), std::move(args), sender});
}

}  // namespace engine
