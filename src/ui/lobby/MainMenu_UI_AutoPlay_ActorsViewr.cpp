/*
 * Fills the lobby diorama with the player's hero team and a chapter's monsters, and fits the 3D
 * scene, its light and its scale to the lobby canvas. Init reads the balance rows and hooks the
 * scene to the setter, and has to come before SetView, which starts a fill only once the setter
 * holds a scene. A fill places the heroes first and then the monsters, because the monster count
 * is looked up by the number of heroes placed. _teamObj ties a slot to its actor and costume,
 * _heroActors lists the same actors for positioning, and _chapter remembers which chapter the
 * monsters belong to. Actors come from the autoplay manager's pools and go back there instead of
 * being destroyed here.
 */
#include "ui/lobby/MainMenu_UI_AutoPlay_ActorsViewr.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <utility>

#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/MSPManager.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/lobby/AutoPlayLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_AutoPlayManager.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_Actor.h"

namespace halvane {

namespace {

using AIType = AIAgentType;

// Gives null when the core or its balance data is not up yet, or when the key has no row, so
// callers test the result and keep their member defaults.
RecordPtr<MSP_AutoReward> ViewerAutoRewardRow(std::string_view key) {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return nullptr;
  auto& rows = core->mspManager->AutoReward();
  const auto it = rows.find(std::string(key));
  return it != rows.end() ? it->second : nullptr;
}

MainMenu_UI_AutoPlayManager* ViewerKeeper() {
  Core* core = Core::Instance();
  return core ? core->mainmenu_ui_autoPlayManager.Get() : nullptr;
}

// The core holds the client under a broader type, so the cast gives null when some other kind of
// object sits there; callers then skip their downloads.
SignalRManager* ViewerClient() {
  Core* core = Core::Instance();
  return core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
}

// Rounds up, so 2.1 gives 3 and -2.5 gives -2. NaN and infinity give 0, and the clamp to one
// billion either way comes before the cast because converting an out-of-range double to int32_t is
// undefined.
int32_t ViewerCeilToInt(float value) {
  const double up = std::ceil(static_cast<double>(value));
  return std::isfinite(up) ? static_cast<int32_t>(std::clamp(up, -1e9, 1e9)) : 0;
}

}  // namespace

// Runs once; the flag is set before any work, so a repeated call returns at once. A missing row or
// a short list leaves the matching member at its default.
void MainMenu_UI_AutoPlay_ActorsViewr::Init() {
  if (_initializeComplete) return;
  _initializeComplete = true;
  if (auto row = ViewerAutoRewardRow("AutoReward_Monster_HpCnt"); row && row->Var_1) {
    // The larger bound comes first in this row: element 0 is the maximum and element 1 the
    // minimum.
    if (row->Var_1->size() > 0) _maxHPCnt = ViewerCeilToInt((*row->Var_1)[0]);
    if (row->Var_1->size() > 1) _minHPCnt = ViewerCeilToInt((*row->Var_1)[1]);
  }
  if (auto row = ViewerAutoRewardRow("AutoReward_MonsterSize_Rate")) _characterScaleRatio = row->Var_4;
  if (auto row = ViewerAutoRewardRow("AutoReward_Monster_Cnt"); row && row->Var_1 && row->Var_2) {
    // The two lists are read in pairs, hero count to monster count, and the longer one is cut to
    // the shorter. With Var_1 {1, 3} and Var_2 {2, 5}, three heroes meet five monsters. A hero
    // count listed twice keeps its last pair.
    const size_t n = std::min(row->Var_1->size(), row->Var_2->size());
    for (size_t i = 0; i < n; ++i)
      _controllMonsterCount[ViewerCeilToInt((*row->Var_1)[i])] = ViewerCeilToInt((*row->Var_2)[i]);
  }
  if (UIObject3DSetterLink* setter = _object3DSetter.Get())
    if (engine::GameObject* scene = _specificObject3D.Get()) {
      // SetObject may hang the scene under another parent, so the local position is zeroed
      // afterwards, relative to the new parent.
      setter->SetObject(scene, true);
      scene->transform()->SetLocalPosition(base::Vector3::zero());
    }
  SetScaleForDevice();
  // The device fit scales the setter's node, so the scene root itself stays at 1 and the two
  // factors don't multiply.
  if (engine::GameObject* scene = _specificObject3D.Get())
    scene->transform()->SetLocalScale(base::Vector3(1, 1, 1));
}

MainMenu_UI_AutoPlay_ActorsViewr::DeviceFit MainMenu_UI_AutoPlay_ActorsViewr::FitFor(float match) {
  // Not clamped: a match below 0.25 shrinks the scene below 1.
  const float t = (match - 0.25f) / -0.75f + 1;
  // Match 1 gives t = 0, so scale 1.3 and pivot height 5; match 0.25 gives t = 1, so scale 1 and
  // height 4. Match 0 gives t = 1.33, so scale about 0.9 and height about 3.67.
  return DeviceFit{1.3f + t * (1.0f - 1.3f), 5 - t};
}

// Can be called again at any time, since it sets absolute values and doesn't build on the previous
// ones. It does nothing until the lobby, its canvas scaler and the setter all exist.
void MainMenu_UI_AutoPlay_ActorsViewr::SetScaleForDevice() {
  MainMenu* lobby = MainMenu::Instance();
  UIObject3DSetterLink* setter = _object3DSetter.Get();
  if (!lobby || !setter || !lobby->mainMenuCanvasScaler) return;
  const DeviceFit fit = FitFor(lobby->mainMenuCanvasScaler->matchWidthOrHeight);
  if (engine::Transform* node = setter->Node()) node->SetLocalScale(base::Vector3(fit.scale, fit.scale, 1));
  if (engine::GameObject* scene = _specificObject3D.Get())
    if (engine::Transform* pivot = scene->transform()->Find(PivotLookAtName))
      pivot->SetLocalPosition(base::Vector3(0, fit.pivotHeight, 0));
}

// Showing also wakes this object, while hiding leaves it active and only switches off the
// container and the setter. States that already match are left alone, which avoids needless enable
// and disable callbacks.
void MainMenu_UI_AutoPlay_ActorsViewr::Set3DViewActive(bool inValue) {
  if (inValue && !gameObject()->activeSelf()) gameObject()->SetActive(true);
  UIObject3DSetterLink* setter = _object3DSetter.Get();
  if (!setter) return;
  if (engine::Transform* container = setter->Container();
      container && container->gameObject()->activeSelf() != inValue)
    container->gameObject()->SetActive(inValue);
  if (setter->gameObject()->activeSelf() != inValue) setter->gameObject()->SetActive(inValue);
}

void MainMenu_UI_AutoPlay_ActorsViewr::SetCustomAmbientLight(bool isCustom) {
  UIObject3DSetterLink* setter = _object3DSetter.Get();
  engine::Transform* container = setter ? setter->Container() : nullptr;
  // This is a reference to the global render setting, so the assignments below change the ambient
  // light for everything rendered, not just the diorama.
  base::Color& ambient = engine::RenderSettings::ambientLight();
  // The custom colour needs the container to be really visible: asking for it while a parent is
  // inactive falls through to black, the same as switching it off.
  if (isCustom && container && container->gameObject()->activeInHierarchy()) {
    if (ambient != _ambientColor) ambient = _ambientColor;
  } else {
    ambient = base::Color(0, 0, 0, 0);
  }
  GameUtils::Log(std::string("MainMenu_UI_AutoPlay_ActorsViewr / SetCustomAmbientLight ") +
                 (isCustom ? "True" : "False"));
}

// The ambient light is set even when there is no scene to fill. The fill itself runs on after this
// returns, so the actors are not in place yet when the caller continues.
void MainMenu_UI_AutoPlay_ActorsViewr::SetView(int32_t inChapter) {
  SetCustomAmbientLight(true);
  UIObject3DSetterLink* setter = _object3DSetter.Get();
  if (!setter || !setter->HasScene()) return;
  SetViewAsync(inChapter).Forget();
}

engine::Task<void> MainMenu_UI_AutoPlay_ActorsViewr::SetViewAsync(int32_t inChapter) {
  // The object can be destroyed while a coroutine is suspended. The reference then tests false, so
  // it is checked after an await before any member is touched; the other coroutines here do the
  // same.
  engine::Ref<MainMenu_UI_AutoPlay_ActorsViewr> self(this);
  // Fills run one after another: two side by side would each place the same hero. A fill asked
  // for while one runs is done right after it (the latest ask only).
  if (filling_) {
    pendingChapter_ = inChapter;
    co_return;
  }
  filling_ = true;
  std::optional<int32_t> next = inChapter;
  while (next) {
    const int32_t chapter = *next;
    // A failed fill is logged and swallowed here, so the loop still serves a waiting request and
    // filling_ is cleared at the end. If the exception escaped, filling_ would stay true and later
    // requests would only be parked.
    try {
      auto fill = FillAsync(chapter);
      co_await std::move(fill);
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
    }
    if (!self) co_return;
    // Takes the waiting chapter and empties the slot in one step. If 3 is running and 4 and then 5
    // are asked for, 5 overwrites 4 and is the only one filled next.
    next = std::exchange(pendingChapter_, std::nullopt);
  }
  filling_ = false;
}

engine::Task<void> MainMenu_UI_AutoPlay_ActorsViewr::FillAsync(int32_t inChapter) {
  engine::Ref<MainMenu_UI_AutoPlay_ActorsViewr> self(this);
  auto heroes = LoadToHeroAsync();
  co_await std::move(heroes);
  if (!self) co_return;
  // Same chapter again: the monsters are kept and merely refreshed, with no download or new spawn.
  // The hero team was still reloaded above, as it can change without the chapter changing.
  if (_chapter == inChapter) {
    if (MainMenu_UI_AutoPlayManager* keeper = ViewerKeeper()) keeper->ClearProjectilePools();
    MonsterPositionRefresh();
    co_return;
  }
  // Has to be set before the monsters load, because RefreshMonsterInfoAsync builds its package key
  // from _chapter.
  _chapter = inChapter;
  auto monsters = RefreshMonsterInfoAsync(inChapter);
  co_await std::move(monsters);
}

engine::Task<void> MainMenu_UI_AutoPlay_ActorsViewr::LoadToHeroAsync() {
  engine::Ref<MainMenu_UI_AutoPlay_ActorsViewr> self(this);
  Core* core = Core::Instance();
  if (!core || !core->userSecureDataManager) co_return;
  auto reading = core->userSecureDataManager->GetCurrentHeroTeamAsync();
  const std::vector<int32_t> slots = co_await std::move(reading);
  if (!self) co_return;
  std::vector<int32_t> team;
  // -1 marks an empty slot. Dropping it closes the gaps, so slots {5, -1, 7} become team {5, 7}
  // and hero 7 moves to index 1.
  for (int32_t index : slots)
    if (index != -1) team.push_back(index);
  std::vector<std::string> keys;
  {
    auto& heroes = core->HeroesDataSet();
    for (int32_t index : team)
      if (const auto it = heroes.find(index); it != heroes.end() && it->second)
        keys.push_back(it->second->Key.str());
    if (SignalRManager* client = ViewerClient(); client && (heroes.empty() || heroes.size() != team.size())) {
      auto downloading = client->Protocol_OutGame_GetHeroDataset();
      co_await std::move(downloading);
      if (!self) co_return;
    }
  }
  if (SignalRManager* client = ViewerClient()) {
    auto packages = client->GetPackageData_IngameHeroDataAsync(keys);
    co_await std::move(packages);
    if (!self) co_return;
  }
  auto placing = LoadCheckToHeroPrefabAsync(team, {});
  co_await std::move(placing);
}

// Both lists are taken by value so that the coroutine owns them across its awaits. The heroes are
// looked up again here, after the downloads, so records that arrived in the meantime are found.
engine::Task<void> MainMenu_UI_AutoPlay_ActorsViewr::LoadCheckToHeroPrefabAsync(
    std::vector<int32_t> heroTeam, std::vector<RecordPtr<MSP_HeroData>> heroDatas) {
  engine::Ref<MainMenu_UI_AutoPlay_ActorsViewr> self(this);
  Core* core = Core::Instance();
  if (!core) co_return;
  {
    auto& heroes = core->HeroesDataSet();
    for (int32_t index : heroTeam)
      if (const auto it = heroes.find(index); it != heroes.end() && it->second)
        heroDatas.push_back(it->second);
  }
  // Heroes no longer in the team leave first, which frees their slots and costumes for the placing
  // loop below.
  DeleteTeamObj(heroDatas);
  co_await engine::EndOfFrame();
  if (!self) co_return;
  std::set<std::string> placed;
  // A costume already shown (under another slot) is not shown twice either.
  for (const auto& [slot, shown] : _teamObj)
    if (shown.CostumeData) placed.insert(shown.CostumeData->Key.str());
  for (size_t i = 0; i < heroDatas.size(); ++i) {
    const int32_t slot = static_cast<int32_t>(i);
    if (!heroDatas[i] || _teamObj.contains(slot)) continue;
    const std::string key = heroDatas[i]->Key.str();
    if (placed.contains(key)) continue;
    // Waiting a frame before each new hero spreads the loading cost over several frames. Heroes
    // skipped above cost no frame.
    co_await engine::NextFrame();
    if (!self) co_return;
    // The try block covers a single hero, so one that throws is logged and the others are still
    // placed.
    try {
      if (!core->mspManager) continue;
      auto& costumes = core->mspManager->Costume();
      const auto costume = costumes.find(key);
      if (costume == costumes.end() || !costume->second) continue;
      std::shared_ptr<Data_HeroSkill> attack;
      auto& skills = core->mspManager->Hero_Skill();
      // The actor gets its own copy of the skill, apart from the shared balance row. When the
      // costume's skill isn't found, attack stays null and is handed over as null.
      if (const auto skill = skills.find(costume->second->NormalAttack.str());
          skill != skills.end() && skill->second)
        attack = std::make_shared<Data_HeroSkill>(*skill->second);
      MainMenu_UI_AutoPlayManager* keeper = ViewerKeeper();
      if (!keeper) continue;
      UIObject3DSetterLink* setter = _object3DSetter.Get();
      MainMenu_UI_AutoPlay_Actor* actor = keeper->GetAutoPlayActorInstance(
          setter ? setter->Camera() : nullptr, AIType::Player, _prefabTransform.Get(), true);
      actor->transform()->SetLocalScale(
          base::Vector3(_characterScaleRatio, _characterScaleRatio, _characterScaleRatio));
      _heroActors.emplace_back(actor);
      actor->Init(transform(), *costume->second, heroDatas[i]->Status, AIType::Player, base::Vector3::zero(),
                  base::Vector3(1, 0, 0), 1, 1);
      actor->SetNormalAttack(attack);
      _teamObj[slot] = AutoPlay_HeroActorData{actor, costume->second};
      placed.insert(key);
    } catch (const std::exception& e) {
      GameUtils::Error(std::string("MainMenu_UI_AutoPlay_ActorsViewr / a hero could not be placed: ") +
                       e.what());
    }
  }
  // Runs even when nobody new was placed, because removed heroes shift the line-up. It is also
  // what activates the hero objects.
  RefreshCurrentHeroPosition();
}

// Costumes are compared by key, so a hero who stays in the team keeps the running actor instead of
// being reloaded.
void MainMenu_UI_AutoPlay_ActorsViewr::DeleteTeamObj(const std::vector<RecordPtr<MSP_HeroData>>& heroDatas) {
  std::set<std::string> kept;
  for (const auto& hero : heroDatas)
    if (hero) kept.insert(hero->Key.str());
  MainMenu_UI_AutoPlayManager* keeper = ViewerKeeper();
  for (auto it = _teamObj.begin(); it != _teamObj.end();) {
    const std::string key = it->second.CostumeData ? it->second.CostumeData->Key.str() : std::string();
    if (kept.contains(key)) {
      ++it;
      continue;
    }
    MainMenu_UI_AutoPlay_Actor* actor = it->second.AuotoPlayActor.Get();
    // Drops the actor from the list before it goes back to the pool, and clears out dead
    // references on the way.
    std::erase_if(_heroActors, [actor](const auto& e) { return !e || e.Get() == actor; });
    if (keeper && actor) keeper->DeleteToActorPool(actor);
    it = _teamObj.erase(it);
  }
}

// Lines the heroes up by ascending class on the spawn points. Classes 3, 1, 1 for A, B, C give the
// order B, C, A: the stable sort keeps B before C as they stand in _heroActors. The pointers
// collected here stay valid because _teamObj isn't changed during the call.
void MainMenu_UI_AutoPlay_ActorsViewr::RefreshCurrentHeroPosition() {
  std::vector<const AutoPlay_HeroActorData*> shown;
  for (const auto& entry : _heroActors)
    for (const auto& [slot, data] : _teamObj)
      if (entry && data.AuotoPlayActor.Get() == entry.Get()) shown.push_back(&data);
  std::stable_sort(shown.begin(), shown.end(),
                   [](const AutoPlay_HeroActorData* a, const AutoPlay_HeroActorData* b) {
                     const int32_t ca = a->CostumeData ? a->CostumeData->Class : 0;
                     const int32_t cb = b->CostumeData ? b->CostumeData->Class : 0;
                     return ca < cb;
                   });
  for (size_t k = 0; k < shown.size(); ++k) {
    MainMenu_UI_AutoPlay_Actor* actor = shown[k]->AuotoPlayActor.Get();
    if (!actor) continue;
    // With more heroes than spawn points, or an unset point, the hero keeps its current position
    // but is still activated.
    if (k < _spawn_Range_Piovts.size())
      if (engine::Transform* point = _spawn_Range_Piovts[k].Get()) {
        actor->SetStartPos(point->position());
        actor->transform()->SetPosition(point->position());
        actor->Rotate(base::Vector3(1, 0, 0));
      }
    actor->gameObject()->SetActive(true);
  }
}

// A hero count without a table entry gives one monster. An entry of 0 or less is returned as it
// is, and the spawn then places none.
int32_t MainMenu_UI_AutoPlay_ActorsViewr::MonsterCountFor(int32_t heroes) const {
  const auto it = _controllMonsterCount.find(heroes);
  return it != _controllMonsterCount.end() ? it->second : 1;
}

engine::Task<void> MainMenu_UI_AutoPlay_ActorsViewr::RefreshMonsterInfoAsync(int32_t inChapter) {
  engine::Ref<MainMenu_UI_AutoPlay_ActorsViewr> self(this);
  Core* core = Core::Instance();
  if (core && core->addressableAssetManager) {
    auto downloading = core->addressableAssetManager->DownloadDependenciesAsync(
        {"Mon_Chapter" + std::to_string(inChapter)}, 10, AddressableAssetManager::LoadingType::Semi);
    co_await std::move(downloading);
    if (!self) co_return;
  }
  // The old monsters are cleared only after the chapter's assets are down, so they stay on show
  // during the download.
  if (MainMenu_UI_AutoPlayManager* keeper = ViewerKeeper()) keeper->ClearActorPools(AIType::Monster);
  if (SignalRManager* client = ViewerClient()) {
    auto fetching = client->GetPackageData_ChapterMonsterDataAsync("MainChapter_" + std::to_string(_chapter));
    std::optional<MSP_PackageData_ChapterMonsterData> package = co_await std::move(fetching);
    if (!self) co_return;
    if (package) _monsterData = AutoPlay_MonsterActorData{std::move(*package)};
  }
  SpawnToMonsterAsync().Forget();
}

engine::Task<void> MainMenu_UI_AutoPlay_ActorsViewr::SpawnToMonsterAsync() {
  engine::Ref<MainMenu_UI_AutoPlay_ActorsViewr> self(this);
  if (!_monsterData) co_return;
  // Diorama monsters carry no stats of their own: one empty status serves them all.
  auto status = std::make_shared<MSP_Status>();
  co_await engine::EndOfFrame();
  // Checked a second time because the data may have changed while the coroutine waited for the end
  // of the frame.
  if (!self || !_monsterData) co_return;
  const int32_t count = MonsterCountFor(static_cast<int32_t>(_teamObj.size()));
  if (count < 1) co_return;
  // Empty records are left out, so whichever index is drawn below leads to a usable row.
  std::vector<RecordPtr<MSP_Monster>> rows;
  if (const auto& monsters = _monsterData->MonsterData.Monster)
    for (const auto& [key, row] : *monsters)
      if (row) rows.push_back(row);
  if (rows.empty()) {
    GameUtils::Warning("MainMenu_UI_AutoPlay_ActorsViewr / chapter " + std::to_string(_chapter) +
                       " has no monsters to show");
    co_return;
  }
  MainMenu_UI_AutoPlayManager* keeper = ViewerKeeper();
  if (!keeper) co_return;
  UIObject3DSetterLink* setter = _object3DSetter.Get();
  const base::Vector3 centre = _monsterSpawnPivot ? _monsterSpawnPivot->position() : base::Vector3::zero();
  // Each monster draws its own row, so the same kind can appear more than once. There is no await
  // inside the loop, so the whole group is set up in one go.
  for (int32_t n = 0; n < count; ++n) {
    MainMenu_UI_AutoPlay_Actor* actor = keeper->GetAutoPlayActorInstance(
        setter ? setter->Camera() : nullptr, AIType::Monster, _prefabTransform.Get(), true);
    const RecordPtr<MSP_Monster>& row =
        rows[static_cast<size_t>(GameUtils::ViewRandom().Range(0, static_cast<int32_t>(rows.size())))];
    // Monsters get the direction -1 on x where heroes get +1, so the two sides face opposite ways.
    // Heroes are given 1 for both hit count bounds; monsters get the range read in Init.
    actor->Init(transform(), *row, status, AIType::Monster, centre, base::Vector3(-1, 0, 0), _minHPCnt,
                _maxHPCnt, _characterScaleRatio);
    actor->SetHitcolor(_monsterHitHitColor);
    actor->transform()->SetPosition(centre);
    actor->SetStartRand(true, _monsterRandRad);
    actor->SetDropItem(_monsterDropItem);
    if (const auto& skills = _monsterData->MonsterData.Monster_Skill)
      if (const auto skill = skills->find(row->NormalAttack.str()); skill != skills->end() && skill->second)
        actor->SetNormalAttack(std::make_shared<Data_MonsterSkill>(*skill->second));
    // Comes last, once the start range, drop items and attack have been set.
    actor->Refresh();
  }
}

// Reuses the monsters already in the pool; without a manager or a list there is nothing to do.
void MainMenu_UI_AutoPlay_ActorsViewr::MonsterPositionRefresh() {
  MainMenu_UI_AutoPlayManager* keeper = ViewerKeeper();
  auto* list = keeper ? keeper->GetActorPools(AIType::Monster) : nullptr;
  if (!list) return;
  for (const auto& entry : *list)
    if (MainMenu_UI_AutoPlay_Actor* actor = entry.Get()) actor->Refresh();
}

// ---- the renderer's stand-in ----

void UIObject3DSetterStandIn::SetObject(engine::GameObject* sceneRoot, bool withAnimation) {
  Record(std::string("SetObject(") + (sceneRoot ? sceneRoot->name() : "null") + ", " +
         (withAnimation ? "True" : "False") + ")");
  // Passing null clears the scene, so HasScene turns false, and leaves the camera and the
  // container untouched.
  scene = sceneRoot;
  if (!sceneRoot) return;
  // A camera that is already set wins; the scene is searched only when there is none.
  if (!camera) camera = sceneRoot->GetComponentInChildren<engine::Camera>(true);
  // Unscaled time keeps the models animating when the game's time scale is 0.
  for (engine::Animator* animator : sceneRoot->GetComponentsInChildren<engine::Animator>(true))
    animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
  if (engine::Transform* into = container.Get()) sceneRoot->transform()->SetParent(into, false);
}

engine::Camera* UIObject3DSetterStandIn::Camera() const { return camera.Get(); }
engine::Transform* UIObject3DSetterStandIn::Container() const { return container.Get(); }
// Without a node of its own the setter's transform is used, so the device fit then scales the
// setter itself.
engine::Transform* UIObject3DSetterStandIn::Node() const { return node ? node.Get() : transform(); }
bool UIObject3DSetterStandIn::HasScene() const { return static_cast<bool>(scene); }

}  // namespace halvane
