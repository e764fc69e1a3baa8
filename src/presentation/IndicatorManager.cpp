/*
 * Keeps a pointer on the HUD for each tracked target: over the target while it is in view, held at
 * the screen's border and turned towards it when it is not. IndicatorManager holds the list of
 * targets and passes additions and removals to the canvas area, which takes a TargetIndicator from
 * the pool and stores it in a record. The area's LateUpdate then places every record whose target
 * still exists, once Start has succeeded. Init hooks the pointer's gauge to the actor's HP, and
 * RemoveIndicator must undo that hook before the pointer returns to the pool. The two lists are
 * separate, so a change to one has to be matched in the other.
 */
#include "presentation/IndicatorManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorSearch.h"
#include "battle/heroes/Player.h"
#include "battle/shots/ShotLinks.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "world/monsters/Monster.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

using base::Vector3;
// Degrees per radian, 180 divided by pi.
constexpr float kRadToDeg = 57.29578f;

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

engine::GameObject* Child(engine::GameObject& parent, const char* name) {
  return engine::GameObject::Create(name, &parent);
}

void Show(engine::Component* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

// The icon path for a monster's grade. Grades without an icon give an empty string, which Init
// takes as a sign to leave the image alone.
std::string RadarIcon(GameDefine::MonsterGrade grade) {
  using Grade = GameDefine::MonsterGrade;
  switch (grade) {
    case Grade::Normal:
      return "Icons/Radar/Img_Radar_Icon_Normal";
    case Grade::Champion:
      return "Icons/Radar/Img_Radar_Icon_Champion";
    case Grade::Rare:
      return "Icons/Radar/Img_Radar_Icon_Rare";
    case Grade::MiddleBoss:
      return "Icons/Radar/Img_Radar_Icon_MiddleBoss";
    case Grade::Boss:
      return "Icons/Radar/Img_Radar_Icon_Boss";
    case Grade::RaidBoss:
      return "Icons/Radar/Img_Radar_Icon_RaidBoss";
    default:
      return {};
  }
}

// The costume's icon of a hero that is not the controlled one; empty without a record.
std::string CostumeIcon(const std::string& costumeKey) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return {};
  const auto& table = rows->Rows<MSP_Costume>();
  const auto row = table.find(costumeKey);
  // Both a missing row and a row without a record end in an empty string, so the caller has one
  // case to test.
  return row != table.end() && row->second ? row->second->Icon.str() : std::string();
}

}  // namespace

// ---- TargetIndicator ----

void TargetIndicator::Init(engine::Transform* targetTransform, const std::string& sprite) {
  // Without an actor the pointer still gets its sprite, but no gauge value, HP hook or icon.
  AIActor* actor = targetTransform ? targetTransform->GetComponent<AIActor>() : nullptr;
  target = actor;
  if (Image) Image->SetSprite(sprite);
  if (!actor) return;
  // The gauge takes a share from 0 to 1: 50 of 200 HP gives 0.25. A maximum of 0 gives an empty
  // gauge instead of a division by zero.
  if (HPGauge) HPGauge->SetValue(actor->maxHp > 0 ? actor->hp / actor->maxHp : 0);
  engine::Ref<engine::Slider> gauge = HPGauge;
  // The hook holds a reference to the gauge and not to this component, and tests it on each call,
  // so a destroyed gauge is passed over. An actor has one such hook, and setting it replaces the
  // one before.
  actor->ReduceHPEvent_Indicator = [gauge](float hp, float max) {
    if (gauge) gauge->SetValue(max > 0 ? hp / max : 0);
  };
  const auto type = static_cast<int32_t>(actor->actorType);
  if (actor->actorType == GameDefine::AiActorType::Monster) {
    const auto* monster = dynamic_cast<const Monster*>(actor);
    const GameDefine::MonsterGrade grade = monster ? monster->monsterGrade : GameDefine::MonsterGrade::None;
    const std::string icon = RadarIcon(grade);
    const bool boss = grade == GameDefine::MonsterGrade::Boss || grade == GameDefine::MonsterGrade::RaidBoss;
    // Both images are set each time because a pooled pointer may have served a boss before and a
    // normal monster now.
    Show(targetImage.Get(), !boss);
    Show(targetImage_Boss.Get(), boss);
    // Any other grade keeps the icon shown before.
    if (icon.empty()) return;
    if (boss) {
      if (targetImage_Boss) targetImage_Boss->SetSprite(icon);
    } else if (targetImage) {
      targetImage->SetSprite(icon);
    }
    return;
  }
  // Hero is tested as a bit, so a type that combines it with other bits passes too, while Monster
  // above has to match exactly.
  if ((type & static_cast<int32_t>(GameDefine::AiActorType::Hero)) != 0) {
    Show(targetImage.Get(), true);
    Show(targetImage_Boss.Get(), false);
    // The controlled hero leaves here and keeps the image as it is; the other heroes get the icon
    // of their costume.
    if (InGame::CheckCurrentPlayer(actor)) return;
    const auto* hero = dynamic_cast<const Player*>(actor);
    const std::string icon = hero ? CostumeIcon(hero->CostumeKey()) : std::string();
    if (!icon.empty() && targetImage && targetImage->sprite() != icon) targetImage->SetSprite(icon);
  }
}

void TargetIndicator::RemoveIndicator() {
  // Without this the actor's next HP change would move the gauge of a pointer that is back in the
  // pool or already serves another target.
  if (AIActor* actor = target.Get()) actor->ReduceHPEvent_Indicator = nullptr;
}

void TargetIndicator::SetPosition(const Vector3& position) {
  // Falls back to the component's own transform when no rect is set.
  engine::Transform* rect = IndicatorRect ? IndicatorRect->transform() : transform();
  rect->SetLocalPosition(position);
}

void TargetIndicator::SetRotation(const Vector3& euler) {
  engine::Transform* rect = IndicatorRect ? IndicatorRect->transform() : transform();
  rect->SetLocalEulerAngles(euler);
  // The HP group stays upright whichever way the pointer turns.
  if (HPSet) HPSet->transform()->SetEulerAngles(Vector3());
  // The area turns the pointer on every update, so the distance text is refreshed along with it.
  SetDistance();
}

void TargetIndicator::SetDistance() {
  AIActor* actor = target.Get();
  AIActor* hero = InGame::player();
  if (!Text_Distance || !actor || !hero) return;
  const float distance = Vector3::Distance(actor->transform()->position(), hero->transform()->position());
  // Shown in whole metres, so 12.4 reads "12m".
  Text_Distance->SetText(base::Format("{0:f0}m", distance));
}

void TargetIndicator::Build(engine::GameObject& root) {
  auto* indicator = root.AddComponent<TargetIndicator>();
  // The rect sits on the root, so moving or turning it carries the image and the HP group along.
  indicator->IndicatorRect = root.AddComponent<engine::RectTransform>();
  indicator->Image = Child(root, "Image")->AddComponent<engine::Image>();
  engine::GameObject* hp = Child(root, "HPSet");
  indicator->HPSet = hp;
  indicator->HPGauge = Child(*hp, "HPGauge")->AddComponent<engine::Slider>();
  indicator->targetImage = Child(*hp, "targetImage")->AddComponent<engine::Image>();
  indicator->targetImage_Boss = Child(*hp, "targetImage_Boss")->AddComponent<engine::Image>();
  indicator->Text_Distance = Child(*hp, "Text_Distance")->AddComponent<engine::TextMeshText>();
}

// ---- OffScreenIndicatorManagerCanvasArea ----

void OffScreenIndicatorManagerCanvasArea::Start() {
  // On this exit ready_ stays unset, and LateUpdate does nothing from then on.
  if (!indicatorsParentObj || !indicatorsParentObj->GetComponent<engine::Canvas>()) {
    engine::WriteLog(engine::LogLevel::Error,
                     "OffScreenIndicatorManagerCanvasArea: the indicators' parent has no canvas");
    return;
  }
  CheckFields();
  // Positions refer to the pointer's centre, so half its size is added to the margin: size 100 and
  // border 10 keep the centre 60 from the edge.
  realBorder = indicatorSize * 0.5f + border;
  OffsetSetting();
  ready_ = true;
}

// The extra margins for pointers at the border, all taken from the width, even the vertical ones.
// A width of 1080 gives 32.4 at the sides, 270 at the top and 108 at the bottom.
void OffScreenIndicatorManagerCanvasArea::OffsetSetting() {
  const float w = engine::Screen::width();
  OffsetX = w * 0.03f;
  OffsetUpY = w * 0.25f;
  OffsetDownY = w * 0.1f;
  if (AppSwitch::IsLog()) {
    GameUtils::Log(base::Format("OffScreenIndicator OffsetX {0} OffsetUpY {1} OffsetDownY {2}", OffsetX,
                                OffsetUpY, OffsetDownY));
  }
}

void OffScreenIndicatorManagerCanvasArea::AddIndicator(engine::Transform* target, int32_t indicatorID) {
  if (!target) return;
  // Also catches the -1 that AddTarget passes when there are no styles.
  if (indicatorID < 0 || static_cast<size_t>(indicatorID) >= indicatorStyles.size()) {
    if (AppSwitch::IsLog())
      engine::WriteLog(engine::LogLevel::Error,
                       "Indicator ID not valid. Check Off Screen Indicator Indicators list.");
    return;
  }
  if (ExistsIndicator(target)) {
    engine::WriteLog(engine::LogLevel::Warning, "Target already added: " + target->gameObject()->name());
    return;
  }
  const engine::IndicatorStyle& style = indicatorStyles[static_cast<size_t>(indicatorID)];
  InGamePoolsLink* pools = Pools();
  engine::Transform* object = pools ? pools->Spawn(TargetIndicator::TemplateName) : nullptr;
  auto* indicator = object ? object->GetComponent<TargetIndicator>() : nullptr;
  if (!indicator) {
    // An object without the component is handed back at once, so it does not stay checked out of
    // the pool.
    if (pools && object) pools->Despawn(object);
    return;
  }
  auto record = std::make_unique<engine::IndicatorRecord>();
  record->target = target;
  record->styleIndex = indicatorID;
  // The size follows the HUD canvas: its reference is 576 x 1024, blended by its match.
  float a = 1;
  if (!ShotLinks::Stage().IsTestScene()) {
    OutGameLink* hud = OutGameLink::Instance();
    const float r = hud ? hud->CanvasMatchWidthOrHeight() : 0;
    // With a match of 0, or without a HUD, the height alone counts: 1920 / 1024 gives 1.875. A
    // match of 1 uses the width alone.
    a = engine::Screen::width() / 576 * r + engine::Screen::height() / 1024 * (1 - r);
  }
  const float size = (indicatorManager ? indicatorManager->IndicatorSize : 1) * a;
  object->SetLocalScale(Vector3(size, size, size));
  // Sets the margins back to their base values first; otherwise the factor below would build up
  // with each pointer added.
  OffsetSetting();
  // Margins grow more slowly than the pointer: at a = 4 the root is 2 and k is 1.5, and at a = 1
  // they stay unchanged. They belong to the area, so the new values hold for all its pointers.
  const float k = (std::sqrt(a) - 1) * 0.5f + 1;
  OffsetX *= k;
  OffsetUpY *= k;
  OffsetDownY *= k;
  indicator->Init(target, style.offScreenSprite);
  if (indicatorsParentObj) {
    // Parented without keeping the world pose, so the local scale set above stays as it is.
    object->SetParent(indicatorsParentObj->transform(), false);
    object->SetAsFirstSibling();
  }
  if (indicator->Image) indicator->Image->color = style.offScreenColor;
  record->indicator = object->gameObject();
  if (!style.showOffScreen) object->gameObject()->SetActive(false);
  record->SetOnScreen(false);
  // Taken before the move below, which leaves the unique pointer empty.
  engine::IndicatorRecord* added = record.get();
  indicators.push_back(std::move(record));
  // Placed right away, so the pointer does not wait for the next LateUpdate at the spot the pool
  // left it.
  UpdateIndicatorPosition(*added, static_cast<int32_t>(indicators.size()) - 1);
}

void OffScreenIndicatorManagerCanvasArea::RemoveIndicator(engine::Transform* target) {
  if (!ExistsIndicator(target)) {
    engine::WriteLog(engine::LogLevel::Warning,
                     "Target no longer exists: " + (target ? target->gameObject()->name() : std::string()));
    return;
  }
  const auto found = std::find_if(indicators.begin(), indicators.end(), [target](const auto& record) {
    return record && record->target.Get() == target;
  });
  // The record is moved out before the erase, so it lives on until its pointer is unhooked and
  // returned.
  std::unique_ptr<engine::IndicatorRecord> record = std::move(*found);
  indicators.erase(found);
  if (engine::GameObject* object = record->indicator.Get()) {
    if (auto* indicator = object->GetComponent<TargetIndicator>()) indicator->RemoveIndicator();
    if (InGamePoolsLink* pools = Pools()) pools->Despawn(object->transform());
  }
}

// A destroyed target can no longer be looked up by its address, so RemoveIndicator cannot reach
// its record. This pass finds such records by their empty reference, returns their pointers and
// drops them, along with null records.
void OffScreenIndicatorManagerCanvasArea::RemoveLostTargets() {
  InGamePoolsLink* pools = Pools();
  std::erase_if(indicators, [pools](const std::unique_ptr<engine::IndicatorRecord>& record) {
    if (record && record->target) return false;
    if (record && record->indicator && pools) pools->Despawn(record->indicator->transform());
    return true;
  });
}

void OffScreenIndicatorManagerCanvasArea::UpdateIndicatorPosition(engine::IndicatorRecord& arrowIndicator,
                                                                  int32_t /*id*/) {
  InGame* root = InGame::Instance();
  engine::Camera* camera = root ? root->playerCamera.Get() : nullptr;
  engine::Transform* target = arrowIndicator.target.Get();
  engine::GameObject* object = arrowIndicator.indicator.Get();
  if (!indicatorsParentObj || !camera || !camera->gameObject()->activeInHierarchy() || !target || !object)
    return;
  auto* indicator = object->GetComponent<TargetIndicator>();
  if (!indicator) return;
  const size_t styleIndex = static_cast<size_t>(std::max(0, arrowIndicator.styleIndex));
  if (styleIndex >= indicatorStyles.size()) return;
  const engine::IndicatorStyle& style = indicatorStyles[styleIndex];
  const float w = engine::Screen::width(), h = engine::Screen::height();
  // Halves are cut to whole pixels, so a width of 1081 gives 540.
  const float w2 = static_cast<float>(static_cast<int32_t>(w) / 2);
  const float h2 = static_cast<float>(static_cast<int32_t>(h) / 2);
  // The target's position relative to its parent, as the pointer has always been placed.
  const Vector3 screen = engine::WorldToScreenPoint(*camera, target->localPosition() + style.targetOffset);
  const float sx = screen.x, sy = screen.y;
  const Vector3 toTarget = target->position() - camera->transform()->position();
  // A negative dot product means the target lies behind the camera's plane. Its projection is then
  // mirrored through the screen's centre and can even fall inside the screen, so the bounds test
  // alone would miss it.
  const bool behind = CheckBehindCamera && Vector3::Dot(camera->transform()->forward(), toTarget) < 0;
  const bool off = sx < realBorder || sx > w - realBorder || sy > h - realBorder || sy < realBorder;
  if (behind || off) {
    arrowIndicator.SetOnScreen(false);
    const float angle = std::atan2(sy - h2, sx - w2);
    // Starts from the side border nearer to the projected point. With w2 = 540, realBorder = 60
    // and OffsetX = 32.4 that is 447.6 to the right, or the same to the left.
    float cx = sx - w2 > 0 ? w2 - realBorder - OffsetX : -w2 + realBorder + OffsetX;
    // Keeps the pointer on the line from the centre through the target. A target 900 right and 450
    // up has a tangent of 0.5, so cy is 223.8.
    float cy = cx * std::tan(angle);
    const float top = h2 - realBorder - OffsetUpY;
    const float bottom = -h2 + realBorder + OffsetDownY;
    if (cy > top) {
      cy = top;
      // After the height is clamped, x can slide back along the same line: a cy of 630 with a
      // tangent of 2 gives a cx of 315. With the switch off, x stays at the side border and the
      // pointer leaves the line.
      if (CheckView_X) cx = cy / std::tan(angle);
    }
    if (cy < bottom) {
      cy = bottom;
      if (CheckView_X) cx = cy / std::tan(angle);
    }
    // Undoes the mirrored projection by taking the opposite point through the centre, after the
    // clamping is done.
    if (behind) {
      cx = -cx;
      cy = -cy;
    }
    object->transform()->SetLocalPosition(Vector3(cx, cy, 0));
  } else {
    arrowIndicator.SetOnScreen(true);
    indicator->SetPosition(Vector3(sx - w2, sy - h2, 0));
  }
  const bool rotates = arrowIndicator.onScreen() ? style.rotateOnScreen : style.rotateOffScreen;
  // A quarter turn becomes 0 degrees once 90 is taken off below, so a style that does not rotate
  // stands upright.
  float angle = 3.14159265f / 2;
  // Behind the camera both parts are negated, to match the position. A target straight above gives
  // 0 degrees in the end, and one straight to the right gives -90.
  if (rotates) angle = behind ? std::atan2(-(sy - h2), -(sx - w2)) : std::atan2(sy - h2, sx - w2);
  indicator->SetRotation(Vector3(0, 0, angle * kRadToDeg - 90));
}

void OffScreenIndicatorManagerCanvasArea::LateUpdate() {
  if (!ready_) return;
  try {
    // By index: a record's hooks may add or remove records.
    for (size_t i = 0; i < indicators.size(); ++i) {
      engine::IndicatorRecord* record = indicators[i].get();
      // A record whose target is gone waits here, unmoved, until RemoveLostTargets collects it.
      if (!record || !record->target) continue;
      UpdateIndicatorPosition(*record, static_cast<int32_t>(i));
      // The update may have changed the list, so the record is used again only if it still stands
      // at this index; otherwise the pointer could refer to a deleted record.
      if (i < indicators.size() && indicators[i].get() == record) record->UpdateEffects();
    }
  } catch (const std::exception& e) {
    // An exception ends this frame's pass, so the records after the failing one keep their old
    // positions until the next frame.
    GameUtils::LogException(e);
  }
}

// ---- IndicatorManager ----

bool IndicatorManager::Listed(const engine::Transform* target) const {
  return std::any_of(
      indicateList.begin(), indicateList.end(),
      [target](const engine::Ref<engine::Transform>& listed) { return listed.Get() == target; });
}

void IndicatorManager::AddTarget(engine::Transform* target) {
  // A target that is already listed is ignored, so repeated calls do not spawn a second pointer.
  if (!target || Listed(target)) return;
  indicateList.emplace_back(target);
  if (OffScreenIndicatorManagerCanvasArea* area = offScreenIndicator.Get())
    area->AddIndicator(target, static_cast<int32_t>(area->indicatorStyles.size()) - 1);
}

void IndicatorManager::RemoveTarget(engine::Transform* target) {
  if (!target || !Listed(target)) return;
  std::erase_if(indicateList,
                [target](const engine::Ref<engine::Transform>& listed) { return listed.Get() == target; });
  if (OffScreenIndicatorManagerCanvasArea* area = offScreenIndicator.Get()) area->RemoveIndicator(target);
}

void IndicatorManager::RemoveAllTarget() {
  // Works on a copy, because RemoveTarget erases from indicateList while this loop runs.
  const std::vector<engine::Ref<engine::Transform>> listed = indicateList;
  for (const engine::Ref<engine::Transform>& target : listed) RemoveTarget(target.Get());
  // Targets destroyed meanwhile leave empty entries and pointers behind.
  std::erase_if(indicateList, [](const engine::Ref<engine::Transform>& entry) { return !entry; });
  if (OffScreenIndicatorManagerCanvasArea* area = offScreenIndicator.Get()) area->RemoveLostTargets();
}

// Adds the nearest enemy within AutoTargetRange of the controlled hero. Targets added earlier
// stay, and choosing the same enemy again changes nothing.
void IndicatorManager::SetAutoTarget() {
  AIActor* hero = InGame::player();
  if (!hero) return;
  std::vector<AIActor*> enemies;
  for (const engine::Ref<AIActor>& enemy : hero->GetAllEnemies_Array()) enemies.push_back(enemy.Get());
  if (AIActor* nearest = ActorSearch::GetNearestEnemy(enemies, hero->transform(), AutoTargetRange))
    AddTarget(nearest->transform());
}

void IndicatorManager::Test_AddAll() {
  InGame* root = InGame::Instance();
  if (!root || !root->monsterManager) return;
  for (const engine::Ref<AIActor>& monster : root->monsterManager->monsterList())
    if (monster) AddTarget(monster->transform());
}

// Takes the current monsters off the list and leaves other targets on it; a monster that was not
// listed is passed over by RemoveTarget.
void IndicatorManager::Test_RemoveAll() {
  InGame* root = InGame::Instance();
  if (!root || !root->monsterManager) return;
  for (const engine::Ref<AIActor>& monster : root->monsterManager->monsterList())
    if (monster) RemoveTarget(monster->transform());
}

}  // namespace halvane
