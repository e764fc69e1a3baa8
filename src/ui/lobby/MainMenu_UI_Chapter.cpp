/*
 * Draws the lobby's chapter carousel: one page per opened chapter plus a coming-soon page, each
 * with stage nodes, dots between them, star chests and fog. InitializeViewBGOnlyAsync builds the
 * pages and must run before UpdateViewAsync, which fully draws the current chapter and its nearest
 * neighbours. The pieces share the saved data store, where the key CurrentViewKey names the
 * chapter to show: scrolling writes it when the carousel settles, and the redraw reads it back.
 * Star totals, locks, the next stage and the quick start choice are worked out from the stored
 * stars and the furthest cleared stage. Clicks on a node or the start button go on to MainMenu.
 */
#include "ui/lobby/MainMenu_UI_Chapter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>

#include "base/Format.h"
#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/MSPManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SnapCarousel.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "nlohmann/json.hpp"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ComponentListField.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"

namespace halvane {

namespace {

using Json = nlohmann::json;

// This accessor and the two below return null while there is no Core or the manager is not set.
// Callers test for that and fall back to defaults or do nothing.
UserSecureDataManager* ChapterStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

MSPManager* ChapterBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

// A client of another type gives null here too; the page then skips its request and draws the
// chests from what the store holds.
SignalRManager* ChapterClient() {
  Core* core = Core::Instance();
  return core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
}

// The fallback serves twice: it is handed to the store as the default for the key, and returned as
// it is when there is no store.
int32_t StoredInt(std::string_view key, int32_t fallback) {
  UserSecureDataManager* store = ChapterStore();
  return store ? store->GetData_Int(key, fallback) : fallback;
}

// Chapters and stages count from 1: ChapterKey(3) is "MainChapter_3" and StageKeyOf(3, 2) is
// "Chapter3_Stage2". These texts are looked up in the balance rows and compared with the stage
// keys listed there, so the spelling must stay in step with the data.
std::string ChapterKey(int32_t chapter) { return base::Format("MainChapter_{0}", chapter); }
std::string StageKeyOf(int32_t chapter, int32_t stage) {
  return base::Format("Chapter{0}_Stage{1}", chapter, stage);
}

RecordPtr<MSP_MainChapter> ChapterRow(int32_t chapter) {
  MSPManager* balance = ChapterBalance();
  if (!balance) return nullptr;
  const auto& rows = balance->MainChapter();
  const auto row = rows.find(ChapterKey(chapter));
  return row == rows.end() ? nullptr : row->second;
}

// The order of the list matters: position i is shown as stage i + 1, and the last entry is the
// chapter's end. A null row gives an empty list, so callers treat a missing chapter like one
// without stages.
std::vector<std::string> StagesOf(const MSP_MainChapter* row) {
  std::vector<std::string> stages;
  if (row)
    for (const base::Text& stage : base::Items(row->StageCnt)) stages.push_back(stage.str());
  return stages;
}

std::vector<std::string> StagesOf(int32_t chapter) { return StagesOf(ChapterRow(chapter).get()); }

bool ListHas(const std::vector<std::string>& list, const std::string& key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// An empty list has no last stage, so a chapter without a row never counts as finished.
bool IsLastStage(const std::vector<std::string>& list, const std::string& key) {
  return !list.empty() && list.back() == key;
}

bool HasAnyStar(const Data_StageStar& star) { return star.star_A || star.star_B || star.star_C; }
int32_t StarCount(const Data_StageStar& star) {
  return (star.star_A ? 1 : 0) + (star.star_B ? 1 : 0) + (star.star_C ? 1 : 0);
}

Data_StageStar StarsOf(const std::string& stageKey) {
  UserSecureDataManager* store = ChapterStore();
  return store ? store->GetStageStarData(stageKey) : Data_StageStar();
}

// The number after the word in a part of a stage key ("Chapter12" -> 12); 0 when there is none.
int32_t NumberAfter(std::string_view part, std::string_view word) {
  // The word is optional: "Chapter12" and "12" both give 12. One character that is not a digit
  // makes the whole result 0, so "12a" gives 0 and not 12.
  if (part.substr(0, word.size()) == word) part.remove_prefix(word.size());
  int32_t value = 0;
  for (char c : part) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    // The limit is tested before the multiplication. The largest value let through is 100000000,
    // which becomes at most 1000000009 and still fits in 32 bits.
    if (value > 100000000) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Scene references may be unset, so a null object is simply passed over.
void ShowObject(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

// The position a page's element is laid out at: its anchored position when it is a UI element.
void SetUiPosition(engine::Transform* t, float x, float y) {
  if (!t) return;
  if (auto* rect = t->gameObject()->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({x, y});
  else
    t->SetLocalPosition({x, y, 0});
}

// Reads the same coordinates that SetUiPosition writes, so a position taken here can be put back
// later, as GetStar does with a star's home.
base::Vector2 UiPosition(engine::Transform* t) {
  if (!t) return {};
  if (auto* rect = t->gameObject()->GetComponent<engine::RectTransform>()) return rect->anchoredPosition();
  return {t->localPosition().x, t->localPosition().y};
}

// The centre of the element on its canvas, so two elements under different parents compare.
base::Vector2 CanvasCentre(engine::GameObject* object) {
  if (!object) return {};
  if (auto* rect = object->GetComponent<engine::RectTransform>()) return rect->canvasRect().center();
  const base::Vector3 p = object->transform()->position();
  return {p.x, p.y};
}

// Without a lobby or a scaler the match value is 1, for which ScaleForMatch gives 0.8.
float CanvasMatch() {
  MainMenu* lobby = MainMenu::Instance();
  engine::CanvasScaler* scaler = lobby ? lobby->mainMenuCanvasScaler.Get() : nullptr;
  return scaler ? scaler->matchWidthOrHeight : 1.0f;
}

// One point of the Catmull-Rom curve through the points (ends doubled), at t in [0, 1].
base::Vector2 CatmullRom(const std::vector<base::Vector2>& p, float t) {
  if (p.empty()) return {};
  if (p.size() == 1) return p[0];
  const int32_t segments = static_cast<int32_t>(p.size()) - 1;
  // Each segment gets an equal share of t, whatever its length. With four points there are 3
  // segments, so t = 0.5 becomes 1.5: segment 1, half way along it.
  const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
  // At t = 1 the scaled value equals the number of segments. Capping the index keeps the point at
  // the end of the last segment (i = 2, u = 1 for four points) instead of reading past the list.
  const int32_t i = std::min(static_cast<int32_t>(scaled), segments - 1);
  const float u = scaled - static_cast<float>(i);
  const base::Vector2 p0 = p[static_cast<size_t>(std::max(i - 1, 0))];
  const base::Vector2 p1 = p[static_cast<size_t>(i)];
  const base::Vector2 p2 = p[static_cast<size_t>(i + 1)];
  const base::Vector2 p3 = p[static_cast<size_t>(std::min(i + 2, segments))];
  const float u2 = u * u, u3 = u2 * u;
  auto axis = [&](float a, float b, float c, float d) {
    // At u = 0 this comes to b and at u = 1 to c, so the curve passes through the points and
    // neighbouring segments meet. The outer two values only shape the tangents.
    return 0.5f * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

// A JSON list of lists at the index, as texts; empty when the text does not read.
std::vector<Json> ListAt(const base::Text& text, int32_t index) {
  try {
    const Json list = Json::parse(text.str());
    // A text that parses but has no entry at the index, or whose entry is not itself a list, gives
    // an empty result without a log line; only a failed parse or conversion is logged.
    if (!list.is_array() || index < 0 || static_cast<size_t>(index) >= list.size()) return {};
    const Json& entry = list[static_cast<size_t>(index)];
    if (!entry.is_array()) return {};
    return std::vector<Json>(entry.begin(), entry.end());
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
    return {};
  }
}

// Strings are taken out directly because dump would leave the JSON quotes around them, and the
// result is used as an item key or schema.
std::string JsonText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  return value.dump();
}

// Counts may be written as numbers or as text: 12.5 and "12.5" both give 12.5. Text that does not
// start with a number, and values of other types, count as 0.
double JsonNumber(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    try {
      return std::stod(value.get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

}  // namespace

// ---- the stage node ----

void MainMenu_UI_Chapter_StageButton::BuildIconSetting() {
  // The icons are looked up once, by child name, and both SetView and SetCurrentLevel call this so
  // either may come first. A child that is missing gets no entry, and its state then shows no
  // icon.
  if (!IconSetting.empty()) return;
  const std::pair<int32_t, const char*> icons[] = {
      {0, "Clear"}, {1, "MiddleBoss"}, {2, "Boss"}, {LockState, "Lock"}};
  for (const auto& [state, name] : icons)
    if (engine::Transform* child = transform()->Find(name)) IconSetting[state] = child->gameObject();
}

void MainMenu_UI_Chapter_StageButton::SetView(int32_t state, const std::string& stageKey,
                                              const Data_StageStar& starData, int32_t stageLevel) {
  BuildIconSetting();
  if (StageKey) StageKey->SetText(std::to_string(stageLevel));
  // "Chapter12_Stage5" is cut at position 9 into "Chapter12" and "Stage5", giving Chapter 12 and
  // Stage 5, the numbers ClickSelf sends on. A key without an underscore gives stage 0.
  const size_t cut = stageKey.find('_');
  const std::string_view key(stageKey);
  Chapter = NumberAfter(key.substr(0, cut), "Chapter");
  Stage = cut == std::string::npos ? 0 : NumberAfter(key.substr(cut + 1), "Stage");
  // At most one icon stays visible. A state that has no entry in the map hides them all.
  for (auto& [iconState, icon] : IconSetting) ShowObject(icon.Get(), iconState == state);
  const bool stars[] = {starData.star_A, starData.star_B, starData.star_C};
  for (size_t i = 0; i < Stars.size() && i < 3; ++i) ShowObject(Stars[i].Get(), stars[i]);
  ShowObject(Star.Get(), HasAnyStar(starData));
}

// Marks the node as the one to play next; Redraw calls it after SetView, which sets the star by
// the stars won. Switching on shows Star even with none won, while switching off leaves Star as
// SetView set it. Only the icon of state 0 has its animator switched.
void MainMenu_UI_Chapter_StageButton::SetCurrentLevel(bool onOff) {
  BuildIconSetting();
  if (onOff) ShowObject(Star.Get(), true);
  ShowObject(Effect.Get(), onOff);
  if (auto clear = IconSetting.find(0); clear != IconSetting.end() && clear->second)
    if (auto* animator = clear->second->GetComponent<engine::Animator>()) animator->SetEnabled(onOff);
}

// Answers from what is visible, not from a stored value; before the icons are collected, or when
// none is active, there is no state.
std::optional<int32_t> MainMenu_UI_Chapter_StageButton::ShownState() const {
  for (const auto& [state, icon] : IconSetting)
    if (icon && icon->activeSelf()) return state;
  return std::nullopt;
}

// Starts the stage whose numbers the last SetView took from its key. Without a lobby the click
// does nothing.
engine::Task<void> MainMenu_UI_Chapter_StageButton::ClickSelf() {
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby) co_return;
  auto starting = lobby->OnStartButtonClicked(true, Chapter, Stage);
  co_await std::move(starting);
}

// ---- the star chest ----

void MainMenu_UI_Chapter_StarReward::SetView(const std::string& chapterKey, int32_t index,
                                             int32_t starCount) {
  gameObject()->SetActive(true);
  // The arguments are kept before anything can return early, since UpdateView repeats the call
  // with them.
  _ChapterKey = chapterKey;
  _index = index;
  _CurrentStarCount = starCount;
  MSPManager* balance = ChapterBalance();
  RecordPtr<MSP_MainChapter> chapter;
  if (balance) {
    const auto& rows = balance->MainChapter();
    if (auto row = rows.find(chapterKey); row != rows.end()) chapter = row->second;
  }
  // The key is emptied when the chapter has no row, and ClickSelf then ignores clicks.
  _StarRewardKey = chapter ? chapter->StartRewardKey.str() : std::string();
  RecordPtr<MSP_StarReward> reward;
  if (balance && !_StarRewardKey.empty()) {
    const auto& rows = balance->StarReward();
    if (auto row = rows.find(_StarRewardKey); row != rows.end()) reward = row->second;
  }
  // Var_0 holds the star count each chest needs, one entry per chest, and the chest's index picks
  // its own.
  const std::vector<int32_t> thresholds = reward ? base::Items(reward->Var_0) : std::vector<int32_t>();
  if (!reward || index < 0 || static_cast<size_t>(index) >= thresholds.size()) {
    GameUtils::Error(
        base::Format("MainMenu_UI_Chapter_StarReward / no star reward for {0}, chest {1}, {2} stars",
                     chapterKey, index, starCount));
    return;
  }
  const int32_t t = thresholds[static_cast<size_t>(index)];
  if (RewardCount) RewardCount->SetText(std::to_string(t));
  if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) {
    const int32_t last = thresholds.back();
    engine::RectTransform* parent = rect->parentRectTransform();
    // The chest is placed along its parent's width in proportion to its threshold. With thresholds
    // 10, 20 and 30 on a bar 600 wide, the first chest stands at 600 / 30 * 10 = 200 and the last
    // at 600. Without a parent the width is 0 and the chest stays at the start.
    const float width = parent ? parent->rect().width : 0;
    // A row whose bar has no length puts its chests at the start rather than dividing by zero.
    if (last == 0) {
      GameUtils::Error(base::Format(
          "MainMenu_UI_Chapter_StarReward / star reward {0} has a last threshold of 0: chest {1} at 0",
          _StarRewardKey, index));
      rect->SetAnchoredPosition({0, 0});
    } else {
      rect->SetAnchoredPosition({width / static_cast<float>(last) * static_cast<float>(t), 0});
    }
  }
  const int32_t chapterNumber = NumberAfter(chapterKey, "MainChapter_");
  UserSecureDataManager* store = ChapterStore();
  // The flag's name is built from the chapter number and the chest index, such as
  // "IsStarRewardAcquired_3_0". The page asks the server for flags under the same names, so the
  // two formats must change together.
  const base::Text flag =
      store ? store->GetData(base::Format("IsStarRewardAcquired_{0}_{1}", chapterNumber, index))
            : base::Text();
  // The flag is text, so it is lowered first and "True" counts like "true". A missing flag means
  // the chest was not taken.
  std::string lowered = flag.str();
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  _AlreadyGet = lowered == "true";
  if (Btn_Img) Btn_Img->SetSprite(_AlreadyGet ? StarClear_Sprite_Disable : StarClear_Sprite);
  // Reaching the threshold exactly is enough, and a chest already taken never lights up.
  SetEffectActive(starCount >= t && !_AlreadyGet);
}

// Repeats the last SetView, which reads the taken flag from the store again. The star count is the
// remembered one, not a fresh sum.
void MainMenu_UI_Chapter_StarReward::UpdateView() { SetView(_ChapterKey, _index, _CurrentStarCount); }

// This is more than a visual switch: it also sets _CanGet, which decides whether a click opens the
// claim popup or only the list of contents.
void MainMenu_UI_Chapter_StarReward::SetEffectActive(bool isActive) {
  _CanGet = isActive;
  ShowObject(Effect.Get(), isActive);
}

void MainMenu_UI_Chapter_StarReward::ClickSelf() {
  MSPManager* balance = ChapterBalance();
  if (!balance || _StarRewardKey.empty()) return;
  const auto& rows = balance->StarReward();
  const auto row = rows.find(_StarRewardKey);
  if (row == rows.end() || !row->second) return;
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  const int32_t chapterNumber = NumberAfter(_ChapterKey, "MainChapter_");
  // A chest that is ready and not yet taken opens the claim popup. In other cases the code goes on
  // to list what the chest holds.
  if (_CanGet && !_AlreadyGet) {
    engine::GameObject* shown =
        popUps ? popUps->ShowObject(ChapterStarRewardPopupLink::PopupName, true) : nullptr;
    ChapterStarRewardPopupLink* popup = shown ? shown->GetComponent<ChapterStarRewardPopupLink>() : nullptr;
    if (!popup) popup = &ChapterStarRewardPopupStandIn::Instance();
    popup->SetData(this, chapterNumber, _StarRewardKey, _index);
    return;
  }
  const MSP_StarReward& reward = *row->second;
  // The three columns run in parallel: entry i of the keys, schemas and counts describes one item.
  // The keys decide how many items there are; a shorter schema list gives an empty schema and a
  // shorter count list gives 0. Two keys with the single count 5 thus become one item of 5 and one
  // of 0.
  const std::vector<Json> keys = ListAt(reward.Var_1, _index);
  const std::vector<Json> schemas = ListAt(reward.Var_2, _index);
  const std::vector<Json> counts = ListAt(reward.Var_3, _index);
  std::vector<std::shared_ptr<MSP_ItemData>> items;
  for (size_t i = 0; i < keys.size(); ++i) {
    auto item = std::make_shared<MSP_ItemData>();
    item->Key = base::Text(JsonText(keys[i]));
    item->Schema = base::Text(i < schemas.size() ? JsonText(schemas[i]) : std::string());
    item->Count = i < counts.size() ? JsonNumber(counts[i]) : 0;
    items.push_back(std::move(item));
  }
  CommonYesNoDialogLink* dialog = popUps ? popUps->ShowAndGetCommonYesNo() : nullptr;
  if (!dialog) return;
  dialog->SetButtonMode(UI_PopUp_Common_YesNo::Confirm_Close).SetData(items, "GetItem", false);
}

// The single object is made on first use and shared by later calls.
ChapterStarRewardPopupStandIn& ChapterStarRewardPopupStandIn::Instance() {
  static ChapterStarRewardPopupStandIn standIn;
  return standIn;
}

void ChapterStarRewardPopupStandIn::SetData(MainMenu_UI_Chapter_StarReward*, int32_t chapter,
                                            const std::string& starRewardKey, int32_t index) {
  // Only the chapter, the reward key and the index go into the record; the chest itself is not
  // used.
  Record(base::Format("SetData({0}, \"{1}\", {2})", chapter, starRewardKey, index));
}

// ---- one page ----

void MainMenu_UI_ChapterItem::Start() {
  if (ChapterProcess) ChapterProcess->gameObject()->SetActive(false);
}

// Gives the page its chapter number and clears what an earlier use left. The stage nodes are only
// forgotten here, not destroyed: they stay under Content, where Redraw picks them up again.
void MainMenu_UI_ChapterItem::Initialize(int32_t chapter) {
  ShowObject(EndingPos.Get(), false);
  chapterIndex = chapter;
  StageList.clear();
  if (FogLine) FogLine->color.a = 0;
}

// The scale falls in a straight line as the match value grows. A match of 1 gives ((0.75 / -0.75 +
// 1) * 0.2 + 1) * 0.8 = 0.8, and a match of 0.25 gives (1 * 0.2 + 1) * 0.8 = 0.96.
float MainMenu_UI_ChapterItem::ScaleForMatch(float match) {
  return (((match - 0.25f) / -0.75f + 1) * 0.2f + 1) * 0.8f;
}

void MainMenu_UI_ChapterItem::SetScaleForViewHeight() {
  const float s = ScaleForMatch(CanvasMatch());
  // Dots and nodes lie under different parents but use the same coordinates, so both parents must
  // have the same scale or the dots drift away from the road.
  if (Line) Line->SetLocalScale({s, s, 1});
  if (Content) Content->SetLocalScale({s, s, 1});
}

void MainMenu_UI_ChapterItem::SetBackground(const std::string& key) {
  if (!Img_ChapterBG) return;
  Img_ChapterBG->color = base::Color(BackgroundGrey, BackgroundGrey, BackgroundGrey, 1);
  // The background is drawn by its key; a sprite the content ships takes its own path.
  const GameUtils::SpritePtr sprite = GameUtils::GetBGIcon(key);
  Img_ChapterBG->SetSprite(sprite ? sprite->path : key);
}

// The bar becomes visible with either value; only its interactable flag follows the argument.
// UpdateViewAsync switches it on while it draws and off again when it ends.
void MainMenu_UI_ChapterItem::SetProgressInteractable(bool interactable) {
  if (!ChapterProcess) return;
  ChapterProcess->gameObject()->SetActive(true);
  ChapterProcess->interactable = interactable;
}

// The light first pass: it draws the background and leaves stages, stars and requests to
// UpdateViewAsync. A chapter without a row, such as the one after the last listed, gets the
// coming-soon background.
engine::Task<void> MainMenu_UI_ChapterItem::UpdateViewBGOnlyAsync(int32_t chapter) {
  ShowObject(View.Get(), true);
  if (ChapterProcess) ChapterProcess->gameObject()->SetActive(false);
  SetScaleForViewHeight();
  RecordPtr<MSP_MainChapter> row = ChapterRow(chapter);
  SetBackground(row ? row->IconBg.str() : std::string(ComingSoonBackground));
  co_return;
}

// Acts on View and EndingPos and not on the page's own object, whose active flag GetOrAdd reads to
// find free pages.
void MainMenu_UI_ChapterItem::DisableView() {
  ShowObject(View.Get(), false);
  ShowObject(EndingPos.Get(), false);
}

void MainMenu_UI_ChapterItem::SetAlpha(float alpha) {
  // Running fades are stopped first, because their next step would overwrite the alpha set here.
  for (engine::Tween& tween : fadeTweener) tween.Kill();
  fadeTweener.clear();
  if (!CloudGroup) return;
  for (engine::Graphic* image : CloudGroup->GetComponentsInChildren<engine::Graphic>(true))
    image->color.a = alpha;
  CloudGroup->SetActive(true);
}

// The first image speaks for all of them, since SetAlpha gives every image the same value. A
// hidden group counts as no fog, whatever alpha its images hold.
float MainMenu_UI_ChapterItem::FogAlpha() const {
  if (!CloudGroup) return 0;
  const auto images = CloudGroup->GetComponentsInChildren<engine::Graphic>(true);
  return images.empty() || !CloudGroup->activeSelf() ? 0 : images.front()->color.a;
}

// Fades the fog line in from its present alpha, so a scroll that starts during the fade out goes
// on without a jump. The earlier tween is killed first, or both would write the same alpha.
void MainMenu_UI_ChapterItem::Scorlling() {
  if (!FogLine) return;
  LinefadeTweener.Kill();
  // The tween may outlive the image, so its callback holds a reference and checks it on each step.
  engine::Ref<engine::Image> line(FogLine.Get());
  LinefadeTweener = engine::Tween::Float(FogLine->color.a, 1, 0.1f,
                                         [line](float a) {
                                           if (line) line->color.a = a;
                                         })
                        .SetEase(engine::Ease::Linear)
                        .SetTarget(FogLine.Get());
}

// The counterpart of Scorlling, over 0.3 seconds where the fade in takes 0.1.
void MainMenu_UI_ChapterItem::Scorlling_End() {
  if (!FogLine) return;
  LinefadeTweener.Kill();
  engine::Ref<engine::Image> line(FogLine.Get());
  LinefadeTweener = engine::Tween::Float(FogLine->color.a, 0, 0.3f,
                                         [line](float a) {
                                           if (line) line->color.a = a;
                                         })
                        .SetEase(engine::Ease::Linear)
                        .SetTarget(FogLine.Get());
}

// Hidden dots are used again before a new one is made, so redrawing a page does not keep adding
// objects.
void MainMenu_UI_ChapterItem::LineSpawn(float x, float y) {
  if (!Line) return;
  engine::GameObject* dot = nullptr;
  for (int32_t i = 0; i < Line->childCount(); ++i) {
    engine::GameObject* child = Line->GetChild(i)->gameObject();
    if (!child->activeSelf()) {
      dot = child;
      break;
    }
  }
  if (!dot) {
    dot = engine::GameObject::Create("Image", Line->gameObject());
    auto* rect = dot->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({32, 32});
    auto* image = dot->AddComponent<engine::Image>();
    image->raycastTarget = false;
    // A new dot copies the sprite of the first child under Line so that the whole road looks the
    // same.
    if (Line->childCount() > 0)
      if (auto* first = Line->GetChild(0)->gameObject()->GetComponent<engine::Image>())
        image->SetSprite(first->sprite());
  }
  dot->transform()->SetLocalRotation(base::Quaternion::identity());
  dot->transform()->SetLocalScale({1, 1, 1});
  if (auto* rect = dot->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({32, 32});
  dot->SetActive(true);
  SetUiPosition(dot->transform(), x, y);
}

// Hides the dots and keeps them for LineSpawn. Redraw must call this before it places dots, or
// those of the previous drawing would stay on the road.
void MainMenu_UI_ChapterItem::DespawnAllLine() {
  if (!Line) return;
  for (int32_t i = 0; i < Line->childCount(); ++i) Line->GetChild(i)->gameObject()->SetActive(false);
}

std::vector<std::pair<float, float>> MainMenu_UI_ChapterItem::StageLocations(const MSP_MainChapter& row) {
  std::vector<std::pair<float, float>> points;
  if (row.StageLocation.str().empty()) return points;
  try {
    const Json list = Json::parse(row.StageLocation.str());
    if (!list.is_array()) return points;
    for (const Json& point : list) {
      if (!point.is_array() || point.size() < 2 || !point[0].is_number() || !point[1].is_number()) {
        // A point that does not read still takes its place in the list, so later points stay with
        // their stages: [[10,20],"x",[30,40]] gives (10, 20), (0, 0) and (30, 40).
        points.emplace_back(0.0f, 0.0f);
        continue;
      }
      // The coordinates are read as whole numbers, so 12.7 becomes 12.
      points.emplace_back(static_cast<float>(point[0].get<int64_t>()),
                          static_cast<float>(point[1].get<int64_t>()));
    }
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
    points.clear();
  }
  return points;
}

// Finds the stage to mark as the next one to play, starting from the furthest cleared stage. With
// chapter 2 cleared up to stage 3 of 5, it is the fourth entry of chapter 2's list. After stage 5
// it is the first stage of chapter 3, unless chapter 2 is the last opened chapter, in which case
// the cleared stage itself is returned.
std::string MainMenu_UI_ChapterItem::NextStageKey() {
  const int32_t f = StoredInt("MaxClearedChapter", 1);
  const int32_t g = StoredInt("MaxClearedStage", 0);
  // Stage 0 means nothing in this chapter is cleared yet, so its first stage is next.
  if (g == 0) return StageKeyOf(f, 1);
  std::string h = StageKeyOf(f, g);
  const std::vector<int32_t> opened = MainMenu_UI_Chapter::OpenedChapters();
  int32_t lastOpened = 1;
  // Keeps the last chapter with a positive entry: the list {1, 1, 0} gives 2. It stays 1 when
  // there is none.
  for (size_t i = 0; i < opened.size(); ++i)
    if (opened[i] > 0) lastOpened = static_cast<int32_t>(i) + 1;
  const std::vector<std::string> stages = StagesOf(f);
  if (IsLastStage(stages, h) && f != lastOpened) {
    const std::vector<std::string> next = StagesOf(f + 1);
    return next.empty() ? StageKeyOf(f + 1, 1) : next.front();
  }
  // Reached when the cleared stage does not lead into the next chapter. The key moves one entry
  // on, except at the end of the last opened chapter or when the chapter's list does not know it.
  if (!IsLastStage(StagesOf(lastOpened), h) && ListHas(stages, h)) {
    const auto at = std::find(stages.begin(), stages.end(), h);
    if (at + 1 != stages.end()) h = *(at + 1);
  }
  return h;
}

// Draws the whole page in two steps: nodes, dots and progress at once from the stored data, then
// chests and fog after the server has answered. A chapter that is not opened or has no row gets
// the coming-soon name and the lock instead, and asks for nothing.
engine::Task<void> MainMenu_UI_ChapterItem::UpdateViewAsync(int32_t chapter) {
  engine::Ref<MainMenu_UI_ChapterItem> self(this);
  SetProgressInteractable(true);
  SetScaleForViewHeight();
  ShowObject(View.Get(), true);
  const std::vector<int32_t> opened = MainMenu_UI_Chapter::OpenedChapters();
  const int32_t L = static_cast<int32_t>(opened.size());
  RecordPtr<MSP_MainChapter> row = ChapterRow(chapter);
  // The range test must come before the lookup, because chapter n is entry n - 1 of the list and
  // the coming-soon page lies beyond its end.
  if (chapter < 1 || chapter > L || opened[static_cast<size_t>(chapter - 1)] == 0 || !row) {
    UiText::I2Format(Text_ChapterName.Get(), ComingSoonNameKey);
    ChapterLock();
    SetProgressInteractable(false);
    co_return;
  }
  chapterIndex = chapter;
  if (Text_ChapterName) UiText::I2Format(Text_ChapterName.Get(), row->NameText_Key.str());
  // The background is replaced only when the image already has a sprite and that sprite is not
  // this row's; an image without one is left alone.
  if (Img_ChapterBG && !Img_ChapterBG->sprite().empty() && Img_ChapterBG->sprite() != row->IconBg.str())
    SetBackground(row->IconBg.str());

  // Stars won by the latest result fly once: reading a marker erases it.
  const std::vector<std::string> stages = StagesOf(row.get());
  // Every stage's marker is read, and so erased, but only the last one found is flown. With no
  // marker the index stays -1.
  int32_t flightStage = -1;
  Data_StageStar flightStars;
  if (UserSecureDataManager* store = ChapterStore())
    for (size_t i = 0; i < stages.size(); ++i)
      if (std::optional<Data_StageStar> marker = store->GetNewStageStarClearData(stages[i])) {
        flightStage = static_cast<int32_t>(i);
        flightStars = *marker;
      }
  // Called even without a marker: a stage of -1 makes GetStar stop earlier flights and hide
  // EndingPos.
  GetStar(ChapterKey(chapterIndex), flightStage, flightStars, FlightSeconds);

  // Drawn before the request so the road does not wait for the network.
  Redraw(*row);

  // The chests' rows and flags from the server, then the chests.
  if (SignalRManager* client = ChapterClient()) {
    // One request carries four entries: the chapter's star reward row from the balance data, then
    // the player's taken flags for chests 0 to 2.
    std::vector<REQ_General_GetData_Control> controls;
    controls.emplace_back(false, base::Text("StarReward"), row->StartRewardKey);
    for (int32_t i = 0; i < 3; ++i)
      controls.emplace_back(true, base::Text(),
                            base::Text(base::Format("IsStarRewardAcquired_{0}_{1}", chapterIndex, i)));
    // The chests then show the flags and rows the store holds when the request fails.
    try {
      // The fresh reward row is put into the balance inside the callback, so the chests' SetView
      // below already finds it there.
      auto asking = client->GetDataAsync(controls, [](const RES_General_GetData& answer) {
        MSPManager* balance = ChapterBalance();
        if (!balance) return;
        for (const REQ_General_GetData_Control& entry : answer.data)
          if (!entry.isUserData && entry.schema.str() == "StarReward" && entry.balanceData &&
              !entry.balanceData->empty())
            balance->SetRowFromBytes("StarReward", entry.key.str(), *entry.balanceData);
      });
      co_await std::move(asking);
    } catch (const std::exception& e) {
      GameUtils::Log(std::string("MainMenu_UI_ChapterItem / star chests: ") + e.what());
    }
    // The page can be destroyed during the wait, and no member may be touched after that.
    if (!self) co_return;
  }
  int32_t total = 0;
  for (const std::string& stage : stages) total += StarCount(StarsOf(stage));
  for (size_t i = 0; i < StarReward.size(); ++i)
    if (StarReward[i]) StarReward[i]->SetView(row->Key.str(), static_cast<int32_t>(i), total);

  // The fog lifts once the chapter is reached: the previous chapter's last stage is cleared, or
  // a later chapter was.
  const int32_t b = StoredInt("MaxClearedChapter", 1);
  const std::string furthest = StageKeyOf(b, StoredInt("MaxClearedStage", 0));
  // The value is 1 when the furthest stage ends the chapter before this one. For chapter 3 with
  // chapter 2 fully cleared, 2 + 1 reaches 3 and the fog lifts; with chapter 2 half done, 2 + 0
  // does not. Chapter 1 is open in any case.
  const int32_t d = IsLastStage(StagesOf(std::max(chapter - 1, 1)), furthest) ? 1 : 0;
  if (chapter == 1 || b + d >= chapter)
    DisableFog();
  else
    ChapterLock();
  SetProgressInteractable(false);
}

// Lays out the chapter's nodes, dots and progress from stored data alone, with no waiting. The
// row's lists are matched by stage index: a stage without a level entry counts as level 0 and one
// without a location stands at (0, 0).
void MainMenu_UI_ChapterItem::Redraw(const MSP_MainChapter& row) {
  const std::vector<std::string> stages = StagesOf(&row);
  const std::vector<int32_t> levels = base::Items(row.IconLevel);
  const std::vector<std::pair<float, float>> locations = StageLocations(row);
  const std::string next = NextStageKey();
  StageList.clear();
  for (size_t i = 0; i < stages.size(); ++i) {
    const std::string& key = stages[i];
    // The node at position i is taken from Content's children if there is one, and made from the
    // template only otherwise, so a page drawn again keeps its nodes.
    MainMenu_UI_Chapter_StageButton* node = nullptr;
    if (Content && static_cast<int32_t>(i) < Content->childCount())
      node = Content->GetChild(static_cast<int32_t>(i))
                 ->gameObject()
                 ->GetComponent<MainMenu_UI_Chapter_StageButton>();
    if (!node && Content) {
      engine::GameObject* made = engine::Instantiate(StageButtonPrefab, Content.Get());
      node = made ? made->GetComponent<MainMenu_UI_Chapter_StageButton>() : nullptr;
      // An instance without the node component is of no use and is destroyed, or it would stay
      // under Content as a stray child.
      if (!node && made) engine::Destroy(made);
    }
    if (!node) {
      GameUtils::Error("MainMenu_UI_ChapterItem / no stage node template: " + StageButtonPrefab);
      // The loop stops here, and the code below works with the nodes collected so far.
      break;
    }
    engine::GameObject* object = node->gameObject();
    object->SetName(key);
    object->SetActive(true);
    const auto [x, y] = i < locations.size() ? locations[i] : std::pair<float, float>{0.0f, 0.0f};
    SetUiPosition(object->transform(), x, y);
    object->transform()->SetLocalRotation(base::Quaternion::identity());
    object->transform()->SetLocalScale({0.8f, 0.8f, 1});
    StageList.emplace_back(node);
    const int32_t level = i < levels.size() ? levels[i] : 0;
    const Data_StageStar stars = StarsOf(key);
    node->SetView(level, key, stars, static_cast<int32_t>(i) + 1);
    node->SetCurrentLevel(key == next);
    // The lock only shows what the road refuses: a normal stage whose stage before it has no star.
    if (level == 0 && !stars.star_A && !stars.star_B && key != "Chapter1_Stage1") {
      std::string previous;
      if (i > 0) {
        previous = stages[i - 1];
      } else {
        const std::vector<std::string> before = StagesOf(chapterIndex - 1);
        if (!before.empty()) previous = before.back();
      }
      if (previous.empty() || !HasAnyStar(StarsOf(previous)))
        node->SetView(MainMenu_UI_Chapter_StageButton::LockState, key, stars, static_cast<int32_t>(i) + 1);
    }
  }
  // Nodes of a longer chapter drawn on this page before stay hidden.
  if (Content)
    for (int32_t i = static_cast<int32_t>(StageList.size()); i < Content->childCount(); ++i)
      if (Content->GetChild(i)->gameObject()->GetComponent<MainMenu_UI_Chapter_StageButton>())
        Content->GetChild(i)->gameObject()->SetActive(false);
  DespawnAllLine();
  // One dot goes half way between each pair of neighbours: nodes at (0, 0) and (100, 40) get a dot
  // at (50, 20). Starting at 1 means that a single node or an empty list gets none.
  for (size_t i = 1; i < StageList.size(); ++i) {
    const base::Vector2 a = UiPosition(StageList[i - 1]->transform());
    const base::Vector2 b = UiPosition(StageList[i]->transform());
    LineSpawn((a.x + b.x) / 2, (a.y + b.y) / 2);
  }
  int32_t total = 0;
  for (const std::string& stage : stages) total += StarCount(StarsOf(stage));
  // A stage is worth up to three stars, so ten stages give a maximum of 30.
  const int32_t maximum = 3 * static_cast<int32_t>(stages.size());
  if (ChapterProcess) {
    // The bar's range is kept at 1 or more so that a chapter without stages does not have an empty
    // range; the text beside it still says 0 / 0.
    ChapterProcess->maxValue = static_cast<float>(std::max(maximum, 1));
    ChapterProcess->SetValueWithoutNotify(static_cast<float>(total));
  }
  if (ChapterProcess_text) ChapterProcess_text->SetText(base::Format("{0} / {1}", total, maximum));
}

// Flies the newly won stars from the stage to EndingPos. The stage is a zero-based index into the
// chapter's list, and a negative one only clears up after earlier flights.
void MainMenu_UI_ChapterItem::GetStar(const std::string& mainChapterKey, int32_t stage,
                                      const Data_StageStar& starData, float duration) {
  // Older flights are killed before new ones start, since both would move the same star images.
  _disposable.Dispose();
  for (engine::Tween& flight : flights_) flight.Kill();
  flights_.clear();
  ShowObject(EndingPos.Get(), false);
  if (stage < 0) return;
  const bool shown[] = {starData.star_A, starData.star_B, starData.star_C};
  for (size_t i = 0; i < Rewardstarts.size() && i < 3; ++i)
    if (Rewardstarts[i]) Rewardstarts[i]->gameObject()->SetActive(shown[i]);
  RecordPtr<MSP_MainChapter> row = ChapterRow(chapterIndex);
  const std::vector<std::pair<float, float>> locations = row ? StageLocations(*row) : decltype(locations){};
  ShowObject(ClearAniStar.Get(), true);
  if (ClearAniStar && static_cast<size_t>(stage) < locations.size())
    SetUiPosition(ClearAniStar->transform(), static_cast<float>(static_cast<int32_t>(locations[stage].first)),
                  static_cast<float>(static_cast<int32_t>(locations[stage].second)));
  const base::Vector2 end = CanvasCentre(EndingPos.Get());
  // The flights share this flag, so the first star to arrive does the work for the page and the
  // others only return home.
  auto arrived = std::make_shared<bool>(false);
  engine::Ref<MainMenu_UI_ChapterItem> self(this);
  const int32_t chapterNumber = NumberAfter(mainChapterKey, "MainChapter_");
  for (const engine::Ref<engine::Image>& star : Rewardstarts) {
    if (!star) continue;
    engine::Transform* t = star->gameObject()->transform();
    // The star's own position and its place on the canvas are both needed: the path is worked out
    // on the canvas, where start and end compare, but the star is moved in its parent's
    // coordinates.
    const base::Vector2 home = UiPosition(t);
    const base::Vector2 from = CanvasCentre(star->gameObject());
    const auto [c1, c2] = Core::GetCurvePoint(from, end);
    const std::vector<base::Vector2> path = {from, c1, c2, end};
    engine::Ref<engine::Transform> moved(t);
    flights_.push_back(engine::Tween::Float(0, 1, duration,
                                            [moved, home, path, from](float progress) {
                                              // Only the distance travelled along the path is
                                              // added to the home position. With home (10, 0), a
                                              // start of (200, 300) and a path point of (250,
                                              // 340), the star is set to (60, 40).
                                              const base::Vector2 p = CatmullRom(path, progress);
                                              SetUiPosition(moved.Get(), home.x + p.x - from.x,
                                                            home.y + p.y - from.y);
                                            })
                           .SetEase(engine::Ease::InQuad)
                           .SetUpdate(true)
                           .SetTarget(star.Get())
                           .OnComplete([self, moved, home, arrived, chapterNumber, stage, starData] {
                             // Each star goes back to its home before the shared flag is tested,
                             // so all of them are in place for the next flight.
                             SetUiPosition(moved.Get(), home.x, home.y);
                             MainMenu_UI_ChapterItem* page = self.Get();
                             if (!page || *arrived) return;
                             *arrived = true;
                             ShowObject(page->ClearAniStar.Get(), false);
                             ShowObject(page->EndingPos.Get(), true);
                             // The last stage's stars lead on to the next chapter's page, once it is open.
                             const Data_StageStar stored = StarsOf(StageKeyOf(chapterNumber, stage + 1));
                             // The opened list is read again on arrival rather than taken from the
                             // start of the flight.
                             const std::vector<int32_t> opened = MainMenu_UI_Chapter::OpenedChapters();
                             const int32_t nextChapter = page->chapterIndex + 1;
                             const bool nextOpen = nextChapter <= static_cast<int32_t>(opened.size()) &&
                                                   opened[static_cast<size_t>(nextChapter - 1)] != 0;
                             const std::vector<std::string> stages = StagesOf(page->chapterIndex);
                             // The index counts from 0, so the last of 5 stages is 4, and 4 + 1
                             // equals the list's size.
                             const bool last = static_cast<size_t>(stage) + 1 == stages.size();
                             // The carousel moves on only if the store still holds exactly the
                             // stars that were flown, the stage was the last one and the next
                             // chapter is open.
                             if (stored.star_A == starData.star_A && stored.star_B == starData.star_B &&
                                 stored.star_C == starData.star_C && nextOpen && last && page->carousel) {
                               // OnScrolling raises the flag that OnSelectionChange requires;
                               // without it the settling after this scroll would not store or
                               // redraw the new chapter. Chapters count from 1 and pages from 0,
                               // so this chapter's number is used as the index of the page after
                               // it.
                               page->carousel->OnScrolling();
                               if (page->carousel->ScrollRect)
                                 page->carousel->ScrollRect->ScrollToIndex(page->chapterIndex, true);
                             }
                           }));
  }
}

// ---- the carousel ----

void MainMenu_UI_Chapter::Awake() {
  // A carousel set by the template wins; otherwise the one on this object is taken. Without
  // either, no scroll events are handled.
  if (!ScrollRect) ScrollRect = gameObject()->GetComponent<engine::SnapCarousel>();
  if (!ScrollRect) return;
  // The handlers hold a reference to this object and check it, since the carousel's events may
  // fire after it is gone.
  engine::Ref<MainMenu_UI_Chapter> self(this);
  ScrollRect->onScrolling.Subscribe([self] {
    if (self) self->OnScrolling();
  });
  ScrollRect->onSettled.Subscribe([self](int32_t) {
    if (self) self->OnSelectionChange();
  });
}

// Entry i stands for chapter i + 1, and a positive value means it is open. The list is empty
// without a Core.
std::vector<int32_t> MainMenu_UI_Chapter::OpenedChapters() {
  Core* core = Core::Instance();
  return core ? core->GetVersionOpenedChapter() : std::vector<int32_t>();
}

// The list behind this holds only chapters that have a page and are opened, so the coming-soon
// page is never available.
bool MainMenu_UI_Chapter::IsAvailable(int32_t chapter) const {
  return std::find(availableChapters.begin(), availableChapters.end(), chapter) != availableChapters.end();
}

// An inactive page under the viewport counts as free. It is activated at once, which also claims
// it: the next call passes it over.
MainMenu_UI_ChapterItem* MainMenu_UI_Chapter::GetOrAdd() {
  if (!ScrollRectViewport) return nullptr;
  for (int32_t i = 0; i < ScrollRectViewport->childCount(); ++i) {
    engine::GameObject* child = ScrollRectViewport->GetChild(i)->gameObject();
    auto* page = child->GetComponent<MainMenu_UI_ChapterItem>();
    if (page && !child->activeSelf()) {
      child->SetActive(true);
      return page;
    }
  }
  engine::GameObject* made = engine::Instantiate(ChapterItemPrefab, ScrollRectViewport.Get());
  auto* page = made ? made->GetComponent<MainMenu_UI_ChapterItem>() : nullptr;
  if (!page) {
    GameUtils::Error("MainMenu_UI_Chapter / no chapter page template: " + ChapterItemPrefab);
    if (made) engine::Destroy(made);
  }
  return page;
}

engine::Task<void> MainMenu_UI_Chapter::InitializeViewBGOnlyAsync() {
  GameUtils::Log("MainMenu_UI_Chapter / InitializeViewBGOnlyAsync()");
  chapterItems.clear();
  // Building the carousel resets the view to the furthest cleared chapter, whatever page was shown
  // before.
  if (UserSecureDataManager* store = ChapterStore())
    store->SetData(CurrentViewKey, StoredInt("MaxClearedChapter", 1));
  const std::vector<int32_t> opened = OpenedChapters();
  int32_t n = 0;
  for (int32_t entry : opened) {
    // The counter moves on for closed chapters too, so it stays the chapter's number: {1, 0, 1}
    // makes pages for chapters 1 and 3.
    ++n;
    if (entry <= 0) continue;
    if (MainMenu_UI_ChapterItem* page = GetOrAdd()) {
      page->carousel = this;
      page->Initialize(n);
      chapterItems[n] = page;
    }
  }
  // Filled before the coming-soon page joins the map; that order is what keeps the page out of the
  // playable chapters.
  availableChapters.clear();
  for (const auto& [chapter, page] : chapterItems) availableChapters.push_back(chapter);
  // The coming-soon page after the last listed chapter; never playable.
  const int32_t comingSoon = static_cast<int32_t>(opened.size()) + 1;
  if (MainMenu_UI_ChapterItem* page = GetOrAdd()) {
    page->carousel = this;
    page->Initialize(comingSoon);
    chapterItems[comingSoon] = page;
  }
  // The carousel gathers its elements only after all pages exist, so that it knows each of them.
  if (ScrollRect) ScrollRect->CollectElements();
  for (const auto& [chapter, page] : chapterItems)
    if (page) page->UpdateViewBGOnlyAsync(chapter).Forget();
  co_return;
}

engine::Task<void> MainMenu_UI_Chapter::UpdateViewAsync(bool force) {
  // Other methods start this task and do not wait for it, so an exception is logged here instead
  // of being left in a task nobody reads.
  try {
    auto drawing = Redraw(force);
    co_await std::move(drawing);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// Shows the chapter named by the stored CurrentViewKey. It scrolls the carousel there, loads data
// for the chapter and its neighbours, draws the three pages and hides the others. It returns at
// once if that chapter is already selected, unless forced.
engine::Task<void> MainMenu_UI_Chapter::Redraw(bool force) {
  engine::Ref<MainMenu_UI_Chapter> self(this);
  const int32_t c = StoredInt(CurrentViewKey, 1);
  if (force) {
    latestUpdatedChapters.clear();
    selectedChapter = -1;
  }
  if (c == selectedChapter) co_return;
  // Set before the first wait, so a second call for the same chapter made meanwhile returns
  // without drawing again.
  selectedChapter = c;
  const std::vector<int32_t> opened = OpenedChapters();
  const int32_t L = static_cast<int32_t>(opened.size());
  auto positive = [&](int32_t chapter) {
    return chapter >= 1 && chapter <= L && opened[static_cast<size_t>(chapter - 1)] > 0;
  };
  if (ScrollRect && ScrollRectViewport) {
    int32_t pages = 0;
    for (int32_t i = 0; i < ScrollRectViewport->childCount(); ++i)
      if (ScrollRectViewport->GetChild(i)->gameObject()->activeSelf()) ++pages;
    // Pages may have been added or switched off since the elements were gathered, so a differing
    // count makes the carousel collect them again before an index is used.
    if (ScrollRect->ElementCount() != pages) ScrollRect->CollectElements();
    const int32_t last = ScrollRect->ElementCount() - 1;
    // A chapter beyond the opened list means the coming-soon page, which is the last element.
    // Other chapters are at their number minus one.
    if (c > L) {
      if (ScrollRect->SelectedIndex() != last) ScrollRect->ScrollToIndex(last, false);
    } else if (ScrollRect->SelectedIndex() + 1 != c) {
      ScrollRect->ScrollToIndex(c - 1, false);
    }
  }
  // The neighbours are the nearest opened chapters, skipping closed ones. With {1, 0, 1}, chapter
  // 3 has 1 before it and chapter 1 has 3 after it. The number after the last entry stands for the
  // coming-soon page, so chapter 3 has 4 as its next.
  int32_t prev = c - 1;
  for (int32_t p = c - 1; p >= 1; --p)
    if (positive(p)) {
      prev = p;
      break;
    }
  int32_t next = L + 1;
  for (int32_t q = c + 1; q <= L; ++q)
    if (positive(q)) {
      next = q;
      break;
    }
  for (auto& [chapter, page] : chapterItems)
    if (page && chapter != c && chapter != prev && chapter != next) page->DisableView();

  std::vector<engine::Task<void>> preloads;
  std::vector<std::string> keys;
  UserSecureDataManager* store = ChapterStore();
  for (int32_t chapter : {prev, c, next}) {
    // Chapters drawn by the last redraw need no new loading, and the coming-soon page has nothing
    // to load.
    if (!IsAvailable(chapter) || latestUpdatedChapters.count(chapter)) continue;
    keys.push_back(base::Format("Chapter_{0}", chapter));
    if (store) preloads.push_back(store->MainChapterStarDataAsync(ChapterKey(chapter)));
  }
  Core* core = Core::Instance();
  // The lambda takes the manager and the keys as parameters instead of capturing them. Parameters
  // are kept in the coroutine's own frame, while captures live in the lambda object, which is
  // destroyed at the end of this statement while the download may still be waiting.
  if (!keys.empty() && core && core->addressableAssetManager)
    preloads.push_back(
        [](AddressableAssetManager* assets, std::vector<std::string> wanted) -> engine::Task<void> {
          auto downloading = assets->DownloadDependenciesAsync(std::move(wanted), 10,
                                                               AddressableAssetManager::LoadingType::Semi);
          co_await std::move(downloading);
        }(core->addressableAssetManager.Get(), keys));
  // Each preload is awaited on its own: one that fails (logged) leaves the others observed and
  // the pages drawn from what the store holds.
  for (engine::Task<void>& preload : preloads) {
    try {
      co_await std::move(preload);
    } catch (const std::exception& e) {
      GameUtils::Log(std::string("MainMenu_UI_Chapter / preload: ") + e.what());
    }
    if (!self) co_return;
  }

  auto pageOf = [&](int32_t chapter) -> MainMenu_UI_ChapterItem* {
    auto found = chapterItems.find(chapter);
    return found == chapterItems.end() ? nullptr : found->second.Get();
  };
  // The neighbours are drawn without waiting for them; only the chapter in view is awaited below.
  if (!latestUpdatedChapters.count(prev))
    if (MainMenu_UI_ChapterItem* page = pageOf(prev)) page->UpdateViewAsync(prev).Forget();
  // On the coming-soon page, next and c are the same number, and this test keeps the page from
  // being drawn twice.
  if (next != c && !latestUpdatedChapters.count(next))
    if (MainMenu_UI_ChapterItem* page = pageOf(next)) page->UpdateViewAsync(next).Forget();
  if (!latestUpdatedChapters.count(c))
    if (MainMenu_UI_ChapterItem* page = pageOf(c)) {
      auto drawing = page->UpdateViewAsync(c);
      co_await std::move(drawing);
      if (!self) co_return;
    }
  // The set is replaced, not added to, so a page that drops out of the three is loaded and drawn
  // afresh when the player comes back to it.
  latestUpdatedChapters = {prev, next, c};
  if (IsAvailable(c) && c <= L) {
    if (UserSecureDataManager* s = ChapterStore()) s->SetData(CurrentViewKey, c);
    GameUtils::Log(base::Format("MainMenu_UI_Chapter / Current_View_Chapter {0}", c));
  }
  if (!pageOf(c)) {
    GameUtils::Error(base::Format("MainMenu_UI_Chapter / Current_View_Chapter {0} has no page", c));
    co_return;
  }
  if (c != 1 && (c > L || !positive(c)))
    if (MainMenu_UI_ChapterItem* page = pageOf(c)) page->ChapterLock();
}

// Notes that a scroll took place, which OnSelectionChange needs before it accepts a new chapter,
// and fades in the pages' fog lines.
void MainMenu_UI_Chapter::OnScrolling() {
  onSelectionChangeFlag = true;
  for (auto& [chapter, page] : chapterItems)
    if (page) page->Scorlling();
}

void MainMenu_UI_Chapter::OnSelectionChange() {
  for (auto& [chapter, page] : chapterItems)
    if (page) page->Scorlling_End();
  // A settle with no scroll before it only fades the fog lines out. Clearing the flag makes each
  // scroll count once.
  if (!onSelectionChangeFlag) return;
  onSelectionChangeFlag = false;
  engine::GameObject* settled = ScrollRect ? ScrollRect->SelectedObject() : nullptr;
  auto* page = settled ? settled->GetComponent<MainMenu_UI_ChapterItem>() : nullptr;
  if (!page) return;
  const int32_t chapter = page->chapterIndex;
  // The coming-soon page has a number one above the list's size, so it is not stored and the last
  // real chapter stays the current one.
  if (chapter <= static_cast<int32_t>(OpenedChapters().size()))
    if (UserSecureDataManager* store = ChapterStore()) store->SetData(CurrentViewKey, chapter);
  UpdateViewAsync(false).Forget();
}

// Picks the stage for the start button, or nothing when the page in view is not playable. With
// chapter 2 cleared up to stage 3, it is stage 4 if the chapter lists it, else stage 1 of chapter
// 3 if that is available and has a row, else stage 3 again.
std::optional<std::pair<int32_t, int32_t>> MainMenu_UI_Chapter::QuickStartChoice() const {
  if (!IsAvailable(selectedChapter)) return std::nullopt;
  // Settling on the coming-soon page stores nothing, so the drawn chapter stays the last one;
  // the page the carousel rests on must be playable too, or the button does nothing there.
  if (engine::GameObject* shown = ScrollRect ? ScrollRect->SelectedObject() : nullptr)
    if (auto* page = shown->GetComponent<MainMenu_UI_ChapterItem>(); page && !IsAvailable(page->chapterIndex))
      return std::nullopt;
  const int32_t a = StoredInt("MaxClearedChapter", 1);
  if (!ChapterRow(a)) return std::nullopt;
  const int32_t b = StoredInt("MaxClearedStage", 0);
  std::pair<int32_t, int32_t> choice{a, b};
  if (ListHas(StagesOf(a), StageKeyOf(a, b + 1)))
    choice = {a, b + 1};
  else if (IsAvailable(a + 1) && ChapterRow(a + 1))
    choice = {a + 1, 1};
  // The furthest cleared chapter need not be among the available ones, so the final choice is
  // tested as well.
  if (!IsAvailable(choice.first)) return std::nullopt;
  return choice;
}

engine::Task<void> MainMenu_UI_Chapter::OnStartButtonClicked() {
  const std::optional<std::pair<int32_t, int32_t>> choice = QuickStartChoice();
  if (!choice) co_return;
  // The chosen chapter is stored first because the redraw started next reads it from there. The
  // stage starts without waiting for that redraw.
  if (UserSecureDataManager* store = ChapterStore()) store->SetData(CurrentViewKey, choice->first);
  UpdateViewAsync(false).Forget();
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby) co_return;
  auto starting = lobby->OnStartButtonClicked(true, choice->first, choice->second);
  co_await std::move(starting);
}

}  // namespace halvane

// ---- buttons and the templates' component types ----

namespace halvane {

namespace {

// Runs the action when the button on the owner's own object is clicked; an object without a button
// gets no handler. The reference drops clicks that come after the owner is destroyed.
template <class T, class F>
void OnOwnButton(T* owner, F action) {
  if (auto* button = owner->gameObject()->template GetComponent<engine::Button>()) {
    engine::Ref<T> self(owner);
    button->onClick.Subscribe([self, action] {
      if (T* target = self.Get()) action(*target);
    });
  }
}

// Registers a field that is written as a path and kept as a transform. A path that resolves to
// nothing leaves the field null, which the code using Line, Content and the viewport tests for.
template <class T>
void ChapterTransformField(engine::ComponentTypes::Builder<T>& type, const char* name,
                           engine::Ref<engine::Transform> T::*member) {
  type.Custom(name, engine::FieldKind::ChildReference,
              [member](T& t, const nlohmann::ordered_json& v, const engine::FieldContext& ctx) {
                engine::GameObject* o = ctx.Resolve(v.get<std::string>());
                t.*member = o ? o->transform() : nullptr;
              });
}

}  // namespace

void MainMenu_UI_Chapter_StageButton::Awake() {
  // A click handler cannot wait, so the task that starts the stage is left to run on its own.
  OnOwnButton(this, [](MainMenu_UI_Chapter_StageButton& node) { node.ClickSelf().Forget(); });
}

void MainMenu_UI_Chapter_StarReward::Awake() {
  OnOwnButton(this, [](MainMenu_UI_Chapter_StarReward& chest) { chest.ClickSelf(); });
}

// Tells the template system which fields of the four component types it can fill. The quoted names
// are what the templates refer to, so renaming a member must not change its text.
void RegisterMainMenuChapterComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  auto node = types.Register<MainMenu_UI_Chapter_StageButton>("MainMenu_UI_Chapter_StageButton");
  node.ComponentRef("StageKey", &MainMenu_UI_Chapter_StageButton::StageKey)
      .Reference("Effect", &MainMenu_UI_Chapter_StageButton::Effect)
      .Reference("Star", &MainMenu_UI_Chapter_StageButton::Star)
      .Custom("Stars", engine::FieldKind::TextList,
              [](MainMenu_UI_Chapter_StageButton& t, const nlohmann::ordered_json& v,
                 const engine::FieldContext& ctx) {
                // The list is emptied and refilled in the template's order. SetView matches it by
                // position to star_A, star_B and star_C, so an entry that does not resolve still
                // keeps its place.
                t.Stars.clear();
                for (const auto& path : v) t.Stars.emplace_back(ctx.Resolve(path.get<std::string>()));
              });
  types.Register<MainMenu_UI_Chapter_StarReward>("MainMenu_UI_Chapter_StarReward")
      .Reference("Effect", &MainMenu_UI_Chapter_StarReward::Effect)
      .ComponentRef("RewardCount", &MainMenu_UI_Chapter_StarReward::RewardCount)
      .ComponentRef("Btn_Img", &MainMenu_UI_Chapter_StarReward::Btn_Img)
      .Text("StarClear_Sprite", &MainMenu_UI_Chapter_StarReward::StarClear_Sprite)
      .Text("StarClear_Sprite_Disable", &MainMenu_UI_Chapter_StarReward::StarClear_Sprite_Disable);
  auto page = types.Register<MainMenu_UI_ChapterItem>("MainMenu_UI_ChapterItem");
  page.Reference("View", &MainMenu_UI_ChapterItem::View)
      .ComponentRef("Img_ChapterBG", &MainMenu_UI_ChapterItem::Img_ChapterBG)
      .ComponentRef("Text_ChapterName", &MainMenu_UI_ChapterItem::Text_ChapterName)
      .ComponentRef("ChapterProcess", &MainMenu_UI_ChapterItem::ChapterProcess)
      .ComponentRef("ChapterProcess_text", &MainMenu_UI_ChapterItem::ChapterProcess_text)
      .Text("StageButtonPrefab", &MainMenu_UI_ChapterItem::StageButtonPrefab)
      .Reference("CloudGroup", &MainMenu_UI_ChapterItem::CloudGroup)
      .Reference("ClearAniStar", &MainMenu_UI_ChapterItem::ClearAniStar)
      .Reference("EndingPos", &MainMenu_UI_ChapterItem::EndingPos)
      .ComponentRef("FogLine", &MainMenu_UI_ChapterItem::FogLine);
  ComponentListField(page, "StarReward", &MainMenu_UI_ChapterItem::StarReward);
  ComponentListField(page, "Rewardstarts", &MainMenu_UI_ChapterItem::Rewardstarts);
  ChapterTransformField(page, "Line", &MainMenu_UI_ChapterItem::Line);
  ChapterTransformField(page, "Content", &MainMenu_UI_ChapterItem::Content);
  auto carousel = types.Register<MainMenu_UI_Chapter>("MainMenu_UI_Chapter");
  carousel.ComponentRef("ScrollRect", &MainMenu_UI_Chapter::ScrollRect)
      .Text("ChapterItemPrefab", &MainMenu_UI_Chapter::ChapterItemPrefab);
  ChapterTransformField(carousel, "ScrollRectViewport", &MainMenu_UI_Chapter::ScrollRectViewport);
}

}  // namespace halvane
