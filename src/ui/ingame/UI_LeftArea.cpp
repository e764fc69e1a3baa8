/*
 * Shows short-lived pickup and kill notices in the HUD, and separately a scrolling board of
 * messages. The area switches on one of two lists by stage; a list takes the next ready-made
 * notice from its ring, records it as shown, places it and lets it fade in. The notice's timer
 * then asks the list to despawn it, and the list drops it, fades it out and slides the later ones
 * up. The leaving_ flag tells a notice's OnDisable that the list itself is hiding it. The board
 * works on its own: messages wait in a queue until the frame tick moves them into the data the
 * scroller reads.
 */
#include "ui/ingame/UI_LeftArea.h"

#include <algorithm>
#include <string>
#include <utility>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorSearch.h"
#include "battle/heroes/Player.h"
#include "core/GameUtilsSprite.h"
#include "core/GameUtilsTime.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/CoreSkins.h"
#include "ui/framework/UITextLocalize.h"
#include "world/monsters/Monster.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

namespace {

void NoticeSetAlpha(engine::Graphic* graphic, float alpha) {
  if (graphic) graphic->color.a = alpha;
}

// Fades from the text's present alpha, so a caller that wants a full fade-in must set alpha to 0
// first. With no text it returns an empty tween, which the StartFade methods test for. The Ref in
// the setter covers a text destroyed during the fade.
engine::Tween NoticeFadeText(engine::TextMeshText* text, float to, float duration) {
  if (!text) return {};
  engine::Ref<engine::TextMeshText> target = text;
  engine::Tween tween = engine::Tween::Float(text->color.a, to, duration, [target](float a) {
    if (target) target->color.a = a;
  });
  tween.SetTarget(text->gameObject());
  return tween;
}

template <class N>
bool NoticeContains(const std::vector<engine::Ref<N>>& shown, const N* notice) {
  return std::any_of(shown.begin(), shown.end(), [notice](const auto& n) { return n.Get() == notice; });
}

}  // namespace

// ---- a drop notice ----

void Item_DropNotice::OnDisable() {
  despawnTimer.Dispose();
  // Switched off while shown (the HUD going off): it leaves its list so the slot frees up.
  if (!leaving_ && uiLeftNoticeList) {
    // The list keeps drop and kill notices in separate vectors, and the overload chosen decides
    // which one is searched, so the real type has to be found first.
    if (auto* kill = dynamic_cast<Item_KillNotice*>(this))
      uiLeftNoticeList->DespawnNotice_Force(kill);
    else
      uiLeftNoticeList->DespawnNotice_Force(this);
  }
}

void Item_DropNotice::OnDestroy() {
  despawnTimer.Dispose();
  KillTweens();
}

void Item_DropNotice::KillTweens() {
  fadeTweener.Kill();
  moveTweener.Kill();
}

void Item_DropNotice::ShowText(const MSP_ItemData& item, int32_t at) {
  // A fade-out left from the notice's last showing would switch the object off when it ended, so
  // it is stopped before the notice is used again.
  KillTweens();
  index = at;
  ResetTimer();
  itemData = item;
  if (Text_DropNotice) {
    Core* hub = Core::Instance();
    UiText::SetLocalizeText(Text_DropNotice.Get(),
                            hub ? hub->Skins().GetItemExpressionName(item) : item.Key.str());
  }
  gameObject()->SetActive(true);
}

void Item_DropNotice::SetView_GetItem(const MSP_ItemData& item, int32_t at) {
  ShowText(item, at);
  if (image_Item) image_Item->SetSprite(GameUtils::GetItemInfoData(item.Schema.str(), item.Key.str()).Icon);
  NoticeSetAlpha(Text_DropNotice.Get(), 0);
  const float fade = uiLeftNoticeList ? uiLeftNoticeList->fadeTime : 0.3f;
  StartFade(1, fade, {});
  StartDespawnTimer(false);
}

// Shows the name only; unlike SetView_GetItem it does not set image_Item.
void Item_DropNotice::SetView_NotGetItem(const MSP_ItemData& item, int32_t at) {
  ShowText(item, at);
  NoticeSetAlpha(Text_DropNotice.Get(), 0);
  StartFade(1, uiLeftNoticeList ? uiLeftNoticeList->fadeTime : 0.3f, {});
  StartDespawnTimer(false);
}

void Item_DropNotice::SetView_CantGetItem(const MSP_ItemData& item, int32_t at) {
  SetView_NotGetItem(item, at);
}

// Puts no1 in place of every {0} and, when given, no2 in place of every {1}. The {1} pass runs
// over the finished {0} pass, so a {1} inside no1 is replaced too.
std::string Item_DropNotice::SetText_Replace(std::string text, const std::string& no1,
                                             const std::optional<std::string>& no2) {
  const auto replaceAll = [&text](std::string_view what, const std::string& with) {
    // The search goes on after the inserted text, so a replacement that holds the placeholder
    // itself cannot loop forever: "{0}{0}" with "x{0}" ends as "x{0}x{0}".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
      text.replace(at, what.size(), with);
  };
  replaceAll("{0}", no1);
  if (no2) replaceAll("{1}", *no2);
  return text;
}

void Item_DropNotice::MoveY(float /*x*/, float y, int32_t at) {
  index = at;
  moveTweener.Kill();
  moveTweener = engine::Tween::LocalMoveY(transform(), y, 0.5f);
  moveTweener.SetTarget(gameObject());
}

// Only stops the timer. StartDespawnTimer sets the next one, once the new view is up.
void Item_DropNotice::ResetTimer() { despawnTimer.Dispose(); }

void Item_DropNotice::StartFade(float value, float duration, std::function<void()> onComplete) {
  fadeTweener.Kill();
  fadeTweener = NoticeFadeText(Text_DropNotice.Get(), value, duration);
  if (onComplete) {
    // With no text there is no tween to wait for, so the callback runs at once; otherwise a
    // despawned notice without a text would never be switched off.
    if (fadeTweener)
      fadeTweener.OnComplete(std::move(onComplete));
    else
      onComplete();
  }
}

// killForm must be true only for an Item_KillNotice, because the callback casts on its word
// without a check. SetView_KillNotice passes true and the drop views pass false. Starting a timer
// replaces the one before it, so a notice has one at most.
void Item_DropNotice::StartDespawnTimer(bool killForm) {
  despawnTimer.Dispose();
  engine::Ref<Item_DropNotice> self = this;
  despawnTimer = engine::Timer(despawnTime, [self, killForm] {
    if (!self || !self->uiLeftNoticeList) return;
    if (killForm)
      self->uiLeftNoticeList->DespawnNotice(static_cast<Item_KillNotice*>(self.Get()));
    else
      self->uiLeftNoticeList->DespawnNotice(self.Get());
  });
  despawnTimer.AddTo(gameObject());
}

// ---- a kill notice ----

void Item_KillNotice::KillFadeTweeners() {
  for (engine::Tween& tween : fadeTweeners) tween.Kill();
  fadeTweeners.clear();
}

// Does for a kill line what ShowText and SetView_GetItem do for a drop: stops the old tweens and
// timer, fills the line, then fades it in from alpha 0. The fades live in fadeTweeners here, since
// there are two texts.
void Item_KillNotice::SetView_KillNotice(AIActor* killer, AIActor* victim, int32_t at) {
  KillFadeTweeners();
  moveTweener.Kill();
  index = at;
  ResetTimer();
  SetTexts(killer, victim);
  SetIcons(killer, victim);
  gameObject()->SetActive(true);
  NoticeSetAlpha(Text_Killer.Get(), 0);
  NoticeSetAlpha(Text_Victim.Get(), 0);
  StartFade(1, uiLeftNoticeList ? uiLeftNoticeList->fadeTime : 0.3f, {});
  StartDespawnTimer(true);
}

namespace {

// Hero is tested as a flag, so an actor type that combines it with others still counts, while
// Monster below has to match exactly.
bool NoticeIsHero(const AIActor* actor) {
  return actor && HasFlag(actor->actorType, GameDefine::AiActorType::Hero);
}
bool NoticeIsMonster(const AIActor* actor) {
  return actor && actor->actorType == GameDefine::AiActorType::Monster;
}

// A hero is shown by nickname, a monster by the name of its grade. NoticeIconOf makes the same
// choice for the picture, with the costume's icon for a hero.
void NoticeNameOf(AIActor* actor, engine::TextMeshText* text) {
  if (!text) return;
  if (NoticeIsHero(actor)) {
    if (auto* hero = dynamic_cast<Player*>(actor)) UiText::SetLocalizeText(text, hero->NickName());
  } else if (NoticeIsMonster(actor)) {
    if (auto* monster = dynamic_cast<Monster*>(actor))
      if (auto name = ActorSearch::GetMonsterGradeName(static_cast<int32_t>(monster->monsterGrade)))
        UiText::SetLocalizeText(text, *name);
  }
}

void NoticeIconOf(AIActor* actor, engine::Image* image) {
  if (!image) return;
  if (NoticeIsHero(actor)) {
    if (auto* hero = dynamic_cast<Player*>(actor))
      if (auto sprite = GameUtils::GetSkinIcon(hero->CostumeKey())) image->SetSprite(sprite->path);
  } else if (NoticeIsMonster(actor)) {
    if (auto* monster = dynamic_cast<Monster*>(actor))
      if (auto path = ActorSearch::GetMonsterGradeIconPath(static_cast<int32_t>(monster->monsterGrade)))
        image->SetSprite(*path);
  }
}

}  // namespace

void Item_KillNotice::SetTexts(AIActor* killer, AIActor* victim) {
  NoticeNameOf(killer, Text_Killer.Get());
  NoticeNameOf(victim, Text_Victim.Get());
}

void Item_KillNotice::SetIcons(AIActor* killer, AIActor* victim) {
  NoticeIconOf(killer, image_KillerIcon.Get());
  NoticeIconOf(victim, image_VictimIcon.Get());
}

void Item_KillNotice::StartFade(float value, float duration, std::function<void()> onComplete) {
  KillFadeTweeners();
  engine::Tween killer = NoticeFadeText(Text_Killer.Get(), value, duration);
  engine::Tween victim = NoticeFadeText(Text_Victim.Get(), value, duration);
  // Only the killer's tween carries the callback, so it runs once although two texts fade.
  if (onComplete) {
    if (killer)
      killer.OnComplete(std::move(onComplete));
    else
      onComplete();
  }
  fadeTweeners = {killer, victim};
}

// ---- the list ----

void UI_LeftNoticeList::Awake() {
  // Positions already set are kept. Otherwise they are worked out from the start and step: a start
  // y of 100 with a step of -40 gives 100, 60, 20 and so on.
  if (rectPos.empty())
    for (int32_t k = 0; k < maxNoticeCount; ++k)
      rectPos.push_back({rectPosStart.x + rectPosStep.x * static_cast<float>(k),
                         rectPosStart.y + rectPosStep.y * static_cast<float>(k)});
}

// Clamps instead of failing: a negative place gives the start, and with ten positions place 12
// gives the last one, index 9.
base::Vector2 UI_LeftNoticeList::PositionAt(int32_t at) const {
  if (at < 0 || rectPos.empty()) return rectPosStart;
  return rectPos[std::min(static_cast<size_t>(at), rectPos.size() - 1)];
}

void UI_LeftNoticeList::Init() {
  ItemNoticeIndex = -1;
  maxNoticeCount = 10;
  for (const auto& notice : ItemDropNotices)
    if (notice) {
      // SetActive(false) leads to OnDisable, which would call back into the list to despawn the
      // notice; the flag holds that off for the length of the call.
      notice->leaving_ = true;
      notice->gameObject()->SetActive(false);
      notice->leaving_ = false;
    }
}

int32_t UI_LeftNoticeList::AddNotice_Index() {
  // The index runs from 0 to maxNoticeCount inclusive: with a maximum of 10, index 9 is followed
  // by 10, and 10 by 0.
  ItemNoticeIndex = ItemNoticeIndex + 1 > maxNoticeCount ? 0 : ItemNoticeIndex + 1;
  return ItemNoticeIndex;
}

template <class N>
N* UI_LeftNoticeList::Take(std::vector<engine::Ref<N>>& ring) {
  const int32_t p = AddNotice_Index();
  if (p < 0 || static_cast<size_t>(p) >= ring.size() || !ring[static_cast<size_t>(p)]) return nullptr;
  N* notice = ring[static_cast<size_t>(p)].Get();
  // The notice needs its list from here on: for the fade time, for the timer's despawn and for
  // leaving when it is switched off.
  notice->uiLeftNoticeList = this;
  notice->leaving_ = true;
  notice->gameObject()->SetActive(true);
  notice->leaving_ = false;
  if (viewport) notice->transform()->SetParent(viewport.Get(), false);
  notice->transform()->SetLocalScale({1, 1, 1});
  return notice;
}

template <class N>
void UI_LeftNoticeList::AddNotice(std::vector<engine::Ref<N>>& shown, N* notice) {
  // Room is made before the add: with ten shown and a maximum of 10, the oldest leaves and the new
  // one becomes the tenth.
  if (static_cast<int32_t>(shown.size()) >= maxNoticeCount && !shown.empty())
    DespawnNotice(shown.front().Get());
  // The ring can come round to a notice that is still shown. It is taken out first so that it is
  // listed once; the fade-out this starts is stopped by the SetView call that follows.
  if (NoticeContains(shown, notice)) DespawnNotice(notice);
  shown.emplace_back(notice);
}

void UI_LeftNoticeList::AddDropNotice(const MSP_ItemData& item) {
  Item_DropNotice* notice = Take(ItemDropNotices);
  if (!notice) return;
  AddNotice(currnetItemDropNotices, notice);
  // Read after AddNotice, which may have removed entries, so the place matches the notice's
  // position in the shown list.
  const int32_t at = static_cast<int32_t>(currnetItemDropNotices.size()) - 1;
  const base::Vector2 place = PositionAt(at);
  const base::Vector3 local = notice->transform()->localPosition();
  // A new notice is put straight at its place; only those already shown slide, through MoveY. Its
  // z is kept.
  notice->transform()->SetLocalPosition({place.x, place.y, local.z});
  notice->SetView_GetItem(item, at);
}

void UI_LeftNoticeList::AddKillNotice(AIActor* killer, AIActor* victim) {
  Item_KillNotice* notice = Take(KillNotices);
  if (!notice) return;
  AddNotice(currentKillNotices, notice);
  const int32_t at = static_cast<int32_t>(currentKillNotices.size()) - 1;
  const base::Vector2 place = PositionAt(at);
  const base::Vector3 local = notice->transform()->localPosition();
  notice->transform()->SetLocalPosition({place.x, place.y, local.z});
  notice->SetView_KillNotice(killer, victim, at);
}

template <class N>
void UI_LeftNoticeList::Reposition(std::vector<engine::Ref<N>>& shown, size_t from) {
  // Entries before the removed one keep their places. When the first of three leaves, the other
  // two slide from places 1 and 2 to 0 and 1.
  for (size_t k = from; k < shown.size(); ++k)
    if (shown[k]) {
      const base::Vector2 place = PositionAt(static_cast<int32_t>(k));
      shown[k]->MoveY(place.x, place.y, static_cast<int32_t>(k));
    }
}

template <class N>
void UI_LeftNoticeList::Despawn(std::vector<engine::Ref<N>>& shown, N* notice, bool force) {
  if (!notice) return;
  const auto it =
      std::find_if(shown.begin(), shown.end(), [notice](const auto& n) { return n.Get() == notice; });
  const auto hide = [notice] {
    notice->leaving_ = true;
    notice->gameObject()->SetActive(false);
    notice->leaving_ = false;
  };
  // A notice no longer listed may still be fading out. A second despawn, such as OnDisable while
  // the HUD goes off, hides it at once and moves no other notice.
  if (it == shown.end()) {
    hide();
    return;
  }
  const size_t removed = static_cast<size_t>(it - shown.begin());
  shown.erase(it);
  if (force) {
    hide();
  } else {
    // A notice pushed out early still has its timer running. If that fired during the fade, the
    // notice would no longer be listed and would vanish at once.
    notice->despawnTimer.Dispose();
    engine::Ref<N> self = notice;
    notice->StartFade(0, fadeTime, [self] {
      if (!self) return;
      self->leaving_ = true;
      self->gameObject()->SetActive(false);
      self->leaving_ = false;
    });
  }
  Reposition(shown, removed);
}

void UI_LeftNoticeList::DespawnNotice(Item_DropNotice* notice) {
  Despawn(currnetItemDropNotices, notice, false);
}
void UI_LeftNoticeList::DespawnNotice(Item_KillNotice* notice) { Despawn(currentKillNotices, notice, false); }
void UI_LeftNoticeList::DespawnNotice_Force(Item_DropNotice* notice) {
  Despawn(currnetItemDropNotices, notice, true);
}
void UI_LeftNoticeList::DespawnNotice_Force(Item_KillNotice* notice) {
  Despawn(currentKillNotices, notice, true);
}

void UI_LeftNoticeList::ClearCurDropNotice() {
  // The loop walks the ring, not the shown list, because each forced despawn erases from the shown
  // list.
  for (const auto& notice : ItemDropNotices)
    if (notice) DespawnNotice_Force(notice.Get());
  ItemNoticeIndex = 0;
}

// ---- the area ----

void UI_LeftArea::TryUpdate(const StageDataSet& stage) {
  const bool kills = stage.stageType == GameDefine::StageType::BattleRoyal && stage.level != 0;
  UI_LeftNoticeList* show = kills ? ui_KillNoticeList.Get() : ui_DropNoticeList.Get();
  UI_LeftNoticeList* other = kills ? ui_DropNoticeList.Get() : ui_KillNoticeList.Get();
  // A list that is already on is left alone, so repeated calls do not run Init again and wipe the
  // notices on screen.
  if (!show || show->gameObject()->activeSelf()) return;
  show->gameObject()->SetActive(true);
  if (other) other->gameObject()->SetActive(false);
  show->Init();
}

void UI_LeftArea::ClearInitIngame() {
  if (ui_DropNoticeList) ui_DropNoticeList->ClearCurDropNotice();
  if (ui_KillNoticeList) ui_KillNoticeList->ClearCurDropNotice();
}

// Begins with the drop list on and the kill list off; TryUpdate swaps them when the stage calls
// for it.
void UI_LeftArea::Init() {
  if (ui_DropNoticeList) ui_DropNoticeList->gameObject()->SetActive(true);
  if (ui_KillNoticeList) ui_KillNoticeList->gameObject()->SetActive(false);
  if (ui_DropNoticeList) ui_DropNoticeList->Init();
}

void UI_LeftArea::FlipDropNoticeList() {
  if (ui_DropNoticeList)
    ui_DropNoticeList->gameObject()->SetActive(!ui_DropNoticeList->gameObject()->activeSelf());
}

// ---- the kill display board ----

void KillDispalyBoard_ScrollerController::Start() {
  if (ScrollView) {
    ScrollView->SetDelegate(this);
    ScrollView->gameObject()->SetActive(false);
    ScrollView->gameObject()->SetActive(true);
  }
  // Ends an earlier subscription first, since two of them would run Tick twice a frame.
  disposable.Dispose();
  engine::Ref<KillDispalyBoard_ScrollerController> self = this;
  disposable = engine::EveryUpdate([self](int64_t) {
    if (self) self->Tick(GameUtils::GetLocalTime());
  });
  disposable.AddTo(gameObject());
}

void KillDispalyBoard_ScrollerController::OnDestroy() { disposable.Dispose(); }

void KillDispalyBoard_ScrollerController::AddItem(const std::string& msg) { msgQueue.push_back(msg); }

void KillDispalyBoard_ScrollerController::Tick(const base::DateTime& now) {
  // The queue is swapped for an empty one and emptied in order, each message going in at the
  // front, so the last one added ends on top. Messages of one tick share the same time.
  for (std::string& msg : std::exchange(msgQueue, {})) {
    CellData.insert(CellData.begin(), {std::move(msg), now});
    Reload();
  }
  // The limit itself still counts as alive: an entry aged exactly 8 seconds stays and one aged
  // 8.01 goes.
  const auto old = [&now](const auto& entry) { return (now - entry.second).TotalSeconds() > LifeSeconds; };
  const auto before = CellData.size();
  CellData.erase(std::remove_if(CellData.begin(), CellData.end(), old), CellData.end());
  if (CellData.size() != before) Reload();
}

void KillDispalyBoard_ScrollerController::Reload() {
  // CellData goes on changing while the view is hidden; only the redraw is skipped.
  if (ScrollView && ScrollView->gameObject()->activeInHierarchy()) ScrollView->ReloadData();
}

int32_t KillDispalyBoard_ScrollerController::GetNumberOfCells(engine::RecyclingScroller& /*scroller*/) {
  return static_cast<int32_t>(CellData.size());
}

float KillDispalyBoard_ScrollerController::GetCellViewSize(engine::RecyclingScroller& /*scroller*/,
                                                           int32_t /*dataIndex*/) {
  return itemHeight;
}

engine::RecyclingCellView* KillDispalyBoard_ScrollerController::GetCellView(
    engine::RecyclingScroller& scroller, int32_t dataIndex, int32_t /*cellIndex*/) {
  auto* cell = dynamic_cast<KillDispalyBoard_ScrollerCellView*>(scroller.GetCellView(Item));
  if (!cell) return nullptr;
  // The scroller hands back used cells, so the text is written on each request, after a check of
  // the index against CellData.
  if (cell->text && dataIndex >= 0 && static_cast<size_t>(dataIndex) < CellData.size())
    cell->text->SetText(CellData[static_cast<size_t>(dataIndex)].first);
  cell->gameObject()->SetActive(true);
  return cell;
}

}  // namespace halvane
