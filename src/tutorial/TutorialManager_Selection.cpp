// Which lobby tutorial is due, and its start on the game server.
#include <algorithm>
#include <set>

#include "common/GameUtilsLog.h"
#include "core/StaticSet.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "net/NetworkDefine.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialSteps.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_AutoPlay.h"
#include "ui/lobby/MainMenu_UI_Footer.h"

namespace halvane {

namespace {

using TutorialType = TutorialManager::TutorialType;
using Flow = AppEventLink::UserFlowBeginningType;
using GetFirst = UserSecureDataManager::GetDataFirstType;

// The log line shared by the level-up exit and the give-up path of CheckAndPlayTutorialAsync.
constexpr const char* CheckFailedLine = "튜토리얼 CheckAndPlayTutorialAsync() Failed";
// FillEmptySlots fills positions 0 to 4 of a line-up only; an empty entry further back stays empty
// even when heroes are left over.
constexpr int32_t LineUpSlots = 5;
// The line-up tutorial's hero is the player's to place (its step taps it into the team, and a tap
// on a member takes it out): the start leaves it out of the team, as the result screen's filling
// of a new team does.
constexpr std::string_view PlacedByThePlayer = "Costume_2_1020";

UserSecureDataManager* SelectionStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

UIPopUpManagerLink* SelectionPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// The popup root's open children: popups stay under it once made, so only active ones count.
std::vector<engine::GameObject*> OpenPopUpObjects() {
  std::vector<engine::GameObject*> open;
  // The root to search is a member of the concrete manager, not of the link type. A manager of
  // another class gives an empty list here, which OtherPopUpOpen then logs as "null".
  auto* popUps = dynamic_cast<UIPopUpManager*>(SelectionPopUps());
  if (!popUps) return open;
  engine::Transform* root = popUps->safeArea ? popUps->safeArea.Get() : popUps->transform();
  for (int32_t i = 0; i < root->childCount(); ++i)
    if (engine::Transform* child = root->GetChild(i); child && child->gameObject()->activeSelf())
      open.push_back(child->gameObject());
  return open;
}

// Another popup than the overlay is open: no tutorial may start over it. Logs why.
bool OtherPopUpOpen() {
  UIPopUpManagerLink* popUps = SelectionPopUps();
  if (!popUps || !popUps->IsViewPopUps()) return false;
  const std::vector<engine::GameObject*> open = OpenPopUpObjects();
  // The overlay counts as one open object, so with it in view a total below two means nothing else
  // is open. Overlay plus one popup gives 2 and blocks the start. Without the overlay in view, a
  // popup reported by the manager blocks whatever the count.
  if (popUps->CheckIsView(TutorialManager::ForceTouchPopUp) && open.size() < 2) return false;
  GameUtils::Log("CheckAndPlayTutorial Failed : The Other PopUp " +
                 (open.empty() ? std::string("null") : open.front()->name()) + " with " +
                 std::to_string(open.size()));
  return true;
}

// The candidate rows in the order they are offered: by the level, the chapter and the stage of
// their system-open row, stable otherwise.
TutorialManager::CheckList OrderedCandidates() {
  TutorialManager::CheckList list;
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return list;
  struct Candidate {
    TutorialType type;
    RecordPtr<MSP_Tutorial> row;
    RecordPtr<MSP_SystemOpen> open;
  };
  std::vector<Candidate> candidates;
  for (const auto& [key, row] : core->mspManager->Tutorial()) {
    if (!row) continue;
    // Rows without a usable system-open row drop out before the sort. That is what lets the
    // comparator read la[0] and la[1] with no size check of its own.
    RecordPtr<MSP_SystemOpen> open = TutorialManager::SystemOpenOf(*row, key);
    if (!open) continue;
    // The table key must name an enumerator, since the list and the start request both work with
    // the type. A key that names none, or names None, is passed over without a log line.
    const std::optional<TutorialType> type = EnumFromString<TutorialType>(key);
    if (!type || *type == TutorialType::None) continue;
    candidates.push_back({*type, row, std::move(open)});
  }
  // Level is compared first, then chapter, then stage: level 3 with [1, 5] comes before level 3
  // with [2, 1], and both come before level 4 with [1, 1]. Equal rows keep the table's order.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    const auto& la = base::Items(a.open->StageLV);
    const auto& lb = base::Items(b.open->StageLV);
    return std::tie(a.open->HeroLV, la[0], la[1]) < std::tie(b.open->HeroLV, lb[0], lb[1]);
  });
  // A CheckType below 1 marks a row this list does not offer; IsDue would answer false for it as
  // well.
  for (Candidate& candidate : candidates)
    if (candidate.open->CheckType >= 1) list.emplace_back(candidate.type, std::move(candidate.row));
  return list;
}

}  // namespace

// ---- the rules ----

bool TutorialManager::IsDue(const MSP_SystemOpen& row, int32_t chapter, int32_t stage, int32_t level) {
  // The check type picks the test. With StageLV [2, 5] and HeroLV 10, a player at chapter 2, stage
  // 5, level 9 is due under type 1, since reaching the stage is enough. Types 2 and 3 fail on the
  // level, and type 3 also wants a stage above 5. Type 4 fails too, until either the level reaches
  // 10 or the stage goes past 5.
  const auto& stageLV = base::Items(row.StageLV);
  if (stageLV.size() < 2) return false;
  switch (row.CheckType) {
    case 1:
      return chapter >= stageLV[0] && stage >= stageLV[1];
    case 2:
      return level >= row.HeroLV;
    case 3:
      return chapter >= stageLV[0] && stage > stageLV[1] && level >= row.HeroLV;
    case 4:
      return level >= row.HeroLV || (chapter >= stageLV[0] && stage > stageLV[1]);
    default:
      return false;
  }
}

// Follows a tutorial row to its system-open row and returns null, with an error line, when the
// link is broken. The boot check, the list building and the lobby's walk all resolve through here,
// so one bad row can be logged several times. The key is used for the log text only.
RecordPtr<MSP_SystemOpen> TutorialManager::SystemOpenOf(const MSP_Tutorial& row, std::string_view key) {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return nullptr;
  const auto& rows = core->mspManager->SystemOpen();
  const auto found = rows.find(row.SystemOpenKey.str());
  if (found == rows.end() || !found->second) {
    GameUtils::Error("TutorialManager / " + std::string(key) + ": no system-open row \"" +
                     row.SystemOpenKey.str() + "\"; the tutorial is left out");
    return nullptr;
  }
  // IsDue and the candidate sort read the first two entries as chapter and stage, so a shorter
  // list is refused here.
  if (base::Items(found->second->StageLV).size() < 2) {
    GameUtils::Error("TutorialManager / " + std::string(key) + ": the system-open row \"" +
                     row.SystemOpenKey.str() + "\" lacks [chapter, stage]; the tutorial is left out");
    return nullptr;
  }
  return found->second;
}

// True means the tutorial must not be offered: it is already in the progress, one of the keys it
// yields to is, or the app is too new for it. A version limit of 0 means no limit; a limit of 120
// still lets version 120 play and drops 121.
bool TutorialManager::IsFilteredOut(std::string_view key, const MSP_Tutorial& row,
                                    const OrderedSet<std::string>& progress, int32_t appVersionCode) {
  if (progress.contains(std::string(key))) return true;
  // An absent ignore list keeps the tutorial out, while a present but empty one lets it through.
  if (!row.IgnoreTutorial_Key) return true;
  for (const base::Text& ignored : *row.IgnoreTutorial_Key)
    if (progress.contains(ignored.str())) return true;
  return row.MaxPlayableAppVersion != 0 && row.MaxPlayableAppVersion < appVersionCode;
}

// Puts granted heroes into the free slots from the front and tells whether anything changed. An
// entry of -1 is a free slot; the others are hero indexes. With {4, -1, 9, -1, -1} and granted 12
// (key A), 13 (key A) and 14 (key B), neither key being in the team yet, the result is {4, 12, 9,
// 14, -1}.
bool TutorialManager::FillEmptySlots(std::vector<int32_t>& lineUp,
                                     const std::vector<std::pair<int32_t, RecordPtr<MSP_HeroData>>>& granted,
                                     const std::function<std::optional<std::string>(int32_t)>& keyOf) {
  // Duplicates are judged by hero key, not index, because two copies of one hero have different
  // indexes. An index that keyOf cannot resolve keeps its slot but blocks no key.
  std::set<std::string> inLineUp;
  for (const int32_t index : lineUp)
    if (index >= 0)
      if (std::optional<std::string> key = keyOf(index)) inLineUp.insert(*key);
  bool filled = false;
  for (const auto& [index, hero] : granted) {
    if (!hero || inLineUp.contains(hero->Key.str())) continue;
    const auto empty = std::find(lineUp.begin(), lineUp.end(), -1);
    // The search returns the first free slot, so once that is missing or beyond the limit no later
    // hero can fit either.
    if (empty == lineUp.end() || empty - lineUp.begin() >= LineUpSlots) break;
    *empty = index;
    // A team holds one hero of a costume: a second granted copy stays out of it.
    inLineUp.insert(hero->Key.str());
    filled = true;
  }
  return filled;
}

// ---- the boot ----

void TutorialManager::StartLoader_CheckTouchBlock() {
  // Decides at boot whether touches must be held back because a tutorial is waiting. It applies
  // the same filter and due test as the lobby's check, but on values read at once from the store,
  // and it sends nothing to the server.
  currentPlayTutorialType = TutorialType::None;
  Core* core = Core::Instance();
  UserSecureDataManager* store = SelectionStore();
  if (!core || !core->mspManager || !store || !offerLobbyTutorials) return;
  const OrderedSet<std::string> progress = store->GetTutorialProgress();
  // The fallbacks stand for a player with nothing cleared: chapter 1, stage 0, level 0.
  // CheckAndPlayTutorialAsync uses the same ones, so the two checks agree on a player with no
  // stored values.
  const int32_t chapter = store->GetData_Int("MaxClearedChapter", 1);
  const int32_t stage = store->GetData_Int("MaxClearedStage", 0);
  const int32_t level = store->GetData_Int("UserLevel", 0);
  for (const auto& [key, row] : core->mspManager->Tutorial()) {
    if (!row || IsFilteredOut(key, *row, progress, StaticSet::AppVersionCode)) continue;
    RecordPtr<MSP_SystemOpen> open = SystemOpenOf(*row, key);
    if (!open || !IsDue(*open, chapter, stage, level)) continue;
    // One due tutorial is enough, so the loop ends here and table order does not matter. The
    // network block stays up when this method returns.
    tutorialStartLoaderTouchBlockFlag = true;
    TutorialSteps::ForceNetworkBlock(true);
    return;
  }
}

// ---- the lobby's check ----

engine::Task<void> TutorialManager::InitAsync(bool playTutorial) {
  TutorialSteps::Funnel(Flow::StartLoader_Try_Tutorial_InitAsync_Start);
  currentPlayTutorialType = TutorialType::None;
  // The list is rebuilt from the tables on each call, which brings back entries that earlier
  // checks erased. It must be in place before the check below, which gives up on a missing or
  // empty list.
  tutorialCheckList = offerLobbyTutorials ? OrderedCandidates() : CheckList{};
  if (!playTutorial) co_return;
  auto checking = CheckAndPlayTutorialAsync(false);
  co_await std::move(checking);
}

engine::Task<void> TutorialManager::CheckAndPlayTutorialAsync(bool isLevelUp) {
  // The manager can go away while this coroutine is suspended, so self is tested after the awaits
  // before members are used again.
  engine::Ref<TutorialManager> self(this);
  GameUtils::Log(std::string("튜토리얼 CheckAndPlayTutorialAsync() isLevelUp=") +
                 (isLevelUp ? "True" : "False"));
  // Giving up also takes the overlay down, so that a plain block left on screen does not keep the
  // player from touching the lobby.
  const auto giveUp = [] {
    GameUtils::Log(CheckFailedLine);
    HidePopUp(ForceTouchPopUp);
  };
  // A level-up call starts nothing: it takes down the overlay if it is in view and leaves before
  // the running flag is touched.
  if (isLevelUp) {
    GameUtils::Log(CheckFailedLine);
    if (UIPopUpManagerLink* popUps = SelectionPopUps(); popUps && popUps->CheckIsView(ForceTouchPopUp))
      popUps->Hide(ForceTouchPopUp);
    co_return;
  }
  // The second caller leaves the overlay alone, because the check under way may have put it up
  // while waiting for the server.
  if (isCheckRunning) {
    GameUtils::Log("CheckAndPlayTutorial Skipped : a check is under way");
    co_return;
  }
  isCheckRunning = true;
  // Clears the running flag on every way out, early returns and exceptions included. It is created
  // only after the flag is taken, so a skipped call cannot clear the flag of the check that holds
  // it. The reference is tested because the manager may be gone by then.
  struct Running {
    engine::Ref<TutorialManager> owner;
    ~Running() {
      if (owner) owner->isCheckRunning = false;
    }
  } running{self};
  if (!Core::Instance() || !MainMenu::Instance() || !tutorialCheckList || tutorialCheckList->empty()) {
    giveUp();
    co_return;
  }
  UserSecureDataManager* store = SelectionStore();
  if (!store) {
    giveUp();
    co_return;
  }
  auto reading = store->GetTutorialProgressAsync();
  const OrderedSet<std::string> progress = co_await std::move(reading);
  if (!self || !tutorialCheckList) co_return;
  const size_t before = tutorialCheckList->size();
  // The member list itself shrinks, so a finished or outdated tutorial is not looked at again
  // until InitAsync rebuilds the list.
  std::erase_if(*tutorialCheckList, [&](const auto& candidate) {
    return !candidate.second || IsFilteredOut(EnumToString(candidate.first), *candidate.second, progress,
                                              StaticSet::AppVersionCode);
  });
  if (tutorialCheckList->size() != before && tutorialCheckList->empty()) {
    giveUp();
    co_return;
  }
  TutorialSteps::Funnel(Flow::StartLoader_Complete_Tutorial_Step_Check_Fiter);
  if (currentPlayTutorialType != TutorialType::None) {
    GameUtils::Log("CheckAndPlayTutorial Failed : " + EnumToString(currentPlayTutorialType) +
                   " isn't TutorialType.None");
    giveUp();
    co_return;
  }
  // The lobby is fetched anew because it may have closed during the await above.
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby || !lobby->ui_Footer || !lobby->ui_Footer->IsEnableMainTab()) {
    GameUtils::Log("CheckAndPlayTutorial Failed : MainMenu.Instance.ui_Footer is False");
    giveUp();
    co_return;
  }
  if (OtherPopUpOpen()) {
    giveUp();
    co_return;
  }
  auto chapterRead = store->GetData_IntAsync(GetFirst::LocalDataFirst, "MaxClearedChapter", 1, false);
  const int32_t chapter = co_await std::move(chapterRead);
  auto stageRead = store->GetData_IntAsync(GetFirst::LocalDataFirst, "MaxClearedStage", 0, false);
  const int32_t stage = co_await std::move(stageRead);
  auto levelRead = store->GetData_IntAsync(GetFirst::LocalDataFirst, "UserLevel", 0, false);
  const int32_t level = co_await std::move(levelRead);
  if (!self || !tutorialCheckList) co_return;
  TutorialSteps::Funnel(Flow::StartLoader_Complete_Tutorial_Step_LoadData);

  // A copy: an answer may rebuild or shrink the list while the walk awaits it.
  const CheckList candidates = *tutorialCheckList;
  for (const auto& [type, row] : candidates) {
    RecordPtr<MSP_SystemOpen> open = row ? SystemOpenOf(*row, EnumToString(type)) : nullptr;
    if (!open || !IsDue(*open, chapter, stage, level)) continue;
    // The block goes up before the request so that the player cannot tap the lobby while the
    // server answers. OtherPopUpOpen tolerates the overlay on its own, so this does not stop the
    // start that follows.
    TutorialSteps::ShowPlainBlock();
    auto starting = Protocol_CheckAndPlayTutorial(type);
    co_await std::move(starting);
    if (!self) co_return;
    // The flag is a one-shot message from Protocol_CheckAndPlayTutorial that the server accepted
    // the start. It is consumed here and ends the walk, so one check starts at most one tutorial.
    // After a refusal or a failed call it is false, and the next due candidate is tried.
    if (isTutorialClear) {
      isTutorialClear = false;
      co_return;
    }
  }
}

// Asks the server to start one tutorial, takes over the progress and heroes it answers with, fills
// the team and then hands over to PlayTutorial. The result travels back through isTutorialClear,
// as the task itself returns nothing.
engine::Task<void> TutorialManager::Protocol_CheckAndPlayTutorial(TutorialType type) {
  engine::Ref<TutorialManager> self(this);
  // Checked again because a popup may have opened while the caller was awaiting its stored values.
  if (OtherPopUpOpen()) {
    HidePopUp(ForceTouchPopUp);
    co_return;
  }
  std::vector<int32_t> lineUp;
  // The team is read before the request, so it shows the slots as they were before heroes were
  // granted. When this read is skipped, lineUp stays empty and the filling below does not run.
  if (UserSecureDataManager* store = SelectionStore(); store && !store->GetFirstHeroFullSetData()) {
    auto reading = store->GetCurrentHeroTeamAsync();
    lineUp = co_await std::move(reading);
    if (!self) co_return;
  }
  REQ_General_PlayTutorial request = RequestBase::GetRequest<REQ_General_PlayTutorial>();
  request.tutorialKey = base::Text(EnumToString(type));
  auto sending =
      CallProtocolAsync<RES_General_PlayTutorial>(std::move(request), NetworkDefine::LoadingType::Semi);
  auto [code, answer] = co_await std::move(sending);
  if (!self) co_return;
  if (code != NetworkDefine::ResponseCode::Success || !answer) {
    HidePopUp(ForceTouchPopUp);
    isTutorialClear = false;
    co_return;
  }
  UserSecureDataManager* store = SelectionStore();
  // Progress is stored before the success test, so a refusing answer still updates it.
  if (store) store->SetTutorialProgress(answer->TutorialProgress);
  if (!answer->isSuccess) {
    HidePopUp(ForceTouchPopUp);
    co_return;
  }
  isTutorialClear = true;
  HeroDatas heroes;
  Core* core = Core::Instance();
  if (core && !answer->HeroDataset.empty()) {
    Core::HeroBytes bytes;
    for (const auto& [index, record] : answer->HeroDataset)
      if (record) bytes.insert_or_assign(index, *record);
    // The records must be loaded before the lookups below, which read the heroes back from
    // HeroesDataSet. A record that cannot be found there is left out of both the team and the
    // heroes handed to the tutorial.
    if (!core->InitHeroDataSet(bytes))
      GameUtils::Error("TutorialManager / the start answer's heroes do not read");
    // The answer's heroes in its order (the ones this start granted come first).
    std::vector<std::pair<int32_t, RecordPtr<MSP_HeroData>>> answered;
    for (const auto& [index, record] : answer->HeroDataset) {
      const auto held = core->HeroesDataSet().find(index);
      if (held != core->HeroesDataSet().end() && held->second) answered.emplace_back(index, held->second);
    }
    if (!lineUp.empty() && std::find(lineUp.begin(), lineUp.end(), -1) != lineUp.end()) {
      std::vector<std::pair<int32_t, RecordPtr<MSP_HeroData>>> granted;
      for (const auto& [index, hero] : answered)
        if (hero->Key.str() != PlacedByThePlayer) granted.emplace_back(core->GetHeroDataIndex(*hero), hero);
      const auto keyOf = [core](int32_t index) -> std::optional<std::string> {
        const auto held = core->HeroesDataSet().find(index);
        if (held == core->HeroesDataSet().end() || !held->second) return std::nullopt;
        return held->second->Key.str();
      };
      // The team is written and the auto-play view refreshed only if a slot really changed.
      if (FillEmptySlots(lineUp, granted, keyOf) && store) {
        store->SetCurrentHeroTeam(store->GetSelectedHeroTeam(), lineUp);
        if (MainMenu* lobby = MainMenu::Instance(); lobby && lobby->ui_AutoPlay)
          lobby->ui_AutoPlay->RefreshToAotoPlayActor();
      }
    }
    for (const auto& [index, hero] : answered) heroes.insert_or_assign(index, hero);
  }
  // The plain block comes down before the tutorial begins, since its steps show and fit the
  // overlay themselves.
  HidePopUp(ForceTouchPopUp);
  // Only the listed types are played from here. Another accepted type starts nothing, yet
  // isTutorialClear is already set, so the caller's walk still ends. The heroes map is local to
  // this coroutine, so the pointer is good only while PlayTutorial runs.
  switch (type) {
    case TutorialType::Tutorial_006:
    case TutorialType::Tutorial_007:
    case TutorialType::Tutorial_008:
    case TutorialType::Tutorial_004_v2:
    case TutorialType::Tutorial_005_v2:
    case TutorialType::Tutorial_001_v2:
    case TutorialType::Tutorial_002_v2:
    case TutorialType::Tutorial_003_v2:
    case TutorialType::Tutorial_005_v3:
      PlayTutorial(type, &heroes, nullptr);
      break;
    default:
      break;
  }
}

// Saves a line-up on the server first and in the local store only after success, so a failed call
// leaves the local team as it was. The team number is read once and used for both, so switching
// teams during the wait cannot send the line-up to another team.
engine::Task<void> TutorialManager::Protocol_SetHeroTeamData(std::vector<int32_t> equipIndex) {
  engine::Ref<TutorialManager> self(this);
  UserSecureDataManager* store = SelectionStore();
  if (!store) co_return;
  auto selecting = store->GetSelectedHeroTeamAsync();
  const int32_t team = co_await std::move(selecting);
  if (!self) co_return;
  REQ_OutGame_Hero_SetLineup request = RequestBase::GetRequest<REQ_OutGame_Hero_SetLineup>();
  request.teamIndex = team;
  request.equipIndex = equipIndex;
  auto sending =
      CallProtocolAsync<RES_OutGame_Hero_SetLineup>(std::move(request), NetworkDefine::LoadingType::Full);
  auto [code, answer] = co_await std::move(sending);
  if (!self || code != NetworkDefine::ResponseCode::Success) co_return;
  // The store is looked up again because the pointer from before the awaits may no longer hold.
  if ((store = SelectionStore())) store->SetCurrentHeroTeam(team, equipIndex);
  if (MainMenu* lobby = MainMenu::Instance(); lobby && lobby->ui_AutoPlay)
    lobby->ui_AutoPlay->RefreshToAotoPlayActor();
}

// ---- debug entries ----

void TutorialManager::Test_Tutorial(TutorialType type) { PlayTutorial(type, nullptr, nullptr); }

// Sends a start request for each of the enum values 1 to 8, without awaiting any of them. The
// filter and the due test are bypassed, as those belong to CheckAndPlayTutorialAsync.
void TutorialManager::Test_AddAllTutorialProgress() {
  for (int32_t type = 1; type <= 8; ++type)
    Protocol_CheckAndPlayTutorial(static_cast<TutorialType>(type)).Forget();
}

}  // namespace halvane
