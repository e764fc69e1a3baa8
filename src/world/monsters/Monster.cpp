/*
 * Turns a pooled object into a running monster and prepares its numbers, health bar, model and AI
 * start. The parameter forms of Init parse the spawn text and lead to Init by key, which resets
 * the last life, builds the data, takes the controllers and waits for the model. OnModelLoaded
 * then finishes the set-up. The set-ups share generation_: each start or failure raises it, and a
 * coroutine that wakes to a different number gives up. The AI starts on the second call of
 * TryStartAI. Init_ModelOnly is a shorter path for previews, without controllers, bar or AI.
 */
#include "world/monsters/Monster.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/stats/CoreStats.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/GameBaseSchemas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/fsm/StateMachine.h"
#include "engine/network/NetworkView.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterManager.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/monsters/NavigationController.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

namespace {

using StageType = GameDefine::StageType;
using Grade = GameDefine::MonsterGrade;
using Parameter = ZF_TilerProperty_Parameter;

constexpr const char* MonsterTag = "Monster";
constexpr const char* DemoHPRateKey = "Game_Base_DemoMap_HP_Rate";

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The whole text as an integer; none for anything else ("3.5", "", "3a").
std::optional<int32_t> ReadInt(std::string_view text) {
  text = Trim(text);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character it cannot use, so the end position is
  // checked too: "3a" reads as 3 but ends before the "a". A number too large for 32 bits comes
  // back as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> ReadFloat(std::string_view text) {
  text = Trim(text);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan" as floats, so a finite value has to be asked for
  // separately.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The result points into the map and is good as long as the entry lives. A key with empty text is
// found, which is not the same as an absent key: the first fails number parsing, the second takes
// the default.
const std::string* Find(const MonsterTileParameters& parameters, Parameter key) {
  const auto it = parameters.find(key);
  return it == parameters.end() ? nullptr : &it->second;
}

StageType CurrentStageType() { return MonsterStageLinks::RunningStageType(); }

// A size of 0 would make the monster vanish; it is read as 0.1.
float CheckedSize(const MonsterDataSet& data) {
  if (data.size3DForGame != 0) return data.size3DForGame;
  if (AppSwitch::IsLog())
    GameUtils::Error(data.key + " : 오류가 날 수 있는 값. size3DForGame 컬럼 체크 필요.");
  return 0.1f;
}

// The data marks a missing name either by empty text or by "0".
bool IsUnset(const std::string& text) { return text.empty() || text == "0"; }

// Ranges are compared squared.
float GetRangeSquared(float value) { return value * value; }

}  // namespace

Monster::Monster() { actorType = GameDefine::AiActorType::Monster; }
Monster::~Monster() = default;

void Monster::Awake() {
  engine::GameObject* object = gameObject();
  photonView = object->GetComponent<engine::NetworkView>();
  FindTrailmend();
  engine::Transform* root = transform();
  if (!modelPos) modelPos = root->Find("modelPos");
  if (!rotationPos) rotationPos = root->Find("RotatePos");
  // FirePos is looked up below rotationPos, so rotationPos has to be found first. Positions that
  // are already set are kept.
  if (rotationPos && !_firePos) SetFirePos(rotationPos->Find("FirePos"));
  if (!effectPos) effectPos = root->Find("EffectPos");
  if (!deadBody) deadBody = root->Find("deadBody");
}

// Text for the error messages. Without stage data the level part is empty and the stage type
// stands alone.
std::string Monster::StageText() const {
  std::string level;
  if (MonsterStageLinks::stage) {
    if (auto data = MonsterStageLinks::stage->RunningStageData()) level = data->stageLevel.str();
  }
  return base::Format("{0} {1}", EnumToString(CurrentStageType()), level);
}

// ---- the parameter forms --------------------------------------------------------------------

std::optional<Monster::RoamValues> Monster::ParseRoam(const std::string& text) {
  // Brackets and blanks are dropped before splitting, so "[1, 2.5, 3]" becomes "1,2.5,3" and
  // yields start 1, period 2.5 and added speed 3.
  std::string bare;
  for (char c : text) {
    if (c != '[' && c != ']' && c != ' ' && c != '\t') bare += c;
  }
  std::vector<float> values;
  size_t start = 0;
  // The "<=" lets the loop look at an empty last piece. "1,2," therefore fails on the piece after
  // the last comma, and so does an empty text.
  while (start <= bare.size()) {
    const size_t comma = bare.find(',', start);
    const size_t end = comma == std::string::npos ? bare.size() : comma;
    const std::optional<float> value = ReadFloat(std::string_view(bare).substr(start, end - start));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() != 3) return std::nullopt;
  // The added speed is a whole number: the fraction is dropped toward zero.
  const float added = std::clamp(values[2], -2147483520.0f, 2147483520.0f);
  // 2147483520 is the largest float below 2^31, so after the clamp the cast to a 32-bit integer
  // cannot overflow.
  return RoamValues{values[0], values[1], static_cast<int32_t>(added)};
}

engine::Task<bool> Monster::Init(MonsterTileParameters parameters, std::function<void()> onComplete) {
  const std::string* keyText = Find(parameters, Parameter::MobSpawn_ID);
  // An absent ID falls back to the default key, an absent level to 1 and an absent attack type to
  // None. Text that is present but not an integer gives up the whole set-up instead of taking the
  // default.
  std::string key = keyText ? *keyText : std::string(DefaultKey);
  int32_t monsterLevel = 1;
  if (const std::string* text = Find(parameters, Parameter::MobSpawn_LV)) {
    const std::optional<int32_t> value = ReadInt(*text);
    if (!value) {
      FailSetUp(
          base::Format("Monster Init: level '{0}' of {1} is not an integer ({2})", *text, key, StageText()));
      co_return false;
    }
    monsterLevel = *value;
  }
  MonsterAttackType attackType = MonsterAttackType::None;
  if (const std::string* text = Find(parameters, Parameter::MobSpawn_AtkType)) {
    const std::optional<int32_t> value = ReadInt(*text);
    if (!value) {
      FailSetUp(base::Format("Monster Init: attack type '{0}' of {1} is not an integer ({2})", *text, key,
                             StageText()));
      co_return false;
    }
    attackType = static_cast<MonsterAttackType>(*value);
  }
  monsterAttackType = attackType;
  // InitFromParameters holds the parameters by reference. Awaiting it here keeps this coroutine's
  // frame, and the map in it, alive until it is done.
  co_return co_await InitFromParameters(std::move(key), monsterLevel, parameters, std::move(onComplete));
}

engine::Task<bool> Monster::Init(MonsterSpawnerStat stat, MonsterTileParameters parameters,
                                 std::function<void()> onComplete) {
  // A spawner's monster takes its key and level from the stat and always attacks first, so the ID,
  // level and attack type among the parameters are not read on this path.
  monsterAttackType = MonsterAttackType::AttackFirst;
  co_return co_await InitFromParameters(std::move(stat.key), stat.level, parameters, std::move(onComplete));
}

engine::Task<bool> Monster::InitFromParameters(std::string key, int32_t monsterLevel,
                                               const MonsterTileParameters& parameters,
                                               std::function<void()> onComplete) {
  // A missing index is reported with the stage level and floor but does not stop the set-up,
  // whereas a malformed roaming text does.
  if (const std::string* index = Find(parameters, Parameter::UniqueMonsterIndex)) {
    UniqueMonsterIndex = *index;
  } else {
    std::string stageLevel;
    int32_t floor = 0;
    if (MonsterStageLinks::stage) {
      if (auto data = MonsterStageLinks::stage->RunningStageData()) {
        stageLevel = data->stageLevel.str();
        floor = data->floorLevel;
      }
    }
    GameUtils::Error(base::Format("UniqueMonsterIndex가 없습니다!! {0} - {1}층", stageLevel, floor));
  }
  if (const std::string* roam = Find(parameters, Parameter::MobSpawn_FreeMove)) {
    const std::optional<RoamValues> values = ParseRoam(*roam);
    if (!values) {
      FailSetUp(base::Format("Monster Init: free roaming '{0}' of {1} is not three numbers ({2})", *roam, key,
                             StageText()));
      co_return false;
    }
    roamStartPeriod = values->start;
    roamPeriod = values->period;
    roamAddSpeed = values->addSpeed;
  }
  co_return co_await Init(std::move(key), monsterLevel, std::move(onComplete));
}

// ---- full set-up ------------------------------------------------------------------------------

void Monster::ResetForInit(int32_t monsterLevel) {
  IsInitialized = false;
  CanAppliedForce = false;
  isInvincible = false;
  // Drops an AI start still waiting from the last life. Left in place, it would count as the first
  // half of the gate in TryStartAI, and the next call would start the AI too early.
  InitializeComplete = nullptr;
  // A pooled object's last life must not lend this one its skill.
  prioritySkill = nullptr;
  patternSkillIndex = 0;
  if (aiAgent) aiAgent->SetEnabled(false);
  Initialization();
  actorType = GameDefine::AiActorType::Monster;
  level = monsterLevel;
}

void Monster::DestroyFallbackModel() {
  if (_fallBackModel) engine::DestroyImmediate(_fallBackModel->gameObject());
  _fallBackModel = nullptr;
  _isFallBack = false;
}

void Monster::FailSetUp(const std::string& why) {
  GameUtils::Error(why);
  GameUtils::Error(base::Format("Monster {0}: set-up given up; the monster returns to the pool", Key));
  // Makes a coroutine of this set-up that is still waiting find a different number when it wakes,
  // so it stops and does not finish a monster that was given up.
  ++generation_;
  IsInitialized = false;
  // With the callbacks cleared, neither the caller's completion nor a waiting AI start can run for
  // the failed set-up.
  InitializeComplete = nullptr;
  ModelLoadComplete = nullptr;
  onComplete_ = nullptr;
  if (aiAgent) aiAgent->SetEnabled(false);
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->RemoveActorFromStage(*this);
  // Leaving the stage and going back to the pool run code outside this method, so whether the
  // monster still exists is asked again before the failure is reported.
  engine::Ref<Monster> self(this);
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  // Only an object the pool handed out can go back to it; any other is just switched off.
  if (pools && pools->IsSpawned(transform())) {
    pools->Despawn(transform());
  } else {
    gameObject()->SetActive(false);
  }
  if (self && InitializeFailed) {
    // The handler is called through a copy, so it may replace or clear InitializeFailed without
    // destroying the function that is running.
    auto report = InitializeFailed;
    report(*this);
  }
}

engine::Task<void> Monster::LoadFallbackModel(uint64_t generation, std::string name) {
  engine::Ref<Monster> self(this);
  co_await engine::NextFrame();
  if (!self || generation_ != generation) co_return;
  // A name containing "Boss" anywhere is looked up in the boss folder, any other in the ordinary
  // one. Failures further down leave the monster without a fallback model but do not stop its
  // set-up.
  const std::string folder = name.find("Boss") != std::string::npos ? BossModelFolder : ModelFolder;
  const std::string path = folder + name;
  if (!engine::TemplateRegistry::Global().Contains(path)) {
    GameUtils::Error(base::Format("Monster {0}: the fallback model {1} is missing", Key, path));
    co_return;
  }
  engine::GameObject* model = InstantiateModel(path, name);
  if (!model) co_return;
  model->SetTag(MonsterTag);
  if (auto* animator = model->GetComponentInChildren<engine::Animator>(true))
    animator->gameObject()->SetTag(MonsterTag);
  model->SetActive(false);
  _fallBackModel = model->GetComponent<ModelActorLink>();
  if (!_fallBackModel) {
    GameUtils::Error(base::Format("Monster {0}: the fallback model {1} has no model component", Key, path));
    engine::DestroyImmediate(model);
  }
}

engine::Task<bool> Monster::Init(std::string key, int32_t monsterLevel, std::function<void()> onComplete) {
  engine::Ref<Monster> self(this);
  // Each set-up owns a number. If a first Init waits with 4 and a second one takes 5, the first
  // sees the difference after its await and returns false without touching the newer set-up.
  const uint64_t generation = ++generation_;
  Key = key;
  // 1. Whatever the last life left.
  ResetForInit(monsterLevel);
  // 2. The data at the level.
  MonsterData = std::make_shared<MonsterDataSet>(key, monsterLevel);
  // Nothing below can work without the monster's row, so this is checked before status, grade or
  // prefab are read.
  if (!MonsterData->MSP_Monster) {
    FailSetUp(base::Format("Monster Init: no monster row {0} ({1})", key, StageText()));
    co_return false;
  }
  // 3. and 4. The fallback model of the fallback gimmick, kept inactive.
  DestroyFallbackModel();
  _tempModel = nullptr;
  _hitCnt = 0;
  if (MonsterData->gimmickType == GameDefine::MonsterGimmickType::Dead_FallbackToOtherModel &&
      MonsterData->gimmickValues && !MonsterData->gimmickValues->empty() &&
      !IsUnset(MonsterData->gimmickValues->front().str())) {
    co_await LoadFallbackModel(generation, MonsterData->gimmickValues->front().str());
    // Waiting for the fallback model takes at least a frame, in which the monster may be destroyed
    // or set up anew.
    if (!self || generation_ != generation) co_return false;
  }
  // 5. The status at the running stage's difficulty (the own level outside a stage).
  std::shared_ptr<StageDataSet> stage =
      MonsterStageLinks::stage ? MonsterStageLinks::stage->RunningStageData() : nullptr;
  if (stage) {
    MonsterData->SetStatusData(static_cast<int32_t>(stage->difficultyType), *stage);
  } else {
    MonsterData->SetStatusData();
  }
  // 6. Identity.
  monsterGrade = MonsterData->MonsterGrade;
  modelName = MonsterData->prefab;
  gameObject()->SetName(base::Format("{0}:{1}", modelName, level));
  currentDimentionType = MonsterData->Is3DObject ? DimensionType::Three : DimensionType::Two;
  ElementalType = MonsterData->elemental;
  // 7. The normal attack.
  normalAttack = nullptr;
  if (IBalanceRows* rows = StageDataLinks::Instance().Balance()) {
    const auto& skills = rows->Rows<MSP_Monster_Skill>();
    if (auto it = skills.find(MonsterData->skillData.normalAttack); it != skills.end() && it->second)
      normalAttack = std::make_shared<Data_MonsterSkill>(*it->second);
  }
  // 8. and 9. The controllers.
  TakeControllers();
  if (monsterSkillController) monsterSkillController->Init(this, false);
  target = nullptr;
  SizeOfSkill = MonsterData->sizeOfSkill;
  // 10. The stage-info bar.
  if (MonsterStageLinks::hud) {
    // In the endless tower each monster is announced as Normal, whatever its real grade. The grade
    // stored on the monster does not change.
    const Grade reported = CurrentStageType() == StageType::EndlessTower ? Grade::Normal : monsterGrade;
    MonsterStageLinks::hud->OnOffAdventInfo(reported, *MonsterData);
  }
  // 11. The HP bar by grade.
  TakeHPSlider();
  // 12. Status, old model, first skill.
  if (deadBody) deadBody->gameObject()->SetActive(false);
  // Runs after the bar and the normal attack are in place, since it fills the gauge and reads the
  // attack's cool time.
  InitStatus(false);
  DestroyModelChildren();
  UpdatePrioritySkill();
  // 13. The model.
  onComplete_ = std::move(onComplete);
  // Set before the load begins, so AddModelLoadCompleteAction can add to it while the model is on
  // its way. It captures a reference that can be tested, not a bare this.
  ModelLoadComplete = [self](engine::GameObject* model) {
    if (self) self->OnModelLoaded(model);
  };
  engine::GameObject* model = co_await LoadModel(generation);
  if (!self || generation_ != generation) {
    // The model belongs to a set-up that has been replaced. Nobody else would take it, so it is
    // destroyed here.
    if (model) engine::DestroyImmediate(model);
    co_return false;
  }
  if (!model) {
    FailSetUp(
        base::Format("Monster Init: the model {0} of {1} did not load ({2})", modelName, key, StageText()));
    co_return false;
  }
  // Called through a copy, since what runs inside may start another set-up that assigns
  // ModelLoadComplete anew.
  if (auto loaded = ModelLoadComplete) loaded(model);
  // The completion callback may have despawned the monster or set it up again, so success is
  // judged only now.
  co_return self&& generation_ == generation&& IsInitialized;
}

// Each controller is kept twice, under its own type for monster code and under the general field
// for shared actor code. monsterGrade must be known by now, because it decides about collisions
// with other agents.
void Monster::TakeControllers() {
  engine::GameObject* object = gameObject();
  monsterSkillController = object->GetComponent<MonsterSkillController>();
  skillController = monsterSkillController.Get();
  monsterShotController = object->GetComponent<MonsterShotController>();
  if (monsterShotController) {
    monsterShotController->Init_OnComplete();
    shotController = monsterShotController.Get();
  }
  monsterAnimation = object->GetComponent<MonsterModelAnimationController>();
  animationController = monsterAnimation.Get();
  if (monsterAnimation) monsterAnimation->SetParameters_Die(false);
  monsterNavigation = object->GetComponent<monsters::NavigationController>();
  navigationController = monsterNavigation.Get();
  if (monsterNavigation) {
    monsterNavigation->SetDestinationHear();
    // A raid boss walks through the other agents.
    monsterNavigation->Init_CollidesWith(monsterGrade != Grade::RaidBoss);
  }
}

// The bar comes from one of three places. Rare, MiddleBoss, Boss and RaidBoss ask the HUD for
// theirs; Champion and the remaining grades spawn one from the pool; and a grade that is neither a
// HUD grade nor Champion first tries to keep the bar of its last life. When none is found the
// monster runs without a bar, which is why the bar is tested before use elsewhere.
void Monster::TakeHPSlider() {
  HPSliderLink* bar = nullptr;
  const bool hudGrade = monsterGrade == Grade::Rare || monsterGrade == Grade::MiddleBoss ||
                        monsterGrade == Grade::Boss || monsterGrade == Grade::RaidBoss;
  // A bar left from an earlier life of a pooled monster is used again.
  if (hpSlider && !hpSlider->IsMain() && !hudGrade && monsterGrade != Grade::Champion) bar = hpSlider.Get();
  if (!bar) {
    if (hpSlider && !hpSlider->IsMain()) {
      Core* hub = Core::Instance();
      InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
      if (pools && pools->IsSpawned(hpSlider->transform())) {
        // The old bar is taken off the monster before it goes back, so the pool does not receive
        // an object that still hangs under this one.
        hpSlider->transform()->SetParent(nullptr);
        pools->Despawn(hpSlider->transform());
      }
    }
    hpSlider = nullptr;
    if (hudGrade) {
      if (MonsterStageLinks::hud) bar = MonsterStageLinks::hud->GetHPSlider(monsterGrade);
    } else if (Core* hub = Core::Instance(); hub && hub->inGamePools) {
      const char* name = monsterGrade == Grade::Champion ? "HPSlider_MonsterChampion" : "HPSlider_Monster";
      if (engine::Transform* spawned = hub->inGamePools->Spawn(name, true, nullptr))
        bar = spawned->gameObject()->GetComponent<HPSliderLink>();
    }
  }
  hpSlider = bar;
  if (!bar) return;
  // A main bar belongs to the HUD and is only switched on there. Any other bar becomes a child of
  // the monster and moves with it.
  if (bar->IsMain()) {
    if (MonsterStageLinks::hud) MonsterStageLinks::hud->SetMainSliderOnOff(bar, true);
    GameUtils::Log("UI_Top_GameInfo Init HPSLider 보스몹 열기");
  } else {
    bar->SetFollowTargetEnabled(false);
    bar->transform()->SetLocalScale(monsterGrade == Grade::RaidBoss ? HPSliderLink::scale_RaidBoss
                                                                    : HPSliderLink::scale);
    bar->transform()->SetParent(transform(), false);
    if (MonsterStageLinks::stage) MonsterStageLinks::stage->SetObjectLayer(bar->gameObject());
    // Stays hidden until the model has arrived and the height of the head is known; OnModelLoaded
    // then shows it for the higher grades.
    bar->SetHPBar(false, false);
  }
  bar->SetGauge_MonsterType(this);
  bar->UpdateGauge(1, 1);
  bar->SetNameKey(Key);
}

void Monster::DestroyModelChildren() {
  if (!modelPos) return;
  // Counts down because DestroyImmediate takes the child out of the list at once, which would
  // shift the indices still to come when counting up.
  for (int32_t i = modelPos->childCount() - 1; i >= 0; --i) {
    engine::GameObject* child = modelPos->GetChild(i)->gameObject();
    // The fallback model of this life stays under the model position.
    if (_fallBackModel && child == _fallBackModel->gameObject()) continue;
    engine::DestroyImmediate(child);
  }
  // These fields referred to the model just destroyed, and BindModel fills them again for the next
  // one.
  ModelActor = nullptr;
  CurrentModelActor = nullptr;
  modelAnimator = nullptr;
  // The destroyed model's sprites are no part to tint any more.
  modelSprites().clear();
  shadowSprites = nullptr;
}

// ---- the model ------------------------------------------------------------------------------

engine::GameObject* Monster::InstantiateModel(const std::string& path, const std::string& name) {
  engine::Transform* parent = modelPos ? modelPos.Get() : transform();
  engine::InstantiateOptions options;
  options.parent = parent;
  options.name = name;
  engine::GameObject* model = engine::Instantiate(path, options);
  if (!model) return nullptr;
  // The model starts at unit scale, at its parent's origin and unrotated, so the size on screen is
  // decided by the monster's own scale.
  model->transform()->SetLocalScale(base::Vector3(1, 1, 1));
  model->transform()->SetLocalPosition(base::Vector3());
  model->transform()->SetLocalRotation(base::Quaternion::identity());
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->SetModelLayer(model);
  return model;
}

engine::Task<engine::GameObject*> Monster::LoadModel(uint64_t generation) {
  engine::Ref<Monster> self(this);
  // Bundle key and name are copied before the first await, because another set-up may replace
  // MonsterData and modelName while this one waits.
  const std::string bundleKey = MonsterData ? MonsterData->assetBundleKey : std::string();
  const std::string name = modelName;
  if (IsUnset(bundleKey)) {
    // The resource load completes on the next frame.
    co_await engine::NextFrame();
    if (!self || generation_ != generation) co_return nullptr;
    const std::string path = ModelFolder + name;
    if (!engine::TemplateRegistry::Global().Contains(path)) {
      GameUtils::Error(base::Format("Monster {0}: no model template {1}", Key, path));
      co_return nullptr;
    }
    co_return InstantiateModel(path, name);
  }
  // A log build on the test server tries the resources first.
  if (AppSwitch::IsLog() && AppSwitch::UseServer() == AppSwitch::UseServerType::Test) {
    const std::string path = ModelFolder + bundleKey;
    if (engine::TemplateRegistry::Global().Contains(path)) {
      co_await engine::NextFrame();
      if (!self || generation_ != generation) co_return nullptr;
      co_return InstantiateModel(path, bundleKey);
    }
  }
  if (!MonsterStageLinks::assets) {
    GameUtils::Error(base::Format("Monster {0}: no asset delivery for the model bundle {1}", Key, bundleKey));
    co_return nullptr;
  }
  // Turns the delivery's callback into something to await. The shared pointer keeps it alive for a
  // callback that arrives after this coroutine is gone.
  auto loaded = std::make_shared<engine::TaskCompletionSource<std::optional<std::string>>>();
  MonsterStageLinks::assets->LoadTemplateQueuing(
      bundleKey, BundleTimeout,
      [loaded](std::optional<std::string> path) { loaded->TrySetResult(std::move(path)); });
  const std::optional<std::string> path = co_await loaded->GetTask();
  if (!self || generation_ != generation) co_return nullptr;
  if (!path) {
    GameUtils::Error(base::Format("Monster {0}: the model bundle {1} did not load", Key, bundleKey));
    co_return nullptr;
  }
  // The object is named after the last part of the path: "a/b/Wolf" gives "Wolf", and a path
  // without a slash is used whole.
  const size_t slash = path->rfind('/');
  co_return InstantiateModel(*path, slash == std::string::npos ? *path : path->substr(slash + 1));
}

// Chains the action behind whatever is already set, so the model is bound before the action runs.
// Init assigns the callback anew, so an action for a full set-up has to be added after that, while
// the model is still loading.
void Monster::AddModelLoadCompleteAction(std::function<void()> action) {
  auto previous = std::move(ModelLoadComplete);
  ModelLoadComplete = [previous, action](engine::GameObject* model) {
    if (previous) previous(model);
    if (action) action();
  };
}

void Monster::BindModel(ModelActorLink* model) {
  ModelActor = model;
  CurrentModelActor = model;
  engine::Animator* animator = model->gameObject()->GetComponentInChildren<engine::Animator>(true);
  if (animator) animator->gameObject()->SetTag(MonsterTag);
  modelAnimator = animator;
  if (monsterAnimation) monsterAnimation->Init(animator);
  model->Init(this);
  // The parts may be the model component itself or a second component on the same object, so both
  // are tried. Without monster data they get an empty list.
  if (auto* parts = dynamic_cast<MonsterModelPartsLink*>(model)) {
    parts->Init_ModelParts(MonsterData ? MonsterData->ModelPartsList : std::vector<Json_ModelParts>{});
  } else if (auto* other = model->gameObject()->GetComponent<MonsterModelPartsLink>()) {
    other->Init_ModelParts(MonsterData ? MonsterData->ModelPartsList : std::vector<Json_ModelParts>{});
  }
  collider = model->collider;
  suppleCollider = model->heightCollider;
  isTargeted = model->targetedPos;
  SetAimed(false, nullptr);
  // A three-dimensional model takes over the direction the monster already faces, which matters
  // when the model is changed in mid-life.
  if (Check3D() && rotationPos) model->transform()->SetRotation(rotationPos->rotation());
}

float Monster::ModelSize() const { return MonsterData ? CheckedSize(*MonsterData) : 1.0f; }

void Monster::PlaceHPSlider() {
  if (!hpSlider || hpSlider->IsMain()) return;
  // Guards the divisions below against a scale of zero.
  const float scaleX = transform()->localScale().x == 0 ? 1 : transform()->localScale().x;
  const base::Vector3 offset = MonsterStageLinks::HPSliderOffset(monsterGrade);
  hpSlider->offsetWithoutHeight = offset / scaleX;
  const base::Vector3 head = GetHead();
  // The bar is a child of the monster, so its offset is divided by the monster's scale. With a
  // head at height 3, an offset of 1 and a scale of 2, the local height is (3 + 1) / 2 = 2.
  // Sideways the bar stays centred.
  const base::Vector3 at = base::Vector3(0, head.y + offset.y, head.z + offset.z) / scaleX;
  hpSlider->offset = at;
  hpSlider->transform()->SetLocalPosition(at);
  // The bar takes the camera's rotation so that it faces the player however the monster is turned.
  if (MonsterStageLinks::stage)
    hpSlider->transform()->SetRotation(MonsterStageLinks::stage->PlayerCameraRotation());
}

void Monster::OnModelLoaded(engine::GameObject* model) {
  if (!model) return;
  // 1. The model becomes the monster's.
  model->SetTag(MonsterTag);
  if (auto* actorModel = model->GetComponent<ModelActorLink>()) BindModel(actorModel);
  // 2. Scale; a world-space bar keeps its own size.
  transform()->SetLocalScale(base::Vector3(1, 1, 1) * (MonsterStageLinks::BaseScale() * ModelSize()));
  const float scaleX = transform()->localScale().x == 0 ? 1 : transform()->localScale().x;
  if (hpSlider && !hpSlider->IsMain()) {
    const base::Vector3 standard =
        monsterGrade == Grade::RaidBoss ? HPSliderLink::scale_RaidBoss : HPSliderLink::scale;
    // Dividing by the monster's scale cancels what the bar inherits: a standard scale of 1 under a
    // monster of scale 2 becomes 0.5, which shows as 1 again.
    hpSlider->transform()->SetLocalScale(standard / scaleX);
  }
  // 3. First facing.
  if (Check3D()) {
    // On a control stage a three-dimensional monster first faces (0, 0, -1), on other stages (-1,
    // 0, 0).
    const bool control = StageDataUtils::CheckControlStage(CurrentStageType());
    Rotate(control ? base::Vector3(0, 0, -1) : base::Vector3(-1, 0, 0), true, nullptr);
  } else {
    Rotate(transform()->position(), true, nullptr);
  }
  // 4. and 5. The bar over the head, shown for every grade above Normal.
  PlaceHPSlider();
  // Normal monsters keep their bar hidden at this point; UpdateUI shows it for any grade.
  if (hpSlider && monsterGrade != Grade::Normal) hpSlider->SetHPBar(true, false);
  BasePosition = transform()->position();
  // 6. Up and running.
  IsInitialized = true;
  engine::Ref<Monster> self(this);
  // The callback sees a monster already marked as initialized. It may also destroy the monster, so
  // self is tested before anything else is touched.
  if (auto done = std::move(onComplete_)) done();
  if (!self) return;
  Init_EffectsTransform();
  StartSpeech();
  TryStartAI();
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->RefreshActorEnemyLists();
}

// Swaps the model of a monster that is already running. Binding, scale and facing are done again,
// while status, base position and the AI gate stay as they are.
void Monster::ChangeModelActor(ModelActorLink* model) {
  if (!model) return;
  BindModel(model);
  transform()->SetLocalScale(base::Vector3(1, 1, 1) * (MonsterStageLinks::BaseScale() * ModelSize()));
  const float scaleX = transform()->localScale().x == 0 ? 1 : transform()->localScale().x;
  if (hpSlider && !hpSlider->IsMain()) {
    const base::Vector3 standard =
        monsterGrade == Grade::RaidBoss ? HPSliderLink::scale_RaidBoss : HPSliderLink::scale;
    hpSlider->transform()->SetLocalScale(standard / scaleX);
  }
  if (Check3D()) {
    Rotate(base::Vector3(0, 0, -1), true, nullptr);
  } else {
    Rotate(transform()->position(), true, nullptr);
  }
}

// ---- preview ----------------------------------------------------------------------------------

engine::Task<bool> Monster::Init_ModelOnly(std::string key, int32_t monsterLevel, std::function<void()> extra,
                                           float maxScale) {
  engine::Ref<Monster> self(this);
  // Shares the counter with the full set-up, so a preview also cancels an Init that is still
  // waiting, and the other way round.
  const uint64_t generation = ++generation_;
  actorType = GameDefine::AiActorType::Monster;
  level = monsterLevel;
  MonsterData = std::make_shared<MonsterDataSet>(key, monsterLevel);
  if (!MonsterData->MSP_Monster) {
    // A failed preview is only reported. It does not go through FailSetUp, so the object is
    // neither despawned nor switched off.
    GameUtils::Error(base::Format("Monster Init_ModelOnly: no monster row {0}", key));
    co_return false;
  }
  MonsterData->SetStatusData();
  monsterGrade = MonsterData->MonsterGrade;
  Key = key;
  modelName = MonsterData->prefab;
  gameObject()->SetName(base::Format("{0}:{1}", modelName, level));
  currentDimentionType = MonsterData->Is3DObject ? DimensionType::Three : DimensionType::Two;
  DestroyModelChildren();
  // The extra action runs after the preview has been scaled, so it can rely on the final size.
  ModelLoadComplete = [self, maxScale, extra](engine::GameObject* model) {
    if (!self) return;
    self->OnPreviewModel(model, maxScale);
    if (extra) extra();
  };
  engine::GameObject* model = co_await LoadModel(generation);
  if (!self || generation_ != generation) {
    if (model) engine::DestroyImmediate(model);
    co_return false;
  }
  if (!model) co_return false;
  if (auto loaded = ModelLoadComplete) loaded(model);
  co_return true;
}

void Monster::OnPreviewModel(engine::GameObject* model, float maxScale) {
  if (!model) return;
  model->SetTag(MonsterTag);
  if (auto* actorModel = model->GetComponent<ModelActorLink>()) {
    ModelActor = actorModel;
    engine::Animator* animator = model->GetComponentInChildren<engine::Animator>(true);
    if (animator) animator->gameObject()->SetTag(MonsterTag);
    CurrentModelActor = actorModel;
    modelAnimator = animator;
    // The inner max keeps the upper limit from falling below 0.1, since std::clamp needs ordered
    // limits. A size of 3 with a maxScale of 2 gives 2, and the factor 0.8 makes the final scale
    // 1.6.
    const float size = std::clamp(ModelSize(), 0.1f, std::max(0.1f, maxScale));
    transform()->SetLocalScale(base::Vector3(1, 1, 1) * (0.8f * size));
  }
  BasePosition = transform()->position();
}

// ---- AI start gate ------------------------------------------------------------------------------

void Monster::TryStartAI() {
  // A gate for two callers in either order. The first call finds nothing and stores the start; the
  // second finds it and runs it. OnModelLoaded makes one of the calls, so the AI never starts
  // before the model is there.
  if (InitializeComplete) {
    auto start = std::move(InitializeComplete);
    // Emptied before the start runs, so a call made from inside it would open a new round instead
    // of starting again.
    InitializeComplete = nullptr;
    start();
    return;
  }
  engine::Ref<Monster> self(this);
  InitializeComplete = [self] {
    if (self) self->StartAI();
  };
}

void Monster::StartAI() {
  // On a paused stage, or one that is run from outside, the agent stays off and CanAppliedForce
  // stays false, as ResetForInit left them.
  if (MonsterStageLinks::stage && MonsterStageLinks::stage->IsStagePaused()) return;
  if (StageDataUtils::CheckRunFromOutside(CurrentStageType())) return;
  if (AppSwitch::IsLog()) GameUtils::Log("MonsterManager StartMonsterAI");
  EnableAIAgent(true);
  CanAppliedForce = true;
}

// ---- status --------------------------------------------------------------------------------

void Monster::InitStatus(bool /*isResurrection*/) {
  CalculatedStatus& live = status();
  // Clears the pools first, so the status of an earlier life or an earlier call does not add up
  // with the new one.
  live.ResetPools();
  if (MonsterData) {
    live.AddStatus(std::make_shared<MSP_Status>(MonsterData->statusData));
    live.statusOwnerType = CoreStats::ConvertMonsterTypeToStatusOwnerType(monsterGrade);
    live.statusElemetalType = MonsterData->elemental;
  }
  // The added status has to be worked into the totals before the final HP is read from them.
  live.ForceUpdate();
  RoamMinDistance = 8;
  RoamMaxDistance_FromBase = 16;
  if (normalAttack) attackDelay = normalAttack->coolTime;
  maxHp = CoreStats::GetFinalHP(live, nullptr, 0);
  hp = maxHp;
  // The gauge only: whether the bar shows is the model's arrival's to decide.
  UpdateGauge();
  const StageType stageType = CurrentStageType();
  if (stageType == StageType::Raid && monsterGrade == Grade::RaidBoss && hpSlider && maxHp > 0)
    hpSlider->UpdateGauge(hp, maxHp);
  if (stageType == StageType::DemoPlay && MonsterStageLinks::stage) {
    if (AIActor* hero = MonsterStageLinks::stage->ControlledHero()) {
      // The demo's monsters last a multiple of the hero's life, by the hero's grade.
      auto* player = dynamic_cast<Player*>(hero);
      // Without a player or costume the hero counts as grade 0 and takes the first rate.
      const int32_t heroGrade = player && player->CostumeData() ? player->CostumeData()->Grade : 0;
      std::optional<int32_t> rate;
      if (IBalanceRows* rows = StageDataLinks::Instance().Balance()) {
        const auto& constants = rows->Rows<MSP_Game_Base>();
        if (auto it = constants.find(DemoHPRateKey);
            it != constants.end() && it->second && it->second->Var_2) {
          const std::vector<int32_t>& rates = *it->second->Var_2;
          if (heroGrade >= 0 && static_cast<size_t>(heroGrade) < rates.size()) rate = rates[heroGrade];
        }
      }
      if (rate) {
        // With rates 3, 5, 8 and a hero of grade 1 and 1000 HP, the monster gets 5 * 1000 = 5000
        // HP. If the constant is absent or too short, the HP from the status stays.
        maxHp = hero->maxHp * static_cast<float>(*rate);
        hp = maxHp;
      } else {
        GameUtils::Error(base::Format("Monster {0}: no {1} rate for hero grade {2}; the monster keeps its HP",
                                      Key, DemoHPRateKey, heroGrade));
      }
      if (MonsterData) {
        MonsterData->ResistPush = 1;
        // Set before currentSpeed is taken from MoveSpeed below, so the demo's monster stands
        // still. These changes apply whether or not a rate was found.
        MonsterData->MoveSpeed = 0;
      }
      normalAttack = nullptr;
    }
  }
  currentSpeed = MonsterData ? MonsterData->MoveSpeed : currentSpeed;
  // Stored squared: a sight of 5 becomes 25, to be held against squared distances.
  sight = MonsterData ? GetRangeSquared(MonsterData->sight) : sight;
  const float turning = MonsterData ? MonsterData->RotateSpeed : 0;
  SetRotateSpeed(turning);
  // The period is the time for a full turn: a speed of 180 gives 360 / 180 = 2. A speed of 0 gives
  // 0 and avoids the division.
  SetRotatePeriod(turning == 0 ? 0 : 360 / turning);
  UpdateAvoid();
}

void Monster::UpdateUI() {
  if (hpSlider) {
    hpSlider->SetHPBar(true, false);
    UpdateGauge();
  }
  if (MonsterManager* manager = MonsterManager::Current()) manager->UpdateStageInfo(*this, false);
}

void Monster::UpdateGauge() {
  if (!hpSlider) return;
  // The HUD's main bar has its own update call, so the kind of bar is asked each time; hpSlider
  // may hold either.
  if (hpSlider->IsMain()) {
    hpSlider->UpdateGauge_Both(hp, maxHp);
  } else {
    hpSlider->UpdateGauge(hp, maxHp);
  }
}

// ---- debug hooks --------------------------------------------------------------------------------

void Monster::TestTransparent() {
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->SetTransparentLayer(gameObject());
}

void Monster::Test_GetMonsterStatus() {
  // Prefers the level in the monster's data and uses the actor's own level when there is no data
  // yet.
  GameUtils::Log(base::Format("{0} Level : {1} / MaxHP : {2:F1}", name(),
                              MonsterData ? MonsterData->level : level, maxHp));
}

}  // namespace halvane
