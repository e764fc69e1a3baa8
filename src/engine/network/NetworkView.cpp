#include "engine/network/NetworkView.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"

namespace engine {

namespace {
NetworkRoom*& Bound() {
  static NetworkRoom* room = nullptr;
  return room;
}
}  // namespace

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
  receivers_[std::move(name)] = {std::move(types), std::move(receiver)};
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
  bool fits = args.size() == types.size();
  for (size_t i = 0; fits && i < args.size(); ++i) fits = TypeOf(args[i]) == types[i];
  if (!fits) {
    std::string got;
    for (const auto& a : args) got += std::string(got.empty() ? "" : ", ") + NameOf(TypeOf(a));
    WriteLog(LogLevel::Warning, "RPC '" + name + "' dropped: arguments (" + got + ") do not fit on view " +
                                    std::to_string(viewId_));
    return;
  }
  try {
    if (it->second.receiver) it->second.receiver(args, info);
  } catch (const std::exception& e) {
    WriteLog(LogLevel::Error, "Exception in RPC '" + name + "': " + e.what());
  }
}

// --- room

NetworkRoom::NetworkRoom() : alive_(std::make_shared<bool>(true)) {
  std::weak_ptr<bool> alive = alive_;
  Engine::Get().AddTicker(Engine::Phase::Update, [this, alive] {
    if (alive.expired()) return false;
    Deliver();
    return true;
  });
}

NetworkRoom::~NetworkRoom() {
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

NetworkView* NetworkRoom::AddView(GameObject* object, int32_t owner, std::vector<NetValue> data) {
  if (!object) return nullptr;
  NetworkView* view = object->GetOrAddComponent<NetworkView>();
  if (view->room_) views_.erase(view->viewId_);
  view->room_ = this;
  view->viewId_ = nextView_++;
  view->owner_ = owner;
  view->data_ = std::move(data);
  views_[view->viewId_] = Ref<NetworkView>(view);
  return view;
}

GameObject* NetworkRoom::Instantiate(std::string_view templatePath, const base::Vector3& position,
                                     const base::Quaternion& rotation, std::vector<NetValue> data) {
  GameObject* object =
      templatePath.empty() ? GameObject::Create("NetworkObject") : engine::Instantiate(templatePath);
  if (!object) return nullptr;
  object->transform()->SetPositionAndRotation(position, rotation);
  AddView(object, localActor_, std::move(data));
  return object;
}

void NetworkRoom::Destroy(NetworkView* view) {
  if (!view || view->room_ != this) return;
  views_.erase(view->viewId_);
  view->room_ = nullptr;
  engine::Destroy(view->gameObject());
}

GameObject* NetworkRoom::InstantiateFor(int32_t owner, std::string_view templatePath,
                                        const base::Vector3& position, const base::Quaternion& rotation,
                                        std::vector<NetValue> data) {
  GameObject* object =
      templatePath.empty() ? GameObject::Create("NetworkObject") : engine::Instantiate(templatePath);
  if (!object) return nullptr;
  object->transform()->SetPositionAndRotation(position, rotation);
  NetworkView* view = AddView(object, owner, std::move(data));
  Ref<NetworkView> alive(view);
  for (NetworkInstantiated* part : object->GetComponents<NetworkInstantiated>()) {
    if (!alive || alive->room() != this) break;  // a part refused the object and destroyed it
    part->OnPhotonInstantiate(RpcInfo{owner});
  }
  return alive && alive->room() == this ? object : nullptr;
}

NetworkView* NetworkRoom::Find(int32_t viewId) const {
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.Get();
}

void NetworkRoom::Enqueue(Call call) { queue_.emplace_back(Engine::Get().frameCount(), std::move(call)); }

void NetworkRoom::Send(NetworkView& from, std::string name, std::vector<NetValue> args) {
  Enqueue({from.viewID(), std::move(name), std::move(args), localActor_});
}

void NetworkRoom::Deliver() {
  const int64_t frame = Engine::Get().frameCount();
  // Calls sent while delivering wait for the next frame.
  while (!queue_.empty() && queue_.front().first < frame) {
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
  sent_.push_back({from.viewID(), name, args, localActorNumber()});
  NetworkRoom::Send(from, std::move(name), std::move(args));
}

void ScriptedRoom::Inject(int32_t viewId, std::string name, std::vector<NetValue> args, int32_t sender) {
  Enqueue({viewId, std::move(name), std::move(args), sender});
}

}  // namespace engine
