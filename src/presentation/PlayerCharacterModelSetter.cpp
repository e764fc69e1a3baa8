/*
 * Resolves a costume key to template addresses, loads the templates and hangs the instances under
 * the hero's modelPos. LoadModel empties that point and requests the front address; its completion
 * goes on to the back model when the costume has one, and the caller's callback runs after the
 * last step. The loads share the generation_ counter: each start raises it, and a result that
 * arrives under an older number is dropped without its callback. Instances are made by Place,
 * which needs a hero with a model point, and a load without one ends with a null instance.
 */
#include "presentation/PlayerCharacterModelSetter.h"

#include <memory>
#include <optional>
#include <utility>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/skills/HeroStaticDataSet.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "hub/Core.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Tests only that the key is present; without balance rows every key counts as unknown, and the
// callers then fall back to the base costume.
bool HasCostumeRow(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return false;
  const auto& table = rows->Rows<MSP_Costume>();
  return table.find(key) != table.end();
}

// "Character/01_Heroes/Ghost" gives "Ghost"; a path without a slash comes back whole. The result
// names the placed object.
std::string LastSegment(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The animator may sit on a child of the instance, so its own object is tagged as well as the root
// that the callers tag.
void TagAnimatorObject(engine::GameObject* instance) {
  if (auto* animator = instance->GetComponentInChildren<engine::Animator>(true))
    animator->gameObject()->SetTag(PlayerCharacterModelSetter::PlayerTag);
}

// A registered template of the address, else the asset delivery's queued template load.
void DefaultSource(const std::string& address, double timeout,
                   std::function<void(std::optional<std::string>)> done) {
  if (engine::TemplateRegistry::Global().Contains(address)) {
    done(address);
    return;
  }
  if (MonsterStageLinks::assets) {
    MonsterStageLinks::assets->LoadTemplateQueuing(address, timeout, std::move(done));
    return;
  }
  // With no source at all the request fails at once instead of waiting for its timeout.
  done(std::nullopt);
}

}  // namespace

void PlayerCharacterModelSetter::Awake() { player = GetComponent<Player>(); }

// Refreshes the player field as it answers, which is why callers test Hero() first and then use
// player directly.
Player* PlayerCharacterModelSetter::Hero() {
  // The hero may join the object after the setter woke (the template adds it last).
  if (!player) player = GetComponent<Player>();
  return player.Get();
}

void PlayerCharacterModelSetter::DestroyModels() {
  if (!Hero() || !player->modelPos) return;
  engine::Transform* point = player->modelPos.Get();
  // Runs from the last child down, so the indices still to visit hold even if a destroyed child
  // leaves the list at once.
  for (int32_t i = point->childCount() - 1; i >= 0; --i) engine::Destroy(point->GetChild(i)->gameObject());
}

void PlayerCharacterModelSetter::LoadModel(const std::string& costumeKey,
                                           std::function<void(engine::GameObject*)> onLoaded) {
  // The old models go before the new template arrives, so the point is empty while the load runs
  // and stays empty if it fails.
  DestroyModels();
  // The resolved key, not the one passed in, goes on to the back model, so both views come from
  // the same costume.
  const std::string key = HasCostumeRow(costumeKey) ? costumeKey : HeroStaticDataSet::GetBaseCostume();
  CurrentTransformation = Data_Transformation(key);
  if (CurrentTransformation.AssetNameKey.empty()) {
    GameUtils::Error(
        base::Format("PlayerCharacterModelSetter LoadModel {0}: the costume has no model address", key));
    // Request is not reached on this path, so the counter is raised here; otherwise an earlier
    // load still under way would place its model after this one had reported failure.
    ++generation_;
    if (onLoaded) onLoaded(nullptr);
    return;
  }
  engine::Ref<PlayerCharacterModelSetter> self(this);
  Request(CurrentTransformation.AssetNameKey.front(), [self, key, onLoaded](engine::GameObject* instance) {
    if (!self) return;
    self->OnFront(instance, key, onLoaded);
  });
}

void PlayerCharacterModelSetter::OnFront(engine::GameObject* instance, const std::string& key,
                                         std::function<void(engine::GameObject*)> onLoaded) {
  if (instance) {
    instance->SetTag(PlayerTag);
    // An instance without a ModelActorLink stays under the point and is still reported to the
    // caller, but the hero's model references are left as they were.
    if (auto* model = instance->GetComponent<ModelActorLink>(); model && Hero()) {
      player->SetFrontModelActor(model);
      TagAnimatorObject(instance);
      instance->SetActive(true);
      player->SetModelActor(model);
    }
  }
  // CurrentTransformation still describes this load: the methods here that write it go on to raise
  // generation_, which would have dropped this completion. A failed front model does not stop the
  // back one from being tried.
  if (CurrentTransformation.HasBackward) {
    // The callback moves on with the back load, so for a costume with a back view the caller
    // receives the back instance, or null if that one failed, even when the front model stands.
    LoadModel_Back(key, std::move(onLoaded));
    return;
  }
  if (onLoaded) onLoaded(instance);
}

void PlayerCharacterModelSetter::LoadModel_Back(const std::string& costumeKey,
                                                std::function<void(engine::GameObject*)> onLoaded) {
  const std::string key = HasCostumeRow(costumeKey) ? costumeKey : HeroStaticDataSet::GetBaseCostume();
  CurrentTransformation = Data_Transformation(key);
  const auto& addresses = CurrentTransformation.AssetNameKey;
  // Addresses are ordered front, then back. A costume with a back view but a single address gives
  // index 1 against size 1 and fails below; a costume without a back view uses its first address
  // here.
  const size_t index = CurrentTransformation.HasBackward ? 1 : 0;
  if (addresses.size() <= index) {
    GameUtils::Error(
        base::Format("PlayerCharacterModelSetter LoadModel_Back {0}: the costume has no back model", key));
    ++generation_;
    if (onLoaded) onLoaded(nullptr);
    return;
  }
  engine::Ref<PlayerCharacterModelSetter> self(this);
  Request(addresses[index], [self, onLoaded](engine::GameObject* instance) {
    if (!self) return;
    self->OnBack(instance, onLoaded);
  });
}

void PlayerCharacterModelSetter::OnBack(engine::GameObject* instance,
                                        std::function<void(engine::GameObject*)> onLoaded) {
  if (instance) {
    instance->SetTag(PlayerTag);
    if (auto* model = instance->GetComponent<ModelActorLink>(); model && Hero()) {
      player->SetBackModelActor(model);
      TagAnimatorObject(instance);
      // The back model waits inactive, and SetModelActor is not called for it, so the hero's
      // current model does not change.
      instance->SetActive(false);
    }
  }
  if (onLoaded) onLoaded(instance);
}

// Looks only among registered templates, so there is no timeout. Models already under the point
// are not removed, and CurrentTransformation keeps describing the last costume.
void PlayerCharacterModelSetter::LoadTempModel(const std::string& name,
                                               std::function<void(ModelActorLink*)> onLoaded) {
  GameUtils::Log("PlayerCharacterModelSetter LoadAsyncCharacter " + name);
  engine::Ref<PlayerCharacterModelSetter> self(this);
  // Taking a new number also drops a costume load still under way, just as a later costume load
  // drops this one.
  const uint64_t generation = ++generation_;
  const std::string path = TempModelFolder + name;
  // Resource loads land on the next frame.
  auto wait = std::make_shared<engine::Subscription>();
  *wait = engine::Timer(0, [self, generation, path, name, onLoaded, wait] {
    // The shared pointer copied into the callback keeps the subscription alive after LoadTempModel
    // returns; it is released here once the callback has fired.
    wait->Dispose();
    if (!self || self->generation_ != generation) return;
    engine::GameObject* instance =
        engine::TemplateRegistry::Global().Contains(path) ? self->Place(path, name) : nullptr;
    ModelActorLink* model = nullptr;
    if (!instance) {
      GameUtils::Error("PlayerCharacterModelSetter LoadTempModel: no model " + path);
    } else {
      instance->SetTag(PlayerTag);
      model = instance->GetComponent<ModelActorLink>();
      if (model && self->Hero()) {
        TagAnimatorObject(instance);
        instance->SetActive(true);
        self->player->SetModelActor(model);
      }
    }
    if (onLoaded) onLoaded(model);
  });
}

void PlayerCharacterModelSetter::Request(const std::string& address,
                                         std::function<void(engine::GameObject*)> completion) {
  struct Pending {
    bool done = false;
    engine::Subscription timeout;
  };
  const uint64_t generation = ++generation_;
  auto pending = std::make_shared<Pending>();
  engine::Ref<PlayerCharacterModelSetter> self(this);
  // Both the timeout and the template source end in this function. The shared done flag lets the
  // first of them through and turns the other away, so a template that arrives after the timeout
  // is not placed.
  auto finish = [self, generation, pending, address, completion](std::optional<std::string> path) {
    if (pending->done) return;
    pending->done = true;
    pending->timeout.Dispose();
    // A newer load took over: this one's template is not placed and its completion not run.
    if (!self || self->generation_ != generation) return;
    engine::GameObject* instance = nullptr;
    // Place instantiates by path, so a path the registry does not know counts as a failed load
    // even when the source reported success.
    if (path && engine::TemplateRegistry::Global().Contains(*path)) {
      instance = self->Place(*path, LastSegment(*path));
    }
    if (!instance) {
      GameUtils::Error("PlayerCharacterModelSetter: the model " + address + " did not load");
    }
    if (completion) completion(instance);
  };
  // Set before the source is asked, so that finish has a timer to dispose of however quickly the
  // source answers. Unscaled time lets the limit run out even while the game is paused or slowed.
  pending->timeout = engine::Timer(
      LoadTimeout, [finish] { finish(std::nullopt); }, engine::TimeKind::Unscaled);
  // Loads complete on a later frame, in request order.
  auto start = std::make_shared<engine::Subscription>();
  *start = engine::Timer(0, [address, finish, start] {
    start->Dispose();
    // Read when the timer fires, not when the request is made, so a templateSource assigned in
    // between is the one used.
    const TemplateSource& source = templateSource ? templateSource : TemplateSource(DefaultSource);
    source(address, LoadTimeout, finish);
  });
}

engine::GameObject* PlayerCharacterModelSetter::Place(const std::string& path, const std::string& name) {
  if (!Hero() || !player->modelPos) return nullptr;
  engine::InstantiateOptions options;
  options.parent = player->modelPos.Get();
  options.name = name;
  engine::GameObject* instance = engine::Instantiate(path, options);
  if (!instance) return nullptr;
  // Set after parenting, as the values are local to the model point: the template's own root
  // offset, scale and rotation are overridden.
  instance->transform()->SetLocalPosition(base::Vector3());
  instance->transform()->SetLocalScale(base::Vector3(1, 1, 1));
  instance->transform()->SetLocalEulerAngles(base::Vector3());
  InGame::SetModelLayerRecursively(instance);
  return instance;
}

void PlayerCharacterModelSetter::Test_SkinChange() {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return;
  for (const auto& [key, row] : rows->Rows<MSP_Costume>()) {
    // The first row with the TestSkin index wins and null rows are skipped; when none matches, the
    // current model stays.
    if (!row || row->index != TestSkin) continue;
    engine::Ref<PlayerCharacterModelSetter> self(this);
    // The bar is refitted in the completion, because the new model is not there when LoadModel
    // returns.
    LoadModel(key, [self](engine::GameObject*) {
      if (self && self->player) self->player->SetHPSliderHeight();
    });
    return;
  }
}

// Without a hub or a current costume record the base costume's data is returned, so the caller
// gets a usable key either way.
Data_Transformation TransformationManager::GetBaseModel() {
  Core* hub = Core::Instance();
  RecordPtr<MSP_Costume> row = hub ? hub->GetCurrentCostumeData() : RecordPtr<MSP_Costume>();
  return Data_Transformation(row ? row->Key.str() : HeroStaticDataSet::GetBaseCostume());
}

}  // namespace halvane
