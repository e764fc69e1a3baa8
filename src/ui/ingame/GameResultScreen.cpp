/*
 * Fills the end-of-stage screen from the report component on the same popup and turns its buttons
 * into ways out of the stage. The report is the shared state: the view looks it up at each use and
 * shows nothing until stage data is there. Leaving works through callbacks, where an exit wraps
 * the stored one so that earlier steps run before its own, and InGame receives the chain. The
 * upgrade popup takes over that callback and adds the hero screen to open in the lobby. The
 * remaining code turns reward records into cells and registers the popups' types and back keys.
 */
#include "ui/ingame/GameResultScreen.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "core/GameUtilsText.h"
#include "data/balance/MSPManager.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "net/SignalRLoadingUI.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ComponentListField.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/ingame/GameResultLinks.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/StageNotices.h"
#include "ui/lobby/MainMenu.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Gives null when there is no hub or its popup manager is unset, so callers test the result before
// they use it.
UIPopUpManagerLink* ResultPopUps() {
  Core* hub = Core::Instance();
  return hub ? hub->uiPopUpManager.Get() : nullptr;
}

void ResultSound(GameSoundManager::FX fx) {
  Core* hub = Core::Instance();
  if (hub && hub->gameSoundManager) hub->gameSoundManager->PlayFx(fx);
}

// Accepts null and calls SetActive only when the object's own flag differs, so a repeated refresh
// does not switch an object that already has the wanted state.
void Show(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

AppEventManager_KorvaLink* ResultKorva() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}

// A list of objects named by their paths below the popup.
template <class T>
void ObjectListField(engine::ComponentTypes::Builder<T>& type, const char* name,
                     std::vector<engine::Ref<engine::GameObject>> T::*member) {
  // The list is emptied before it is read, so reading the field again replaces the entries instead
  // of adding to them.
  type.Custom(name, engine::FieldKind::TextList,
              [member](T& t, const nlohmann::ordered_json& v, const engine::FieldContext& ctx) {
                (t.*member).clear();
                // Each path adds one entry in template order. The star code pairs its lists by
                // position, so an entry must keep its index.
                for (const auto& path : v) (t.*member).emplace_back(ctx.Resolve(path.get<std::string>()));
              });
}

// Whether the running stage's screen blocks touches while the road to the lobby starts.
bool ForcedTouchTutorialShown() {
  UIPopUpManagerLink* popUps = ResultPopUps();
  return popUps && popUps->CheckIsView("Tutorial_ForceTouch");
}

}  // namespace

// ---- the result screen ----

void UI_PopUp_GameResultView::RegisterComponentType() {
  using T = UI_PopUp_GameResultView;
  auto type = engine::ComponentTypes::Global().Register<T>("UI_PopUp_GameResultView");
  type.ComponentRef("_titleText", &T::_titleText)
      .ComponentRef("_playtimeText", &T::_playtimeText)
      .ComponentRef("_nextStageEnergy", &T::_nextStageEnergy)
      .Reference("_emptyRewardText", &T::_emptyRewardText)
      .Reference("_winRibon", &T::_winRibon)
      .Reference("_loseRibon", &T::_loseRibon)
      .Reference("_loseTimeOutRibon", &T::_loseTimeOutRibon)
      .Reference("_minimapButton", &T::_minimapButton)
      .ComponentRef("_rewardPanel", &T::_rewardPanel)
      .Reference("_successPanel", &T::_successPanel)
      .Reference("_upgradePanel", &T::_upgradePanel)
      .Reference("_touchBlock", &T::_touchBlock)
      .Reference("_accpetButton", &T::_accpetButton)
      .Reference("_nextButton", &T::_nextButton)
      .Reference("_upgradeButton", &T::_upgradeButton)
      .Reference("_adBonusButton", &T::_adBonusButton)
      .ComponentRef("_adBonusText", &T::_adBonusText);
  // These lists run parallel to the stage's missions: index i of each belongs to mission i. Their
  // lengths are not checked against each other here, so the code that uses them tests each one
  // separately.
  ObjectListField(type, "_starPrefab", &T::_starPrefab);
  ObjectListField(type, "_starImage", &T::_starImage);
  ComponentListField(type, "_starAnimator", &T::_starAnimator);
  ComponentListField(type, "_missionTexts", &T::_missionTexts);
  // The report's component, on the same popup.
  engine::ComponentTypes::Global().Register<UI_PopUp_GameResult>("UI_PopUp_GameResult");
}

// Looked up at each call rather than stored, so the view holds no pointer to the report that could
// go stale. Null when the popup has no such component.
UI_PopUp_GameResult* UI_PopUp_GameResultView::report() const {
  engine::GameObject* object = gameObject();
  return object ? object->GetComponent<UI_PopUp_GameResult>() : nullptr;
}

void UI_PopUp_GameResultView::Awake() {
  UI_PopUp_Request::Awake();
  if (UI_PopUp_GameResult* result = report()) result->views = this;
  // The back pointer above is renewed at every Awake, while the buttons below are wired at the
  // first one only.
  if (hooked_) return;
  hooked_ = true;
  engine::GameObject* root = gameObject();
  WireButton(root, "Panel/Buttons/Btn_Accept", [this] { OnClicked_AcceptButton(); });
  WireButton(root, "Panel/Buttons/Btn_Next", [this] { OnClicked_NextButton(); });
  WireButton(root, "Panel/Buttons/Btn_Upgrade", [this] { OnClicekd_UpGradeButton(); });
  WireButton(root, "Panel/Buttons/Btn_AdBonus", [this] { OnClicked_GetAdBonusButton(); });
  WireButton(root, "Panel/Btn_Minimap", [this] { OnClicked_MinimapButton(); });
}

// The star timers capture a plain this and must be cancelled before the view goes. The report's
// back pointer is cleared only if it still names this view, so another view that has taken the
// place keeps it.
void UI_PopUp_GameResultView::OnDestroy() {
  ResetTimers();
  if (UI_PopUp_GameResult* result = report())
    if (result->views == this) result->views = nullptr;
}

// ShowRefreshedResult switches the bonus and upgrade buttons on but not off, so a fresh result
// depends on this having hidden them first.
void UI_PopUp_GameResultView::DisableButtons() {
  for (engine::GameObject* object :
       {_touchBlock.Get(), _accpetButton.Get(), _nextButton.Get(), _upgradeButton.Get(), _adBonusButton.Get(),
        _minimapButton.Get(), _successPanel.Get(), _upgradePanel.Get()})
    Show(object, false);
}

void UI_PopUp_GameResultView::ShowRefreshedResult() {
  UI_PopUp_GameResult* result = report();
  // The report, its stage data and the in-game result must all exist, because the code below
  // dereferences them without further checks. Until then the screen is left as it was.
  if (!result || !result->_stageResultData || !result->_stageResultData->stageDataSet ||
      !result->_stageResultData->ingameResult)
    return;
  const StageResultData& data = *result->_stageResultData;
  const StageDataSet& stage = *data.stageDataSet;
  const int32_t chapter = stage.chapterLevel;
  const int32_t number = stage.level;
  const bool failed = result->isFail;
  // Taken from the result type, while failed comes from the report, so the two are independent and
  // are combined again for the ribbons.
  const bool timedOut = IsTimeOutResult(data.resultType);

  if (_titleText)
    UiText::I2Format(_titleText.Get(), "UI_PopUp_StageStart_Title", {TextValue(chapter), TextValue(number)});
  if (_playtimeText) {
    // Written once rather than bound to its key, so the red of a run out of time stays.
    const std::string playTime = GameUtils::I2Format(
        "UI_Popup_Gameresult_PlayTime", {TextValue(data.ingameResult->GetTotalPlayedTimeString())});
    _playtimeText->SetText(timedOut ? "<color=red>" + playTime + "</color>" : playTime);
  }
  ResultSound(failed ? GameSoundManager::FX::Sfx_Inagame_Result_Defeat
                     : GameSoundManager::FX::Sfx_Inagame_Result_Victory);
  // Exactly one ribbon is asked for. A failed run shows the time-out ribbon if it ran out of time
  // and the defeat ribbon otherwise; a run that did not fail shows the win ribbon whatever
  // timedOut says.
  Show(_winRibon.Get(), !failed);
  Show(_loseRibon.Get(), failed && !timedOut);
  Show(_loseTimeOutRibon.Get(), failed && timedOut);

  // The next stage's energy, unless this was the chapter's last stage.
  if (_nextStageEnergy && !StageDataUtils::CheckNormalChapterLastStage(chapter, number)) {
    Core* hub = Core::Instance();
    int32_t cost = 0;
    if (hub && hub->mspManager) {
      const auto& rows = hub->mspManager->NormalStage();
      // The row of the following stage is found by name: after chapter 3 stage 4 the key is
      // "Chapter3_Stage5". A missing row leaves the cost at 0. With 12 energy held and a cost of 5
      // the text reads "12 / 5".
      const auto it = rows.find(base::Format("Chapter{0}_Stage{1}", chapter, number + 1));
      if (it != rows.end() && it->second) cost = it->second->UseTicket;
    }
    const std::string held = hub && hub->userSecureDataManager
                                 ? hub->userSecureDataManager->GetData("Item_ETC_Energy").str()
                                 : std::string();
    _nextStageEnergy->SetText(base::Format("{0} / {1}", held, cost));
  }

  Show(_accpetButton.Get(), true);
  // Next leads on only from a win the server took (so the next stage is open on its side too);
  // the map of the floors walked is there after every result.
  Show(_nextButton.Get(), !failed && result->reportCode == NetworkDefine::ResponseCode::Success);
  Show(_minimapButton.Get(), true);
  // All stars go off before SetStarCount runs. It skips a star that is already active, so without
  // this a star left over from an earlier result would not be set up again.
  for (const auto& star : _starPrefab) Show(star.Get(), false);
  for (const auto& star : _starImage) Show(star.Get(), false);
  // Stops at the shorter of the two lists, so extra texts keep what they had and extra missions
  // have no line.
  for (size_t i = 0; i < _missionTexts.size() && i < data.inGameStageMission.size(); ++i)
    if (_missionTexts[i]) {
      UITextLocalize* localize = UITextLocalize::Of(_missionTexts[i].Get());
      InGameMissionData::SetMissionI2String(&localize->textObject, data.inGameStageMission[i]);
      localize->Sync();
    }
  Show(_successPanel.Get(), !failed);
  Show(_upgradePanel.Get(), failed);

  // The video bonus when one is offered and its video can show; else the upgrade choice for a
  // slow run or one that cost a hero.
  Core* hub = Core::Instance();
  // The key is tested first and dereferenced only when it has a value, since a result may offer no
  // bonus at all.
  if (const std::optional<std::string> key = result->AdBonusKey();
      key && hub && hub->CheckShowAds_Video(*key)) {
    Show(_adBonusButton.Get(), true);
    if (_adBonusText)
      UiText::I2Format(_adBonusText.Get(), result->isFirstClear ? "UI_PopUp_GameResult_GetAdBonusReward_2"
                                                                : "UI_PopUp_GameResult_GetAdBonusReward_5");
  } else if (!failed && (result->isLimitTimeOut || result->isHeroGreaterOneDead)) {
    // Reached only by a run that did not fail and has no video to show. A failed run has the
    // upgrade panel instead.
    Show(_upgradeButton.Get(), true);
  }
  SetStarCount();
  SetItemView(result->rewardList);
}

// Sorts the missions into newly cleared, cleared before and not cleared. Stars cleared before
// appear at once and new ones are queued. If mission 0 was cleared earlier and 1 and 2 are new,
// revealed is {1, 2}: star 0 shows now, star 1 after 0 steps and star 2 after 1 step.
void UI_PopUp_GameResultView::SetStarCount() {
  GameUtils::Log("UI_PopUp_GameResult / SetStarCount()");
  UI_PopUp_GameResult* result = report();
  if (!result || !result->_stageResultData) return;
  const auto& missions = result->_stageResultData->inGameStageMission;
  std::vector<size_t> revealed;
  for (size_t i = 0; i < missions.size(); ++i) {
    // A list shorter than the missions gives null here, which Show ignores.
    engine::GameObject* star = i < _starPrefab.size() ? _starPrefab[i].Get() : nullptr;
    engine::GameObject* image = i < _starImage.size() ? _starImage[i].Get() : nullptr;
    if (missions[i].isClear && missions[i].newClear) {
      revealed.push_back(i);
      // A new star stays hidden until its timer shows it, so that the animation starts from
      // nothing.
      Show(star, false);
      Show(image, false);
    } else if (missions[i].isClear) {
      // A star that is already showing is left alone, so calling this again does not disturb it.
      if (star && !star->activeSelf()) {
        Show(star, true);
        Show(image, true);
        // Clears a trigger that may still be pending, so a star won in an earlier run does not
        // play the reveal.
        if (i < _starAnimator.size() && _starAnimator[i]) _starAnimator[i]->ResetTrigger(StarTrigger);
      }
    } else {
      Show(star, false);
    }
  }
  // Reveals still waiting from an earlier call are cancelled before new ones are queued; otherwise
  // a star could play its animation and sound twice.
  ResetTimers();
  // New stars one after another on real time, so a paused stage does not hold them back.
  for (size_t k = 0; k < revealed.size(); ++k) {
    // k is the place in the queue and sets the delay; i is the mission's index and picks the star.
    // Using i for the delay would leave gaps where stars were won before.
    const size_t i = revealed[k];
    Timers.push_back(engine::Timer(
        static_cast<double>(k) * StarRevealStep,
        [this, i] {
          // The callback runs later, so it checks the lists again instead of keeping pointers
          // taken when it was queued.
          if (i < _starPrefab.size()) Show(_starPrefab[i].Get(), true);
          if (i < _starImage.size()) Show(_starImage[i].Get(), false);
          if (i < _starAnimator.size() && _starAnimator[i]) _starAnimator[i]->SetTrigger(StarTrigger);
          ResultSound(GameSoundManager::FX::Sfx_Inagame_Result_GetStar);
        },
        engine::TimeKind::Unscaled));
  }
}

// Runs before new reveals are queued, when the popup hides and when it is destroyed. The callbacks
// use the view directly, so none may outlive it.
void UI_PopUp_GameResultView::ResetTimers() {
  for (engine::Subscription& timer : Timers) timer.Dispose();
  Timers.clear();
}

void UI_PopUp_GameResultView::OnOffTouchBlock(bool on) { Show(_touchBlock.Get(), on); }

// Cells go back through ReturnRowCell, the counterpart of the SpawnRowCell call that made them.
// The references and the records behind them are dropped together, and a cell that is already gone
// is skipped.
void UI_PopUp_GameResultView::DespawnCells() {
  for (const engine::Ref<Item_Item>& cell : itemList)
    if (cell) ReturnRowCell(cell->transform());
  itemList.clear();
  cellData_.clear();
}

// Rebuilds the whole reward row. The text for an empty reward is set before the panel is checked,
// so it is right even on a popup without a reward panel.
void UI_PopUp_GameResultView::SetItemView(const std::vector<MSP_ItemData>& reward) {
  GameUtils::Log("UI_PopUp_GameResult / SetItemView()");
  Show(_emptyRewardText.Get(), reward.empty());
  // The old cells leave before new ones are made, so a second call replaces the row instead of
  // making it longer.
  DespawnCells();
  if (!_rewardPanel) return;
  for (const MSP_ItemData& item : reward) {
    engine::Transform* piece = SpawnRowCell(_rewardPanel.Get(), Item_Item::TemplateName);
    Item_Item* cell = piece ? piece->GetComponent<Item_Item>() : nullptr;
    // A reward whose cell cannot be made is skipped, so itemList can be shorter than the reward
    // list and its indexes need not match it.
    if (!cell) continue;
    // Each cell gets its own copy of the record, also held in cellData_, so later changes to the
    // report's list do not reach into the cell.
    auto record = std::make_shared<MSP_ItemData>(item);
    cellData_.push_back(record);
    itemList.emplace_back(cell);
    cell->SetView(record, true, [this](const MSP_ItemData& tapped) { return OnRewardCellClicked(tapped); });
  }
}

// Picks the detail popup by the item's schema: none for a hero, the item description for ITEM_ETC
// and the equipment description for everything else. Every path returns true, including those that
// open nothing.
bool UI_PopUp_GameResultView::OnRewardCellClicked(const MSP_ItemData& item) {
  UIPopUpManagerLink* popUps = ResultPopUps();
  if (!popUps) return true;
  const std::string schema = item.Schema.str();
  if (schema == "Costume") return true;
  auto record = std::make_shared<MSP_ItemData>(item);
  if (schema == UI_GameResult_ItemSlot::ItemData::ITEM_ETC) {
    if (auto* detail = popUps->ShowAndGet<ETCDescriptionLink>(ETCDescriptionLink::PopUpName, true))
      detail->SetView(record, {static_cast<double>(static_cast<int64_t>(item.Count))});
  } else if (auto* detail =
                 popUps->ShowAndGet<EquipmentDescriptionLink>(EquipmentDescriptionLink::PopUpName, true)) {
    detail->SetView(record, true, -1);
  }
  return true;
}

// Offers each bonus entry to each cell and leaves the key comparison to the cell. No cells are
// made here, so the row keeps its length.
void UI_PopUp_GameResultView::UpdateItemView(const std::vector<MSP_ItemData>& reward) {
  for (const engine::Ref<Item_Item>& cell : itemList)
    if (cell)
      for (const MSP_ItemData& item : reward) cell->UpdateCountWithKeyCheck(item);
}

// Does nothing when no new heroes are waiting. isView is handed on to the popup manager: Accept
// passes true and Next passes false.
void UI_PopUp_GameResultView::ShowNewCostumes(bool isView) {
  UI_PopUp_GameResult* result = report();
  if (!result || result->_newCostumeList.empty()) return;
  UIPopUpManagerLink* popUps = ResultPopUps();
  auto* showcase = popUps
                       ? popUps->ShowAndGet<NewCostumeShowcaseLink>(NewCostumeShowcaseLink::PopUpName, isView)
                       : nullptr;
  if (!showcase) {
    GameUtils::Warning("UI_PopUp_GameResult: no new-hero showcase; the new heroes are not shown");
    return;
  }
  // The showcase may close after the result popup is gone, so the callback holds a reference it
  // can test rather than a plain pointer.
  engine::Ref<UI_PopUp_GameResult> owner(result);
  // The calls are started one after another and none is awaited. Closing one showcase empties the
  // whole list, after which another call to this method returns at once.
  for (const RecordPtr<MSP_Costume>& costume : result->_newCostumeList)
    showcase
        ->SetViewAsync(costume,
                       [owner] {
                         if (owner) owner->_newCostumeList.clear();
                       })
        .Forget();
}

// Hands the stage over to InGame together with the stored callback and any level-up reward. Both
// Accept and Next end here, after they have added their own steps to the callback.
void UI_PopUp_GameResultView::ReturnToLobby() {
  UI_PopUp_GameResult* result = report();
  InGame* root = InGame::Instance();
  if (!result) return;
  std::optional<InGame::UserLevelUpReward> levelUp;
  if (result->LevelUpRewardData) {
    // The report's level-up data is copied field by field into InGame's own type. Without a
    // level-up the optional stays empty.
    InGame::UserLevelUpReward handed;
    handed.LV_before = result->LevelUpRewardData->LV_before;
    handed.LV_After = result->LevelUpRewardData->LV_After;
    for (const auto& [key, amount] : result->LevelUpRewardData->LevelUp_Reward)
      handed.LevelUp_Reward.emplace_back(key, amount);
    levelUp = std::move(handed);
  }
  // Cleared once it has been copied, so a second return cannot hand over the same level-up again.
  result->LevelUpRewardData.reset();
  if (root) {
    root->LoadMainMenu(nullptr, result->OnLoadMainMenu, std::move(levelUp));
  } else {
    GameUtils::Error("UI_PopUp_GameResult: no stage to return from");
  }
}

// Without a report there is nothing to leave with and the press ends here. With a report but no
// stage data it still goes back to the lobby, so the player is not kept on the screen.
void UI_PopUp_GameResultView::OnClicked_AcceptButton() {
  UI_PopUp_GameResult* result = report();
  if (!result || !result->_stageResultData) {
    GameUtils::Error("UI_PopUp_GameResult / Accept without a result");
    if (!result) return;
  }
  HideSelf();
  ShowNewCostumes(true);
  const std::shared_ptr<StageResultData> data = result->_stageResultData;
  // Only a run that was neither lost nor out of time adds the survey and the lobby's offer; other
  // results leave with the callback unchanged.
  if (data && data->stageDataSet && !IsLostResult(data->resultType) && !IsTimeOutResult(data->resultType)) {
    const int32_t chapter = data->stageDataSet->chapterLevel;
    const int32_t number = data->stageDataSet->level;
    // The old callback is moved out and then called first by the new one, so steps added earlier
    // keep their order. Chapter and number are captured by value because the callback runs after
    // this method has returned.
    std::function<void()> before = std::move(result->OnLoadMainMenu);
    result->OnLoadMainMenu = [before = std::move(before), chapter, number] {
      if (before) before();
      if (Core* hub = Core::Instance()) hub->ShowSurveyPopup(chapter, number).Forget();
      // The lobby may offer its timed package after a won stage; nobody waits for it.
      if (MainMenuLink* lobby = MainMenuLink::Instance()) lobby->BeginCheckAvailableEvent_AfterInGame();
    };
  }
  ReturnToLobby();
}

void UI_PopUp_GameResultView::OnClicked_NextButton() {
  // The lambda captures nothing and takes the view as a parameter. A coroutine copies its
  // parameters into its frame, while captures live in the lambda object, which is destroyed at the
  // end of this statement.
  next_ = [](UI_PopUp_GameResultView* self) -> engine::Task<void> {
    UI_PopUp_GameResult* result = self->report();
    if (!result || !result->_stageResultData || !result->_stageResultData->stageDataSet) co_return;
    // Blocks further touches while the stage is being left, since the screen stays up until the
    // callback hides it. HideCallback takes the block off again.
    self->OnOffTouchBlock(true);
    const int32_t chapter = result->_stageResultData->stageDataSet->chapterLevel;
    const int32_t number = result->_stageResultData->stageDataSet->level;
    // Named apart rather than bound as a pair: clang 14 lets no lambda capture a structured binding.
    const auto next = StageDataUtils::GetNextStageOfNormal(chapter, number);
    const int32_t nextChapter = next.first;
    const int32_t nextStage = next.second;
    self->ShowNewCostumes(false);
    // The callback runs once the lobby loads, when the popup may already be gone, so it tests this
    // reference before hiding the view.
    engine::Ref<UI_PopUp_GameResultView> view(self);
    std::function<void()> before = std::move(result->OnLoadMainMenu);
    // Runs the earlier steps, hides this screen, asks the lobby to start the next stage and then
    // asks for the survey. The survey is about the stage just played, so it takes chapter and
    // number, not the next pair.
    result->OnLoadMainMenu = [before = std::move(before), view, chapter, number, nextChapter, nextStage] {
      if (before) before();
      if (view) view->HideSelf();
      // A forced-touch tutorial on screen takes precedence: the next stage is then not started
      // from here.
      if (!ForcedTouchTutorialShown())
        if (MainMenu* lobby = MainMenu::Instance())
          lobby->OnStartButtonClicked(true, nextChapter, nextStage).Forget();
      if (Core* hub = Core::Instance()) hub->ShowSurveyPopup(chapter, number).Forget();
    };
    self->ReturnToLobby();
    co_return;
  }(this);
}

// The upgrade popup gets the callback of this result, so steps already stored in it still run when
// the player leaves from there.
void UI_PopUp_GameResultView::OnClicekd_UpGradeButton() {
  UIPopUpManagerLink* popUps = ResultPopUps();
  UI_PopUp_GameResult* result = report();
  if (!popUps || !result) return;
  if (auto* upgrade = popUps->ShowAndGet<UI_PopUp_GameResult_Upgrade>(UpgradePopUp, true))
    upgrade->Init(result->OnLoadMainMenu);
}

void UI_PopUp_GameResultView::OnClicked_GetAdBonusButton() {
  UI_PopUp_GameResult* result = report();
  Core* hub = Core::Instance();
  // The offer is checked again at the press, because a video that could show when the button
  // appeared may no longer be available. In that case a short notice opens instead.
  const std::optional<std::string> key = result ? result->AdBonusKey() : std::nullopt;
  if (!hub || !key || !hub->CheckShowAds_Video(*key)) {
    if (UIPopUpManagerLink* popUps = ResultPopUps())
      if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
        toast->Show("UI_Shop_Item_CanNotBuy_Ad_Mediation", 0.8f);
    return;
  }
  if (!hub->appLovinMaxManager) return;
  engine::Ref<UI_PopUp_GameResultView> self(this);
  // The follow-up is set before the video is shown, so it is in place whenever the video ends. The
  // task it starts is kept in bonus_.
  hub->appLovinMaxManager->SetActionAfterAds([self] {
    if (self) self->bonus_ = self->AfterBonusVideo();
  });
  if (AppEventManager_KorvaLink* korva = ResultKorva()) korva->LogEvent_Ads_Rewarded_Start(*key);
  hub->appLovinMaxManager->ShowRewardedAd();
}

engine::Task<void> UI_PopUp_GameResultView::AfterBonusVideo() {
  UI_PopUp_GameResult* result = report();
  if (!result) co_return;
  if (UIPopUpManagerLink* popUps = ResultPopUps()) popUps->Hide("UI_Pause");
  if (const std::optional<std::string> key = result->AdBonusKey())
    if (AppEventManager_KorvaLink* korva = ResultKorva()) korva->LogEvent_Ads_Rewarded_Complete(*key);
  // The popup can be destroyed while the reward is awaited, so the reference is tested after the
  // await and before any member is touched.
  engine::Ref<UI_PopUp_GameResultView> self(this);
  co_await result->GetAdBonusReward_Async();
  if (!self) co_return;
  // The counts are updated from the bonus list first, then the button goes away so the same bonus
  // is not asked for twice.
  UpdateItemView(result->bonusList);
  Show(_adBonusButton.Get(), false);
}

void UI_PopUp_GameResultView::OnClicked_MinimapButton() {
  UI_PopUp_GameResult* result = report();
  UIPopUpManagerLink* popUps = ResultPopUps();
  if (!result || !result->_stageResultData || !popUps) return;
  if (auto* minimap = popUps->ShowAndGet<UI_Popup_MiniMap>(MinimapPopUp, true))
    minimap->Init(result->_stageResultData->stageDataSet, IsLostResult(result->_stageResultData->resultType));
}

// Undoes what the open screen may have left behind: the touch block, the minimap opened from it
// and star reveals that have not played yet.
void UI_PopUp_GameResultView::HideCallback() {
  OnOffTouchBlock(false);
  if (UIPopUpManagerLink* popUps = ResultPopUps())
    if (auto* minimap = popUps->Get<UI_Popup_MiniMap>(MinimapPopUp)) {
      minimap->ClearVariable();
      popUps->Hide(MinimapPopUp);
    }
  ResetTimers();
}

// ---- the upgrade choice ----

void UI_PopUp_GameResult_Upgrade::RegisterComponentType() {
  engine::ComponentTypes::Global().Register<UI_PopUp_GameResult_Upgrade>("UI_PopUp_GameResult_Upgrade");
}

void UI_PopUp_GameResult_Upgrade::Awake() {
  UI_PopUp_Request::Awake();
  if (hooked_) return;
  hooked_ = true;
  engine::GameObject* root = gameObject();
  WireButton(root, "Panel/Btn_HeroLevelUp", [this] { OnCliked_HeroLevelUP(); });
  WireButton(root, "Panel/Btn_Equipment", [this] { OnCliked_Equipment(); });
  WireButton(root, "Panel/Btn_TeamChange", [this] { OnCliked_TeamChange(); });
  WireButton(root, "Panel/Btn_Close", [this] { Hide(); });
}

// Closes the result screen together with this popup, because the choice lies on top of it. Each is
// checked first, so one that is already closed is not hidden again.
void UI_PopUp_GameResult_Upgrade::Hide() {
  UIPopUpManagerLink* popUps = ResultPopUps();
  if (!popUps) return;
  if (popUps->CheckIsView(UI_PopUp_GameResultView::Name)) popUps->Hide(UI_PopUp_GameResultView::Name);
  if (popUps->CheckIsView(Name)) popUps->Hide(Name);
}

// The shared way out for the three choices. It puts the loading overlay up, blocks the result
// screen, appends step to the stored callback and asks InGame for the lobby. The steps passed in
// start with LeaveUpgrade, which takes the overlay off again.
void UI_PopUp_GameResult_Upgrade::LeaveWith(std::function<void()> step, bool afterLobby) {
  Core* hub = Core::Instance();
  if (hub && hub->signalRLoadingUI) hub->signalRLoadingUI->SetForceSemiLoading(true);
  if (UIPopUpManagerLink* popUps = ResultPopUps())
    if (auto* screen = popUps->Get<UI_PopUp_GameResultView>(UI_PopUp_GameResultView::Name))
      if (popUps->CheckIsView(UI_PopUp_GameResultView::Name)) screen->OnOffTouchBlock(true);
  // As on the result screen, the old callback is moved into the new one and runs first, so the
  // chosen hero screen opens after the steps that were already waiting.
  std::function<void()> before = std::move(_onComplete);
  _onComplete = [before = std::move(before), step = std::move(step)] {
    if (before) before();
    if (step) step();
  };
  InGame* root = InGame::Instance();
  if (!root) {
    GameUtils::Error("UI_PopUp_GameResult_Upgrade: no stage to return from");
    return;
  }
  // Chooses between InGame's two ways to the lobby. The callback is the second argument of one and
  // the first of the other, so the two calls cannot be merged by swapping the name. Neither passes
  // a level-up reward.
  if (afterLobby) {
    root->LoadMainMenu(nullptr, _onComplete, std::nullopt);
  } else {
    root->LoadMainMenu_CheckTransition(_onComplete, nullptr, std::nullopt);
  }
}

namespace {

// The forced overlay off and the upgrade choice (with the result screen) hidden.
void LeaveUpgrade(engine::Ref<UI_PopUp_GameResult_Upgrade> upgrade) {
  Core* hub = Core::Instance();
  if (hub && hub->signalRLoadingUI) hub->signalRLoadingUI->SetForceSemiLoading(false);
  if (upgrade) upgrade->Hide();
}

std::vector<int32_t> CurrentTeam() {
  Core* hub = Core::Instance();
  return hub && hub->userSecureDataManager ? hub->userSecureDataManager->GetCurrentHeroTeam()
                                           : std::vector<int32_t>{};
}

}  // namespace

// A registered hero tab wins over the lobby's footer. With neither, a warning is logged and the
// hero list is still opened.
void OpenHeroDetail(int32_t heroIndex, int32_t tab) {
  if (HeroTabLink::registered) {
    HeroTabLink::registered->JustShowHeroTab();
  } else if (MainMenuLink* lobby = MainMenuLink::Instance()) {
    lobby->Footer_JustShowHeroTab();
  } else {
    GameUtils::Warning("UI_PopUp_GameResult_Upgrade: no lobby hero tab to open");
  }
  UIPopUpManagerLink* popUps = ResultPopUps();
  Core* hub = Core::Instance();
  if (!popUps || !hub) return;
  popUps->Show(HeroListPopUpName);
  const auto it = hub->HeroesDataSet().find(heroIndex);
  // An index of -1, as passed for a team without a usable hero, ends here with only the list open.
  // The iterator is compared with end before it is dereferenced.
  if (heroIndex < 1 || it == hub->HeroesDataSet().end() || !it->second) return;
  if (auto* detail = popUps->ShowAndGet<HeroDescriptionLink>(HeroDescriptionLink::PopUpName, true))
    detail->SetView(it->second, false, tab);
}

// The leader is stored as a position in the team, so it is checked against the team's size. With
// team {3, 5, 7}, position 2 gives hero 7, while position 3 or -1 gives -1.
int32_t CurrentTeamLeaderHero() {
  Core* hub = Core::Instance();
  if (!hub || !hub->userSecureDataManager) return -1;
  const std::vector<int32_t> team = hub->userSecureDataManager->GetCurrentHeroTeam();
  const int32_t leader = hub->userSecureDataManager->GetCurrentTeamLeader();
  return leader >= 0 && static_cast<size_t>(leader) < team.size() ? team[leader] : -1;
}

void UI_PopUp_GameResult_Upgrade::OnCliked_HeroLevelUP() { running_ = OnClicked_HeroLevelUp_Async(); }
void UI_PopUp_GameResult_Upgrade::OnCliked_Equipment() { running_ = OnCliked_Equipment_Async(); }

engine::Task<void> UI_PopUp_GameResult_Upgrade::OnClicked_HeroLevelUp_Async() {
  // The step runs after the stage has been left, so it holds a reference that LeaveUpgrade can
  // test instead of a plain this.
  engine::Ref<UI_PopUp_GameResult_Upgrade> self(this);
  LeaveWith(
      [self] {
        LeaveUpgrade(self);
        // The first member of the current team that is a hero of the account.
        int32_t first = -1;
        // Places below 1 hold no hero and are passed over: {-1, 4, 2} gives 4. If none qualifies,
        // first stays -1 and only the hero list opens.
        for (int32_t index : CurrentTeam())
          if (index >= 1) {
            first = index;
            break;
          }
        OpenHeroDetail(first, 0);
      },
      false);
  co_return;
}

engine::Task<void> UI_PopUp_GameResult_Upgrade::OnCliked_Equipment_Async() {
  engine::Ref<UI_PopUp_GameResult_Upgrade> self(this);
  LeaveWith(
      [self] {
        LeaveUpgrade(self);
        // Equipment opens for the team's leader, not for its first hero as the level-up choice
        // does.
        OpenHeroDetail(CurrentTeamLeaderHero(), 2);
      },
      false);
  co_return;
}

void UI_PopUp_GameResult_Upgrade::OnCliked_TeamChange() {
  engine::Ref<UI_PopUp_GameResult_Upgrade> self(this);
  // Passes true for afterLobby, unlike the two choices above, so the editor opens from the
  // callback given to LoadMainMenu.
  LeaveWith(
      [self] {
        LeaveUpgrade(self);
        if (UIPopUpManagerLink* popUps = ResultPopUps()) popUps->Show(TeamEditorPopUpName);
      },
      true);
}

// ---- the cells ----

void UI_GameResult_ItemSlot::RegisterComponentType() {
  using T = UI_GameResult_ItemSlot;
  engine::ComponentTypes::Global()
      .Register<T>("UI_GameResult_ItemSlot")
      .ComponentRef("_itemBGIcon", &T::_itemBGIcon)
      .ComponentRef("_itemIcon", &T::_itemIcon)
      .ComponentRef("_itemCount", &T::_itemCount);
}

// Finds the item's row in the table named by its schema and copies icon, texts and grade from it.
// The item's own grade is only a fallback, replaced when a row is found.
UI_GameResult_ItemSlot::ItemData UI_GameResult_ItemSlot::MakeItemData(const MSP_ItemData& item) {
  ItemData data;
  data.Grade = item.Grade;
  Core* hub = Core::Instance();
  MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
  const std::string schema = item.Schema.str();
  const std::string key = item.Key.str();
  bool found = false;
  if (balance && schema == ItemData::ITEM_ETC) {
    const auto& rows = balance->Item_ETC();
    if (const auto it = rows.find(key); it != rows.end() && it->second) {
      data.IconPath = it->second->ItemIcon.str();
      data.nameKey = it->second->NameText_Key.str();
      data.descriptionKey = it->second->DescriptionText_Key.str();
      data.Grade = it->second->TypeGrade;
      found = true;
    }
  } else if (balance && (schema == ItemData::ITEM_WEAPON_PISTOL || schema == ItemData::ITEM_ARMOR_BODY)) {
    // A generic lambda, because the weapon and armour tables have separate row types that share
    // these field names.
    const auto take = [&](const auto& rows) {
      if (const auto it = rows.find(key); it != rows.end() && it->second) {
        data.IconPath = it->second->ItemIcon_0.str();
        data.nameKey = it->second->NameText_Key.str();
        data.descriptionKey = it->second->DescriptionText_Key.str();
        data.Grade = it->second->SpecialType_Grade;
        found = true;
      }
    };
    if (schema == ItemData::ITEM_WEAPON_PISTOL) {
      take(balance->Item_Weapon_Pistol());
    } else {
      take(balance->Item_Armor_Body());
    }
  }
  // An item without a row shows a count of 0 but still gets a background. Count 5 and grade 2 with
  // an unknown key give 0 and "Img_ItemBg_Grade_2".
  data.ItemCount = found ? item.Count : 0;
  data.BGPath = "Img_ItemBg_Grade_" + std::to_string(data.Grade);
  return data;
}

// Each widget is optional. The cell is switched on last, once its pictures and count have been
// set.
void UI_GameResult_ItemSlot::SetView(const ItemData& data) {
  if (_itemIcon) _itemIcon->SetSprite(data.IconPath);
  if (_itemBGIcon && !data.BGPath.empty()) _itemBGIcon->SetSprite(data.BGPath);
  if (_itemCount) _itemCount->SetText(base::Format("{0}", data.ItemCount));
  if (engine::GameObject* object = gameObject()) object->SetActive(true);
}

void UI_PopUp_GameResultItem_ObtainedGrade::RegisterComponentType() {
  using T = UI_PopUp_GameResultItem_ObtainedGrade;
  engine::ComponentTypes::Global()
      .Register<T>("UI_PopUp_GameResultItem_ObtainedGrade")
      .ComponentRef("Text_ItemGrade", &T::Text_ItemGrade)
      .ComponentRef("Text_ItemCount", &T::Text_ItemCount);
}

// Only the count is written; the grade text keeps what the template gave it.
void UI_PopUp_GameResultItem_ObtainedGrade::SetView(int32_t /*grade*/, int64_t count) {
  if (Text_ItemCount) Text_ItemCount->SetText(std::to_string(count));
}

void RegisterGameResultComponentTypes() {
  // The back key acts as Accept on the result screen and hides the upgrade choice with the screen.
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_GameResultView::Name), "OnClicked_AcceptButton",
                                    [](engine::GameObject& popup) {
                                      // The handler finds the component on the popup it is given,
                                      // so it can be registered before any such popup exists.
                                      if (auto* view = popup.GetComponent<UI_PopUp_GameResultView>())
                                        view->OnClicked_AcceptButton();
                                    });
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_GameResult_Upgrade::Name), "Hide",
                                    [](engine::GameObject& popup) {
                                      if (auto* upgrade = popup.GetComponent<UI_PopUp_GameResult_Upgrade>())
                                        upgrade->Hide();
                                    });
  // This call registers the report's type as well, so it needs no line of its own here.
  UI_PopUp_GameResultView::RegisterComponentType();
  UI_PopUp_GameResult_Upgrade::RegisterComponentType();
  UI_GameResult_ItemSlot::RegisterComponentType();
  UI_PopUp_GameResultItem_ObtainedGrade::RegisterComponentType();
  RegisterStageNoticeComponentTypes();
}

}  // namespace halvane
