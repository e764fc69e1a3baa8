// The preview's 3D side: the scene's parts from its template, the land, the models of the team and
// of the first floor's enemies with their grade plates, and the drag of a team model.
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerTemplate.h"
#include "battle/stats/StatusPresentation.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "core/GameUtilsText.h"
#include "data/balance/MSPManager.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/camera/Projection.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/SystemOpenInfo.h"
#include "presentation/ModelActor.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterTemplate.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Stages the 3D preview behind the line-up and connects it with the popup drawn over it. Wire
// collects the scene's parts into lists that share the slot number as index; the spawn methods
// then fill a slot, start its model load and report the loading state to the popup, and the load
// callbacks turn the finished model and lower the flag. In the other direction, the popup's touch
// areas pass drags to the preview, which turns screen points into world positions. Touch areas are
// placed by projecting the slots' pivots through the same camera, so camera and slots must be
// wired first.
constexpr const char* PlateFolder = "Ingame_Object/01_Resources/03_Texture/";
constexpr const char* PlateColourKey = "Game_Base_InGamePrepare_Grade_Text_Color";
const base::Color EmptyPlate(0.6f, 0.6f, 0.6f, 1);

// A missing node and a node without the component both give an empty reference, so users test the
// reference and need not know which it was.
template <typename T>
engine::Ref<T> ScenePart(engine::GameObject& root, const std::string& path) {
  engine::Transform* node = root.transform()->Find(path);
  return node ? engine::Ref<T>(node->GetComponent<T>()) : engine::Ref<T>();
}

engine::Ref<engine::Transform> SceneNode(engine::GameObject& root, const std::string& path) {
  return engine::Ref<engine::Transform>(root.transform()->Find(path));
}

// A bad index and an empty entry both come out as null. Callers can therefore pass a slot number
// unchecked, as long as they test the pointer.
template <typename List>
auto* SlotPart(const List& list, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)].Get()
                                                                 : nullptr;
}

// The loop reads the child count again after each removal, so the destroy has to be immediate. One
// put off to the end of the frame would leave the count as it was and the loop would not end.
void DestroyChildren(engine::Transform* parent) {
  if (!parent) return;
  while (parent->childCount() > 0)
    engine::DestroyImmediate(parent->GetChild(parent->childCount() - 1)->gameObject());
}

// The preview's models only stand: no walking, no shadow blob, no team ring.
void StandStill(AIActor& actor, const base::Vector3& lookAt) {
  // lookAt is a point in the world, not a direction: the callers add an offset to the model's own
  // position.
  actor.Rotate(lookAt, true, nullptr);
  // The controller is reached through another type, so the cast finds out whether it is also a
  // component that can be switched off. A null controller gives null and is skipped.
  if (auto* walker = dynamic_cast<engine::Component*>(actor.navigationController)) walker->SetEnabled(false);
  if (auto* model = dynamic_cast<ModelActor*>(actor.ModelActor.Get()))
    if (model->shadowPos) model->shadowPos->gameObject()->SetActive(false);
  if (actor.teamSprites) actor.teamSprites->SetEnabled(false);
}

// Returns null when the template cannot be instantiated. The local position, rotation and scale
// are reset so the model stands exactly on its parent, whatever offset the template was saved
// with.
engine::GameObject* MakeModel(std::string_view path, engine::Transform* parent) {
  engine::GameObject* object = engine::Instantiate(path, parent);
  if (!object) return nullptr;
  object->transform()->SetLocalPosition({0, 0, 0});
  object->transform()->SetLocalRotation(base::Quaternion::identity());
  object->transform()->SetLocalScale({1, 1, 1});
  return object;
}

// The camera's picture has the screen's shape; before the first frame draws it still has its
// default one, which would put the slots' touch areas off their models.
void MatchScreen(engine::Camera& camera) {
  // A screen height of 0 keeps the old aspect, since the division would have no usable result.
  if (engine::Screen::height() > 0) camera.aspect = engine::Screen::width() / engine::Screen::height();
}

// The order matters where the model hangs below the actor: the first call goes through the whole
// tree, and run second it would overwrite the layer the model was given.
void PutOnLayers(AIActor& actor) {
  InGame::SetLayerRecursively(actor.gameObject(), false);
  if (actor.modelPos) InGame::SetModelLayerRecursively(actor.modelPos->gameObject());
}

}  // namespace

void InGamePrepare::Wire() {
  engine::GameObject& root = *gameObject();
  camera = ScenePart<engine::Camera>(root, "Camera");
  MapBG = ScenePart<engine::SpriteRenderer>(root, "MapBG");
  MapBG_Mini = ScenePart<engine::SpriteRenderer>(root, "MapBG_Mini");
  // Emptying the lists first lets Wire run again without appending a second set of slots behind
  // the first.
  HeroPivotPosition.clear(), MonsterPivotPosition.clear(), HeroDefaultPosition.clear();
  HeroModelPosition.clear(), MonsterSpawnPosition.clear(), HeroGradeBG.clear(), MonsterGradeBG.clear();
  // A node the template lacks still adds an empty reference. Every list thus ends with SlotCount
  // entries, and index 2 means the same slot in each of them.
  for (int32_t i = 0; i < SlotCount; ++i) {
    const std::string hero = "Heroes/Slot_" + std::to_string(i);
    const std::string enemy = "Enemies/Position_" + std::to_string(i);
    HeroDefaultPosition.push_back(SceneNode(root, hero));
    HeroModelPosition.push_back(SceneNode(root, hero + "/Holder"));
    HeroPivotPosition.push_back(SceneNode(root, hero + "/Pivot"));
    HeroGradeBG.push_back(ScenePart<engine::SpriteRenderer>(root, hero + "/Plate"));
    MonsterSpawnPosition.push_back(SceneNode(root, enemy + "/Spawn"));
    MonsterPivotPosition.push_back(SceneNode(root, enemy + "/Pivot"));
    MonsterGradeBG.push_back(ScenePart<engine::SpriteRenderer>(root, enemy + "/Plate"));
  }
}

// Reads the colour codes out of the balance table at each call. Without the hub, the table, the
// row or its Var_3 the list comes back empty, and PreviewPlateColor has to cope with that.
std::vector<std::string> InGamePrepare::PlateColours() const {
  std::vector<std::string> codes;
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return codes;
  const auto& rows = core->mspManager->Game_Base();
  const auto row = rows.find(PlateColourKey);
  if (row == rows.end() || !row->second) return codes;
  if (row->second->Var_3)
    for (const base::Text& code : *row->second->Var_3) codes.push_back(code.str());
  return codes;
}

// Also switches a hidden plate back on, which enemy slots need because ClearEnemyPosition hides
// theirs.
void InGamePrepare::SetPlate(engine::SpriteRenderer* plate, int32_t grade, bool monster) {
  if (!plate) return;
  if (!plate->gameObject()->activeSelf()) plate->gameObject()->SetActive(true);
  // Only odd grades from 3 up get the bright plate, and only for heroes: grades 3 and 5 use
  // Hero_view_3, while 1, 2 and 4 use Hero_view_2. A monster uses Hero_view_2 at any grade.
  const bool bright = !monster && grade % 2 == 1 && grade != 1;
  plate->sprite = std::string(PlateFolder) + (bright ? "Hero_view_3" : "Hero_view_2");
  // Monsters are coloured as grade 1, whatever grade was passed in.
  plate->color = PreviewPlateColor(PlateColours(), monster ? 1 : grade, plate->color);
}

// Empties a team slot: loading flag down, info hidden, model destroyed. The plate stays visible
// with its empty look, so the player still sees a place to fill.
void InGamePrepare::ClearHeroModel(int32_t index) {
  if (UI_PopUp_StageStartPrepare* ui = Ui()) {
    ui->SetLoading_Hero(index, false);
    ui->SetActive_Info_Hero(index, false);
  }
  if (engine::SpriteRenderer* plate = SlotPart(HeroGradeBG, index)) {
    plate->sprite = std::string(PlateFolder) + "Hero_view_1";
    plate->color = EmptyPlate;
  }
  // Only what hangs below the holder is destroyed. The holder itself stays, because the next model
  // is made under it and SwapHolders moves it about.
  DestroyChildren(SlotPart(HeroModelPosition, index));
}

void InGamePrepare::ClearEnemyPosition(int32_t index) {
  if (UI_PopUp_StageStartPrepare* ui = Ui()) {
    ui->SetLoading_Monster(index, false);
    ui->SetActive_Info_Enemy(index, false);
  }
  // An enemy slot without an enemy shows no plate at all, unlike an empty team slot.
  if (engine::SpriteRenderer* plate = SlotPart(MonsterGradeBG, index)) plate->gameObject()->SetActive(false);
  DestroyChildren(SlotPart(MonsterSpawnPosition, index));
}

// The hero must not be null, since its key and grade are read without a check. The holder is not
// emptied here, so a slot that already has a model needs ClearHeroModel first or two models will
// stand in one place.
void InGamePrepare::SpawnHeroModel(int32_t index, const RecordPtr<MSP_HeroData>& hero) {
  engine::Transform* holder = SlotPart(HeroModelPosition, index);
  GameUtils::Log("#InGamePrepare# SpawnHero / " + hero->Key.str() + ", " +
                 (holder ? holder->gameObject()->name() : std::string()));
  SetPlate(SlotPart(HeroGradeBG, index), hero->Grade, false);
  if (!holder) return;
  engine::GameObject* object = MakeModel(PlayerTemplate::Path, holder);
  auto* player = object ? object->GetComponent<Player>() : nullptr;
  if (!player) return;
  // The flag goes up before the load is asked for. A model that is ready at once may call back
  // inside LoadModel, and raising the flag afterwards would leave it up for good.
  if (UI_PopUp_StageStartPrepare* ui = Ui()) ui->SetLoading_Hero(index, true);
  // The load can finish after the slot was cleared or the preview closed. The callback holds
  // references that turn empty then, and does nothing if one of them has.
  engine::Ref<InGamePrepare> self(this);
  engine::Ref<Player> actor(player);
  engine::Ref<engine::Transform> at(holder);
  if (PlayerModelSetterLink* setter = player->playerCharacterModelSetter.Get()) {
    setter->LoadModel(hero->Key.str(), [self, actor, at, index](engine::GameObject*) {
      if (!self || !actor || !at) return;
      // Heroes look towards an offset of (3, 0, 10) and enemies towards (-3, 0, -10), so the two
      // sides are turned in opposite directions.
      StandStill(*actor, at->position() + base::Vector3(3, 0, 10));
      if (UI_PopUp_StageStartPrepare* ui = self->Ui()) ui->SetLoading_Hero(index, false);
    });
  } else if (UI_PopUp_StageStartPrepare* ui = Ui()) {
    // Without a setter no callback will come, so the flag is lowered here. Left up, it would keep
    // the slot from being dragged and the stage from being started.
    ui->SetLoading_Hero(index, false);
  }
  PutOnLayers(*player);
}

// Goes through the first SlotCount entries of enemies, so the array needs at least that many. An
// entry that is neither hero nor monster clears its slot, which removes the model of an earlier
// preview.
void InGamePrepare::SpawnEnemies() {
  for (int32_t i = 0; i < SlotCount; ++i) {
    const PreviewEnemy& enemy = enemies[static_cast<size_t>(i)];
    if (enemy.kind == PreviewEnemy::Kind::Hero) {
      SpawnEnemyHero(i, enemy);
    } else if (enemy.kind == PreviewEnemy::Kind::Monster) {
      SpawnEnemyMonster(i, enemy);
    } else {
      ClearEnemyPosition(i);
    }
  }
}

// An enemy hero loads its model by key as a team hero does, but from the OtherPlayer template and
// under the enemy side's spawn node.
void InGamePrepare::SpawnEnemyHero(int32_t index, const PreviewEnemy& enemy) {
  engine::Transform* spawn = SlotPart(MonsterSpawnPosition, index);
  GameUtils::Log("#InGamePrepare# SpawnOtherPlayer / " + enemy.key + ", " +
                 (spawn ? spawn->gameObject()->name() : std::string()));
  // Clearing hides the slot's info and plate, so it must come before SetInfo_EnemyHero and
  // SetPlate, which show them again.
  ClearEnemyPosition(index);
  UI_PopUp_StageStartPrepare* ui = Ui();
  if (ui) ui->SetInfo_EnemyHero(index, enemy.key, enemy.level);
  SetPlate(SlotPart(MonsterGradeBG, index), enemy.grade, false);
  // Info and plate are already set at this point, so a slot without a spawn node still tells the
  // player who the enemy is.
  if (!spawn) return;
  engine::GameObject* object = MakeModel(OtherPlayerTemplate::Path, spawn);
  auto* hero = object ? object->GetComponent<Player>() : nullptr;
  if (!hero) return;
  if (ui) ui->SetLoading_Monster(index, true);
  engine::Ref<InGamePrepare> self(this);
  engine::Ref<Player> actor(hero);
  engine::Ref<engine::Transform> at(spawn);
  if (PlayerModelSetterLink* setter = hero->playerCharacterModelSetter.Get()) {
    setter->LoadModel(enemy.key, [self, actor, at, index](engine::GameObject*) {
      if (!self || !actor || !at) return;
      StandStill(*actor, at->position() + base::Vector3(-3, 0, -10));
      if (UI_PopUp_StageStartPrepare* open = self->Ui()) open->SetLoading_Monster(index, false);
    });
  } else if (ui) {
    ui->SetLoading_Monster(index, false);
  }
  PutOnLayers(*hero);
}

// Follows the same order as SpawnEnemyHero: clear, info, plate, then the model. The differences
// are the fixed plate grade and the power, which is taken from the monster's own data.
void InGamePrepare::SpawnEnemyMonster(int32_t index, const PreviewEnemy& enemy) {
  engine::Transform* spawn = SlotPart(MonsterSpawnPosition, index);
  GameUtils::Log("#InGamePrepare# SpawnMonster / " + enemy.key + ", " +
                 (spawn ? spawn->gameObject()->name() : std::string()));
  ClearEnemyPosition(index);
  UI_PopUp_StageStartPrepare* ui = Ui();
  if (ui) ui->SetInfo_EnemyMonster(index, enemy.key, enemy.level);
  SetPlate(SlotPart(MonsterGradeBG, index), 1, true);
  if (!spawn) return;
  engine::GameObject* object = MakeModel(MonsterTemplate::Path, spawn);
  auto* monster = object ? object->GetComponent<Monster>() : nullptr;
  if (!monster) return;
  // Raised before Init_ModelOnly for the same reason as with heroes: its callback lowers the flag
  // and may come early.
  if (ui) ui->SetLoading_Monster(index, true);
  engine::Ref<InGamePrepare> self(this);
  engine::Ref<Monster> actor(monster);
  engine::Ref<engine::Transform> at(spawn);
  // The task is not awaited. Whatever needs the finished model is inside the callback, and the
  // lines below run without waiting for it.
  monster
      ->Init_ModelOnly(
          enemy.key, enemy.level,
          [self, actor, at, index] {
            if (!self || !actor || !at) return;
            StandStill(*actor, at->position() + base::Vector3(-3, 0, -10));
            if (UI_PopUp_StageStartPrepare* open = self->Ui()) open->SetLoading_Monster(index, false);
          },
          2)
      .Forget();
  // The monster's data is read before its model arrives, so its power counts at once.
  if (ui && monster->MonsterData) ui->SetPower_EnemyMonster(index, *monster);
  PutOnLayers(*monster);
}

// Moves a holder, and with it the model below, under the finger. The point goes from pixels to a
// share of the screen and from there through the camera into the world.
void InGamePrepare::OnHeroDrag(int32_t index, base::Vector3 screenPosition) {
  engine::Transform* holder = SlotPart(HeroModelPosition, index);
  if (!holder || !camera) return;
  MatchScreen(*camera);
  // The camera expects shares from 0 to 1, not pixels: x = 270 on a screen 1080 wide becomes 0.25.
  const base::Vector3 viewport(screenPosition.x / engine::Screen::width(),
                               screenPosition.y / engine::Screen::height(), screenPosition.z);
  base::Vector3 world = engine::ViewportToWorldPoint(*camera, viewport);
  // The model stays in its row's depth, so it does not slip behind the land.
  if (engine::Transform* home = SlotPart(HeroDefaultPosition, index)) world.z = home->position().z;
  holder->SetPosition(world);
  // The info stays hidden while the model is away from its place. This runs with each drag event,
  // and OnHeroEndDrag shows it again.
  if (UI_PopUp_StageStartPrepare* ui = Ui()) ui->SetActive_Info_Hero(index, false);
}

// Puts the holder back on the home of its slot, wherever it was dropped. If the drop exchanged two
// heroes, SwapHolders has already changed which holder this index means.
void InGamePrepare::OnHeroEndDrag(int32_t index) {
  engine::Transform* holder = SlotPart(HeroModelPosition, index);
  engine::Transform* home = SlotPart(HeroDefaultPosition, index);
  if (holder && home) holder->SetPosition(home->position());
  // A slot holding -1 has no hero, so its info stays hidden after the drag.
  if (index >= 0 && index < SlotCount && heroIndexList[static_cast<size_t>(index)] != -1)
    if (UI_PopUp_StageStartPrepare* ui = Ui()) ui->SetActive_Info_Hero(index, true);
}

// Returns the zero vector without a pivot or camera. That is also a real point in the screen's
// corner, so a caller that moves something there should check the camera first, as
// SetPosition_Hero does. The method is const but still sets the camera's aspect.
base::Vector3 InGamePrepare::GetHeroScreenPosition(int32_t index) const {
  engine::Transform* pivot = SlotPart(HeroPivotPosition, index);
  if (!pivot || !camera) return {};
  MatchScreen(*camera);
  return engine::WorldToScreenPoint(*camera, pivot->position());
}

base::Vector3 InGamePrepare::GetEnemyScreenPosition(int32_t index) const {
  engine::Transform* pivot = SlotPart(MonsterPivotPosition, index);
  if (!pivot || !camera) return {};
  // The aspect is set before each projection, because this can be asked for before the camera has
  // drawn.
  MatchScreen(*camera);
  return engine::WorldToScreenPoint(*camera, pivot->position());
}

}  // namespace halvane

namespace halvane {

void InGamePrepare::FitCamera() {
  // This value stays in use when there is no popup manager or it has no canvas scaler.
  float match = 0.25f;
  Core* core = Core::Instance();
  if (auto* popUps = dynamic_cast<UIPopUpManager*>(core ? core->uiPopUpManager.Get() : nullptr)) {
    // The helper runs before the value is read, so that a match it sets is the one the camera is
    // fitted to. Read first, the camera could be fitted to the former screen shape.
    if (popUps->canvasScalerHelper) popUps->canvasScalerHelper->SetMatch();
    if (popUps->CanvasScaler) match = popUps->CanvasScaler->matchWidthOrHeight;
  }
  const PreviewCameraFit fit = FitPreviewCamera(match);
  // Size and depth are kept even without a camera, so they can be read in either case.
  cameraSize = fit.size;
  cameraZ = fit.z;
  if (!camera) return;
  camera->orthographicSize = fit.size;
  // Only the depth is replaced; x and y stay where the template put them.
  base::Vector3 at = camera->transform()->localPosition();
  at.z = fit.z;
  camera->transform()->SetLocalPosition(at);
}

void InGamePrepare::ShowLand() {
  // A land named "Forest" would give the small picture
  // "Ingame_Object/01_Resources/03_Texture/Forest_Mini".
  if (MapBG_Mini) MapBG_Mini->sprite = std::string(PlateFolder) + landName + "_Mini";
  // The full land is an address of the content; the drawer finds it by that name.
  if (MapBG) MapBG->sprite = landName;
  // The search by name keeps the simulator single: the new object is given the very name looked
  // for here, so a second call finds it and makes no other. Nothing is made when its template is
  // not registered.
  if (!engine::GameObject::Find("RVOSimulator") &&
      engine::TemplateRegistry::Global().Contains(InGame::LocalAvoidanceTemplate))
    if (engine::GameObject* simulator = engine::Instantiate(InGame::LocalAvoidanceTemplate, transform()))
      simulator->SetName("RVOSimulator");
}

// Exchanges two team slots without loading a model again. The holders trade places in the scene
// and in the list, while the plates stay put and trade only their looks. The loading flags and
// heroIndexList are not touched here.
void InGamePrepare::SwapHolders(int32_t index1, int32_t index2) {
  engine::Transform* home1 = SlotPart(HeroDefaultPosition, index1);
  engine::Transform* home2 = SlotPart(HeroDefaultPosition, index2);
  engine::Transform* holder1 = SlotPart(HeroModelPosition, index1);
  engine::Transform* holder2 = SlotPart(HeroModelPosition, index2);
  // All four nodes or none: a half-done exchange would leave the list pointing at a holder that
  // stands in another slot.
  if (home1 && home2 && holder1 && holder2) {
    holder1->SetParent(home2, true);
    holder2->SetParent(home1, true);
    // From here on index1 leads to holder2 in the list, while the local names still mean the old
    // holders. With slots 0 and 3, the model from slot 0 is now entry 3 and therefore goes to
    // home2 below.
    std::swap(HeroModelPosition[static_cast<size_t>(index1)], HeroModelPosition[static_cast<size_t>(index2)]);
    holder1->SetPosition(home2->position());
    holder2->SetPosition(home1->position());
  }
  engine::SpriteRenderer* plate1 = SlotPart(HeroGradeBG, index1);
  engine::SpriteRenderer* plate2 = SlotPart(HeroGradeBG, index2);
  if (plate1 && plate2) {
    std::swap(plate1->sprite, plate2->sprite);
    std::swap(plate1->color, plate2->color);
  }
}

// ---- the line-up's side of the preview ----

namespace {

template <typename List>
auto* LineUpSlot(const List& list, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)].Get()
                                                                 : nullptr;
}

void LineUpShow(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

}  // namespace

// An index outside the list is ignored. OnHeroDrag and OnStartButtonClicked read these flags, so
// one left true blocks the drag of its slot and the start of the stage.
void UI_PopUp_StageStartPrepare::SetLoading_Hero(int32_t index, bool isOn) {
  if (index >= 0 && index < static_cast<int32_t>(heroLoading.size()))
    heroLoading[static_cast<size_t>(index)] = isOn;
}

void UI_PopUp_StageStartPrepare::SetLoading_Monster(int32_t index, bool isOn) {
  if (index >= 0 && index < static_cast<int32_t>(monsterLoading.size()))
    monsterLoading[static_cast<size_t>(index)] = isOn;
}

void UI_PopUp_StageStartPrepare::SetActive_Info_Hero(int32_t index, bool isOn) {
  LineUpShow(LineUpSlot(obj_heroInfo_parent, index), isOn);
}

void UI_PopUp_StageStartPrepare::SetActive_Info_Enemy(int32_t index, bool isOn) {
  LineUpShow(LineUpSlot(obj_monsterInfo, index), isOn);
}

// A key without a row leaves the icon as it was: the plate may still show an earlier enemy's
// element, which is better than an empty frame.
void UI_PopUp_StageStartPrepare::SetElementIcon(engine::Image* icon, int32_t elemental) {
  if (!icon) return;
  if (const GameUtils::SpritePtr sprite =
          GameUtils::GetPropertyIcon(base::Format("Icon_Hero_Element_{0}", elemental)))
    icon->SetSprite(sprite->path);
}

// Panel and level are shown before the table is looked at, so they appear even if the balance data
// is not there. Only the element icon depends on the row.
void UI_PopUp_StageStartPrepare::SetInfo_EnemyMonster(int32_t index, const std::string& key, int32_t level) {
  LineUpShow(LineUpSlot(obj_monsterInfo, index), true);
  if (engine::TextMeshText* text = LineUpSlot(text_monsterLevel, index))
    text->SetText(base::Format("Lv. {0}", level));
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return;
  const auto& rows = core->mspManager->Monster();
  if (const auto row = rows.find(key); row != rows.end() && row->second)
    SetElementIcon(LineUpSlot(img_monsterPropertyIcon, index), row->second->Elemental);
}

// Differs from the monster's version in the table: a hero's key is looked up among the costumes,
// and the element comes from that row.
void UI_PopUp_StageStartPrepare::SetInfo_EnemyHero(int32_t index, const std::string& key, int32_t level) {
  LineUpShow(LineUpSlot(obj_monsterInfo, index), true);
  if (engine::TextMeshText* text = LineUpSlot(text_monsterLevel, index))
    text->SetText(base::Format("Lv. {0}", level));
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return;
  const auto& rows = core->mspManager->Costume();
  if (const auto row = rows.find(key); row != rows.end() && row->second)
    SetElementIcon(LineUpSlot(img_monsterPropertyIcon, index), row->second->Elemental);
}

// Works from the monster's data alone, so the model need not have arrived. Without data it returns
// and leaves the power as it was.
void UI_PopUp_StageStartPrepare::SetPower_EnemyMonster(int32_t index, const Monster& monsterData) {
  if (!monsterData.MonsterData) return;
  const MSP_Status& status = monsterData.MonsterData->statusData;
  SetEnemyPower(
      index, PreviewMonsterPower(static_cast<int32_t>(monsterData.MonsterData->MonsterGrade),
                                 GetHeroPower(status, 1), GetHeroPower(status, 2), GetHeroPower(status, 3)));
}

void UI_PopUp_StageStartPrepare::OnHeroDrag(int32_t index, base::Vector3 position) {
  // The bounds are tested before the flag is read. A slot whose model is still loading cannot be
  // dragged, because the load callback would turn a model that is no longer in its place.
  if (index < 0 || index >= static_cast<int32_t>(heroLoading.size()) ||
      heroLoading[static_cast<size_t>(index)])
    return;
  if (InGamePrepare* preview = InGamePrepare::Instance()) preview->OnHeroDrag(index, position);
}

// Finds the hero by walking through the rows. The first match wins, and an unknown key leaves the
// list where it is.
void UI_PopUp_StageStartPrepare::JumpScrollByItemKey(const std::string& key) {
  for (int32_t row = 0; row < CellDataSet.Count(); ++row) {
    const UI_PopUp_Heroes::ScrollCellData& cells = CellDataSet.Item(row);
    for (int32_t i = 0; i < cells.Count(); ++i) {
      const RecordPtr<MSP_HeroData>& hero = cells.Item(i);
      if (!hero || hero->Key.str() != key) continue;
      // The scroller counts rows, not heroes: with five heroes to a row, the twelfth hero is in
      // the third row and the jump goes to index 2.
      if (scroller) scroller->JumpToDataIndex(row);
      return;
    }
  }
}

// Finds only heroes whose cell is active at this moment. One outside the visible rows gives null,
// so its row may have to be brought in with JumpScrollByItemKey first.
Item_Hero* UI_PopUp_StageStartPrepare::GetInventoryItemUIByItemKey(const std::string& key) {
  if (!scroller || !scroller->gameObject()) return nullptr;
  for (Item_Hero* cell : scroller->gameObject()->GetComponentsInChildren<Item_Hero>(false))
    if (cell->gameObject()->activeInHierarchy() && cell->data() && cell->data()->Key.str() == key)
      return cell;
  return nullptr;
}

void UI_PopUp_StageStartPrepare::OnHeartButtonClicked() {
  if (UI_Level_Lock* lock = Lock_Energy.Get()) {
    SystemOpenInfo* rule = lock->TryGetSystemOpen();
    // A lock without a rule counts as closed, just like a rule that is not met. With no lock
    // object at all the shop opens straight away.
    if (!rule || !rule->CheckToOpen()) {
      lock->TryCheckAndShowAction(true);
      return;
    }
  }
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (auto* shop = popUps ? popUps->ShowAndGet<UI_Popup_MiniShop_HalvaneLink>(
                                UI_Popup_MiniShop_HalvaneLink::Name, true)
                          : nullptr)
    shop->SetView_HeartShop(false);
}

// ---- the touch areas' pointer events ----

namespace {
UI_PopUp_StageStartPrepare* LineUpOnShow() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  return popUps ? popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name) : nullptr;
}
}  // namespace

// The engine's event is cut down to a time and a position for the overload that does the work.
// Real time is used, so the measured press does not depend on the game's time scale.
void UI_PopUp_StageStartPrepare_HeroDragHandler::OnPointerDown(engine::PointerEventData& data) {
  OnPointerDown(engine::Time::realtimeSinceStartup(), data.position);
}

void UI_PopUp_StageStartPrepare_HeroDragHandler::OnPointerUp(engine::PointerEventData& data) {
  OnPointerUp(engine::Time::realtimeSinceStartup(), data.position);
}

void UI_PopUp_StageStartPrepare_HeroDragHandler::OnDrag(engine::PointerEventData& data) {
  OnDrag(data.position);
}

void UI_PopUp_StageStartPrepare_HeroDragHandler::OnDrag(base::Vector2 position) {
  // A dummy area takes the touch but moves nothing.
  if (isDummy) return;
  // The depth is passed as 0 because the preview replaces the model's z with that of its slot.
  if (UI_PopUp_StageStartPrepare* screen = LineUpOnShow())
    screen->OnHeroDrag(index, {position.x, position.y, 0});
}

void UI_PopUp_StageStartPrepare_HeroDragHandler::OnEndDrag(engine::PointerEventData& data) {
  engine::GameObject* under = data.pointerCurrentRaycast.Get();
  UI_PopUp_StageStartPrepare_HeroDragHandler* area = nullptr;
  // The ray may hit a picture or text inside a touch area, so the search climbs through the
  // parents to the first handler. A drop outside the areas ends with null, which is passed on as a
  // drop on nothing.
  for (engine::Transform* at = under ? under->transform() : nullptr; at && !area; at = at->parent())
    area = at->GetComponent<UI_PopUp_StageStartPrepare_HeroDragHandler>();
  OnEndDrag(area);
}

namespace {
// The area moves so its centre stands on a screen point (pixels, y up), raised by its height.
void StandAt(UI_PopUp_StageStartPrepare_HeroDragHandler& area, base::Vector3 screen) {
  auto* rect = area.gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return;
  // The rectangle is in pixels but the anchored position is in canvas units, so the distance is
  // divided by the scale. With a centre at 300, a target at 360 and a scale of 2, the area moves
  // by 30 units.
  const engine::Rect now = rect->screenRect();
  // A scale that is 0 or negative is replaced by 1, which keeps the division defined.
  const float scale = rect->scaleFactor() > 0 ? rect->scaleFactor() : 1;
  const float dx = screen.x - (now.x + now.width / 2), dy = screen.y - (now.y + now.height / 2);
  rect->SetAnchoredPosition({rect->anchoredPosition().x + (dx / scale), rect->anchoredPosition().y});
  // The position is read again so that the x just set is kept. deltaPosY is added after the
  // division and therefore counts in canvas units.
  rect->SetAnchoredPosition(
      {rect->anchoredPosition().x,
       rect->anchoredPosition().y + (dy / scale + UI_PopUp_StageStartPrepare_HeroDragHandler::deltaPosY)});
}
}  // namespace

void UI_PopUp_StageStartPrepare_HeroDragHandler::SetPosition_Hero() {
  // Without the camera the projection would return the zero vector and send the area to the
  // screen's corner; this check leaves it where it is.
  if (InGamePrepare* preview = InGamePrepare::Instance(); preview && preview->camera)
    StandAt(*this, preview->GetHeroScreenPosition(index));
}

void UI_PopUp_StageStartPrepare_HeroDragHandler::SetPosition_Monster() {
  if (InGamePrepare* preview = InGamePrepare::Instance(); preview && preview->camera)
    StandAt(*this, preview->GetEnemyScreenPosition(index));
}

}  // namespace halvane
