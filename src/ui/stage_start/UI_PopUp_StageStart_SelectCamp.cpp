/*
 * Lays a hero team out on a square camp grid, lets the player drag heroes between slots, and sends
 * the result to the game server. SetViewAsync reads the stored positions, passes them through
 * Layout and spawns one cell per hero. The three pointer handlers then move cells and keep
 * campData in step with what is shown. A hero's order in the team links its cell in heroList to
 * its position in campData. Nothing reaches the server or the user data store until
 * Protocol_SetHeroCampData runs and is answered with success.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "core/GameUtils.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/stage_start/UI_PopUp_StageStart_SelectHero.h"

namespace halvane {

namespace {

using ResponseCode = NetworkDefine::ResponseCode;
using Camp = UI_PopUp_StageStart_SelectCamp;

// These lookups go through the hub at each call and give null while it or the manager is absent,
// so callers test the result before use.
Core* CampHub() { return Core::Instance(); }
UIPopUpManagerLink* CampPopUps() { return CampHub() ? CampHub()->uiPopUpManager.Get() : nullptr; }
UserSecureDataManager* CampStore() { return CampHub() ? CampHub()->userSecureDataManager.Get() : nullptr; }
SignalRManager* CampClient() {
  return CampHub() ? dynamic_cast<SignalRManager*>(CampHub()->signalRManager.Get()) : nullptr;
}
void ForceOverlay(bool on) {
  if (SignalRManager* client = CampClient()) client->SetForceSemiTouchBlockedLoading(on);
}
bool ForcedTutorialTouch() {
  UIPopUpManagerLink* popUps = CampPopUps();
  return popUps && popUps->CheckIsView("Tutorial_ForceTouch");
}

// The cell or slot the object belongs to (the hit is often one of its images).
template <class T>
T* Owning(engine::GameObject* object) {
  // The walk starts at the hit object itself and climbs through its parents, so the nearest owner
  // wins. A null object, as from a raycast that hit nothing, gives null.
  for (engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    if (auto* part = t->GetComponent<T>()) return part;
  return nullptr;
}

// A hero cell on the camp is dragged, not clicked: its button lets the press through to the
// popup while it stands here, and takes presses again once the cell goes back to the pool.
void LetPressesThrough(Item_Hero& cell, bool through) {
  if (auto* button = cell.GetComponent<engine::Button>()) button->SetEnabled(!through);
}

// With blocksRaycasts off, raycasts pass through the whole cell, child images included.
// OnPointerUp depends on this to see what lies beneath the dragged cell. The CanvasGroup is added
// on first use and stays on the cell afterwards.
void CatchTouches(engine::GameObject& cell, bool on) {
  auto* group = cell.GetComponent<engine::CanvasGroup>();
  if (!group) group = cell.AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = on;
}

}  // namespace

// ---- rules ----

Camp::Position Camp::SlotPosition(int32_t slot) { return {slot % Side - 2, slot / Side - 2}; }

// Inverse of SlotPosition. The range test must come before the arithmetic: with five slots a side,
// {3, 0} would otherwise give 2 * 5 + 5 = 15, which is the valid slot of {-2, 1} one row further
// on.
std::optional<int32_t> Camp::PositionSlot(Position position) {
  const auto [x, y] = position;
  if (x < -2 || x > 2 || y < -2 || y > 2) return std::nullopt;
  return (y + 2) * Side + (x + 2);
}

// Gives each order from 0 to heroCount - 1 a position. If three heroes are laid out and the stored
// map has orders 0 and 2 but not 1, order 0 keeps its stored position, order 1 switches the
// source, and order 2 then comes from the defaults although it was stored. A stored position
// outside the grid counts as missing too. An order that even the defaults lack lands on the
// centre, {0, 0}.
std::map<int32_t, Camp::Position> Camp::Layout(int32_t heroCount, const base::OrderedMap<int32_t, Position>& stored,
                                               bool* cleared) {
  const base::OrderedMap<int32_t, Position> defaults = UserSecureDataManager::DefaultCampCells();
  const base::OrderedMap<int32_t, Position>* from = &stored;
  bool dropped = false;
  std::map<int32_t, Position> out;
  for (int32_t i = 0; i < heroCount; ++i) {
    auto it = from->find(i);
    if (it == from->end() || !PositionSlot(it->second)) {
      // The stored map lacks this order: it is dropped and the defaults serve from here on.
      dropped = true;
      from = &defaults;
      it = from->find(i);
    }
    out[i] = it != from->end() ? it->second : Position{0, 0};
  }
  if (cleared) *cleared = dropped;
  return out;
}

// ---- lifecycle ----

void Camp::Awake() {
  PopUpScript::Awake();
  SpawnSlots();
}

// Changing the counter makes a SetViewAsync still waiting on an older value stop at its next
// check.
void Camp::OnDestroy() { ++layouts_; }

// Called from Awake and again at each layout, and does nothing once slots exist. Slots are
// appended in number order, so an index in slotList is the slot number; OnPointerUp relies on that
// to turn a hit slot into a position.
void Camp::SpawnSlots() {
  if (!slotList.empty() || !slotParents) return;
  for (int32_t s = 0; s < Side * Side; ++s) {
    array[static_cast<size_t>(s)] = SlotPosition(s);
    engine::Transform* made = SpawnRowCell(slotParents.Get(), Item_CampSlot::TemplateName);
    auto* slot = made ? made->GetComponent<Item_CampSlot>() : nullptr;
    if (!slot) {
      GameUtils::Error("UI_PopUp_StageStart_SelectCamp / no camp slot template");
      return;
    }
    made->gameObject()->SetName("CampSlot_" + std::to_string(s));
    if (auto* rect = made->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(SlotAnchor(s));
    slotList.emplace_back(slot);
  }
}

// The y sign is flipped because anchored positions grow upwards while rows count downwards. Slot
// 0, at {-2, -2}, is therefore placed at -2 steps across and +2 steps up.
base::Vector2 Camp::SlotAnchor(int32_t slot) const {
  const auto [x, y] = SlotPosition(slot);
  // Row y = -2 is the first row, at the top.
  return {static_cast<float>(x) * SlotStep, static_cast<float>(-y) * SlotStep};
}

// ---- laying out ----

void Camp::SetView(std::vector<RecordPtr<MSP_HeroData>> heroData) { SetViewAsync(std::move(heroData)).Forget(); }

// Undoes what SetViewAsync and the drag changed on a cell before it goes back to the pool, because
// the next user of that cell would otherwise inherit a dead button, ignored touches or a leader
// icon. The lists and the drag target are reset together, so no order refers to a returned cell.
void Camp::ClearHeroes() {
  for (const auto& cell : heroList) {
    Item_Hero* hero = cell.Get();
    if (!hero) continue;
    LetPressesThrough(*hero, false);
    CatchTouches(*hero->gameObject(), true);
    hero->SetLeaderIcon(false);
    ReturnRowCell(hero->transform());
  }
  heroList.clear();
  campData.clear();
  obj_Drag = nullptr;
}

engine::Task<void> Camp::SetViewAsync(std::vector<RecordPtr<MSP_HeroData>> heroData) {
  engine::Ref<Camp> self(this);
  // Each call takes a new number, and after each wait the run compares it with the current one. A
  // second SetView during a wait thus ends the first run before it can spawn cells beside the
  // newer ones. The self test has to come first, since layouts_ is a member of the popup.
  const uint64_t layout = ++layouts_;
  _heroData = std::move(heroData);
  laidOut = false;
  SpawnSlots();
  ForceOverlay(true);
  co_await engine::NextFrame();
  if (!self || layout != layouts_) co_return;
  ClearHeroes();
  UserSecureDataManager* store = CampStore();
  // Plain statements around the awaits: a co_await inside a conditional expression is not
  // compiled reliably.
  int32_t team = 0;
  // Without a store the default cells serve as the stored ones, so the screen can still be laid
  // out.
  base::OrderedMap<int32_t, Position> stored = UserSecureDataManager::DefaultCampCells();
  if (store) {
    team = co_await store->GetSelectedHeroTeamAsync();
      if (!self || layout != layouts_) co_return;
    stored = co_await store->GetHeroCampPositionAsync(team);
    if (!self || layout != layouts_) co_return;
  }
  bool cleared = false;
  const std::map<int32_t, Position> positions = Layout(static_cast<int32_t>(_heroData.size()), stored, &cleared);
  // Positions that miss an order of this team are stale: the store forgets them.
  if (cleared && store) store->SetHeroCampPosition(team, std::nullopt);
  // Layout has filled in every order below the hero count, so at(i) always finds an entry. The
  // first hero of the list carries the leader icon.
  for (int32_t i = 0; i < static_cast<int32_t>(_heroData.size()); ++i) {
    const Position position = positions.at(i);
    campData[i] = position;
    engine::Transform* made = SpawnRowCell(heroParents.Get(), Item_Hero::TemplateName);
    auto* cell = made ? made->GetComponent<Item_Hero>() : nullptr;
    if (!cell) continue;
    made->SetLocalScale(base::Vector3(HeroScale, HeroScale, 1));
    cell->SetView(_heroData[static_cast<size_t>(i)], false, false, true, nullptr);
    cell->SetLeaderIcon(i == 0);
    LetPressesThrough(*cell, true);
    CatchTouches(*cell->gameObject(), true);
    // A position outside the grid has no slot number; 12 is then the middle slot of a five by five
    // grid, the same place as {0, 0}.
    PlaceOn(*cell, PositionSlot(position).value_or(12));
    heroList.emplace_back(cell);
  }
  laidOut = true;
  ForceOverlay(false);
}

void Camp::PlaceOn(Item_Hero& cell, int32_t slot) {
  auto* rect = cell.GetComponent<engine::RectTransform>();
  if (!rect) return;
  // The hero layer spans the slot layer, so a slot's place is the cell's place.
  rect->SetAnchorMin(base::Vector2(0.5f, 0.5f));
  rect->SetAnchorMax(base::Vector2(0.5f, 0.5f));
  rect->SetAnchoredPosition(SlotAnchor(slot));
}

// The result is the key into campData. A hero cell that does not stand on this camp gives -1,
// which the pointer handlers use to ignore it.
int32_t Camp::OrderOf(const engine::GameObject* cell) const {
  for (size_t i = 0; i < heroList.size(); ++i)
    if (heroList[i] && heroList[i]->gameObject() == cell) return static_cast<int32_t>(i);
  return -1;
}

// ---- dragging ----

void Camp::OnPointerDown(engine::PointerEventData& data) {
  // The press usually hits a child image, so the owning cell is looked up first. Its anchored
  // position is remembered as the home for a failed drop. From here until release the cell ignores
  // raycasts, and as last sibling it is drawn above the other heroes.
  Item_Hero* cell = Owning<Item_Hero>(data.pointerCurrentRaycast.Get());
  if (!cell || OrderOf(cell->gameObject()) < 0) return;
  obj_Drag = cell->gameObject();
  if (auto* rect = cell->GetComponent<engine::RectTransform>())
    obj_prevPosition = base::Vector3(rect->anchoredPosition().x, rect->anchoredPosition().y, 0);
  CatchTouches(*cell->gameObject(), false);
  cell->transform()->SetAsLastSibling();
}

void Camp::OnDrag(engine::PointerEventData& data) {
  engine::GameObject* dragged = obj_Drag.Get();
  auto* rect = dragged ? dragged->GetComponent<engine::RectTransform>() : nullptr;
  auto* layer = heroParents ? heroParents->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect || !layer) return;
  // Turns screen pixels into the layer's own units, measured from its centre, where PlaceOn
  // anchors the cells. With a scale of 2 and a centre of (540, 960), a pointer at (640, 860) puts
  // the cell at (50, -50). A scale of zero is replaced by 1 to avoid dividing by it.
  const float scale = layer->scaleFactor() > 0 ? layer->scaleFactor() : 1.0f;
  const base::Vector2 centre = layer->screenRect().center();
  rect->SetAnchoredPosition(
      base::Vector2((data.position.x - centre.x) / scale, (data.position.y - centre.y) / scale));
}

void Camp::OnPointerUp(engine::PointerEventData& data) {
  engine::GameObject* dragged = obj_Drag.Get();
  if (!dragged) return;
  auto* rect = dragged->GetComponent<engine::RectTransform>();
  const base::Vector2 home(obj_prevPosition.x, obj_prevPosition.y);
  // What lies under the finger now that the dragged cell lets touches through.
  engine::GameObject* under = nullptr;
  if (engine::EventSystem* events = data.eventSystem ? data.eventSystem : engine::EventSystem::current())
    under = events->RaycastTop(data.position);
  const int32_t order = OrderOf(dragged);
  Item_CampSlot* slot = Owning<Item_CampSlot>(under);
  Item_Hero* other = Owning<Item_Hero>(under);
  // The dragged cell itself, or a hero cell from outside the camp, is no partner for a swap. The
  // drop then falls through to the branch that sends the hero home.
  if (other && (other->gameObject() == dragged || OrderOf(other->gameObject()) < 0)) other = nullptr;
  const bool tutorial = ForcedTutorialTouch();
  if (!under) {
    if (rect) rect->SetAnchoredPosition(home);
  } else if (slot) {
    const auto found = std::find_if(slotList.begin(), slotList.end(),
                                    [slot](const engine::Ref<Item_CampSlot>& s) { return s.Get() == slot; });
    const int32_t s = found != slotList.end() ? static_cast<int32_t>(found - slotList.begin()) : -1;
    const auto entry = campData.find(order);
    // True when the drop would change nothing: an unknown slot, an order without a position, or
    // the slot the hero already holds.
    const bool stays = s < 0 || entry == campData.end() || PositionSlot(entry->second) == s;
    if (tutorial && stays) {
      // A forced step wants a real move: the hero goes back and the tutorial waits.
      if (rect) rect->SetAnchoredPosition(home);
    } else if (s >= 0) {
      if (tutorial)
        if (TutorialCheckLink* director = TutorialCheckLink::Instance()) director->NextTutorialAction_NoReturn();
      if (rect) rect->SetAnchoredPosition(SlotAnchor(s));
      if (entry != campData.end()) entry->second = SlotPosition(s);
    }
  } else if (other) {
    // The two cells trade places on screen and in campData. If order 0 at {0, 0} is dropped on
    // order 2 at {1, 0}, order 0 ends at {1, 0} and order 2 at {0, 0}. The other cell goes to the
    // remembered home, because the dragged one has left it.
    auto* otherRect = other->GetComponent<engine::RectTransform>();
    if (rect && otherRect) {
      rect->SetAnchoredPosition(otherRect->anchoredPosition());
      otherRect->SetAnchoredPosition(home);
    }
    const int32_t otherOrder = OrderOf(other->gameObject());
    const auto a = campData.find(order), b = campData.find(otherOrder);
    if (a != campData.end() && b != campData.end()) std::swap(a->second, b->second);
    if (tutorial)
      if (TutorialCheckLink* director = TutorialCheckLink::Instance()) director->NextTutorialAction_NoReturn();
  } else if (rect) {
    rect->SetAnchoredPosition(home);
  }
  // Touches are caught again after any outcome, otherwise the hero could not be picked up a second
  // time.
  CatchTouches(*dragged, true);
  obj_Drag = nullptr;
}

// ---- saving and closing ----

void Camp::OnSaveButtonClicked() { Protocol_SetHeroCampData().Forget(); }

engine::Task<void> Camp::Protocol_SetHeroCampData() {
  engine::Ref<Camp> self(this);
  SignalRManager* client = CampClient();
  UserSecureDataManager* store = CampStore();
  UIPopUpManagerLink* popUps = CampPopUps();
  if (!client || !store) {
    GameUtils::Error("UI_PopUp_StageStart_SelectCamp / no game-server client for the camp positions");
    if (popUps) popUps->Hide(Name);
    co_return;
  }
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_SetLineup>();
  request.teamIndex = co_await store->GetSelectedHeroTeamAsync();
  if (!self) co_return;
  for (const auto& [order, position] : campData) request.lineupData.insert_or_assign(order, position);
  // The team index and cells are copied into the coroutine so that what gets stored after the
  // answer is exactly what was sent. Past the second wait no member of the popup is read, so it
  // may be gone by then.
  const int32_t teamIndex = request.teamIndex;
  const UserSecureDataManager::CampCells cells = request.lineupData;
  // Starts as Fail, so a request that could not be built or got no answer leaves the store
  // unchanged. The popup is hidden in either case.
  ResponseCode answered = ResponseCode::Fail;
  if (const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request)) {
    auto pending = client->CallProtocolAsync<RES_OutGame_Hero_SetLineup>(
        *root, [&answered](ResponseCode code, std::optional<RES_OutGame_Hero_SetLineup>) { answered = code; },
        NetworkDefine::LoadingType::Semi);
    co_await std::move(pending);
  }
  if (answered == ResponseCode::Success)
    if (UserSecureDataManager* keys = CampStore()) keys->SetHeroCampPosition(teamIndex, cells);
  if (UIPopUpManagerLink* shown = CampPopUps()) shown->Hide(Name);
}

// Closes without sending. The moves live only in campData, which the next layout rebuilds from the
// store.
void Camp::OnCloseButtonClicked() {
  if (UIPopUpManagerLink* popUps = CampPopUps()) popUps->Hide(Name);
}

}  // namespace halvane
