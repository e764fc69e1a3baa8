#include "ui/lobby/MainMenu.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "hub/OutGameScreensLink.h"
#include "hub/ShopLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/SequentialProgressBar.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/lobby/MainMenuStageRun.h"
#include "ui/lobby/MainMenu_UI_AutoPlay.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_ActorsViewr.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/lobby/MainMenu_UI_InventoryButton.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "ui/lobby/MainMenu_UI_Top.h"

namespace halvane {

namespace {

// Answers nullptr when no root has the name. A root already being destroyed is passed over, so a
// lobby on its way out is not handed to a caller.
engine::GameObject* FindRoot(std::string_view name) {
  // The lobby is inactive while a stage runs: inactive roots count too.
  for (engine::GameObject* root : engine::GameObject::AllRoots())
    if (root && !root->IsDestroying() && root->name() == name) return root;
  return nullptr;
}

// Tolerates a null component, so callers can pass the result of Ref::Get() or a link's Instance()
// without testing it.
void SetActive(engine::Component* component, bool active) {
  if (component && component->gameObject()) component->gameObject()->SetActive(active);
}

// Silent until the core and its sound manager exist, so the lobby can come up without them.
void PlayLobbyMusic() {
  Core* core = Core::Instance();
  if (core && core->gameSoundManager) core->gameSoundManager->Play_BGM(GameSoundManager::BGM::OutGameBGM);
}

}  // namespace

// ---- the controller ----

MainMenu::MainMenu() : maxActionCount(37), initLogger("MainMenu / InitializeInGame()", true, true) {}

// Awake normally fills the cache; the search by name serves calls that come before it. A failed
// search is not remembered, so the next call looks again.
MainMenu* MainMenu::Instance() {
  if (!instance_) {
    if (engine::GameObject* object = FindRoot(ObjectName)) {
      instance_ = object->GetComponent<MainMenu>();
      if (!instance_) GameUtils::Log("MainMenu Instance Null");
    }
  }
  return instance_.Get();
}

// Publishes the lobby twice: instance_ for code that knows MainMenu, and the MainMenuLink slot for
// code that knows just the interface.
void MainMenu::Awake() {
  instance_ = this;
  MainMenuLink::SetInstance(this);
}

// Each slot is emptied only while it still holds this lobby; otherwise a late destruction would
// wipe out a newer lobby that has already registered itself.
void MainMenu::OnDestroy() {
  if (instance_.Get() == this) instance_ = nullptr;
  if (MainMenuLink::Instance() == this) MainMenuLink::SetInstance(nullptr);
}

// The boot's first step, which leaves the lobby hidden: it draws the chapter background, sets up
// the footer and side menu and starts the music. Nothing here activates the object again.
engine::Task<void> MainMenu::InitializeAsync() {
  if (AppEventLink* events = AppEventLink::Instance())
    events->LogEvent_UserFlow_Beginning(AppEventLink::UserFlowBeginningType::MainMenu_Start);
  if (gameObject()) gameObject()->SetActive(false);
  // The lobby can be destroyed while the task waits. This reference turns empty then, so it must
  // be tested after a wait before any member is touched.
  engine::Ref<MainMenu> self(this);
  if (MainMenu_UI_Chapter* chapters = ui_Chapter.Get()) {
    auto building = chapters->InitializeViewBGOnlyAsync();
    co_await std::move(building);
    if (!self) co_return;
  }
  if (MainMenu_UI_Footer* footer = ui_Footer.Get()) footer->Init();
  // The side menu starts collapsed; laid out now, so a red dot set before the first frame sticks.
  if (MainMenu_UI_Right* right = ui_Right.Get()) right->Layout();
  PlayLobbyMusic();
  co_return;
}

engine::Task<void> MainMenu::DelayedUpdateViewAsync_Chapter() {
  GameUtils::Log("MainMenu / DelayedUpdateViewAsync()");
  // Started without being awaited, so the instant-ad icon does not hold up the chapter's drawing.
  InstanceAdsReward_Init().Forget();
  if (MainMenu_UI_Top* top = ui_Top.Get()) top->UpdateViewAsync();
  // The touch block raised here outlasts this method: DelayedUpdateViewAsync_AutoPlayTutorial
  // lowers it once the tutorial has been decided. The two halves therefore belong together, in
  // this order.
  if (LobbyTutorial().TutorialStartLoaderTouchBlockFlag())
    if (ShopProtocolLink* client = ShopProtocolLink::Instance())
      client->SetForceSemiTouchBlockedLoading(true);
  if (MainMenu_UI_Chapter* chapters = ui_Chapter.Get()) {
    auto drawing = chapters->UpdateViewAsync(true);
    co_await std::move(drawing);
  }
}

// Second half of the opening: the idle-hunting panel, then the greeting, then the tutorial's
// decision, then the notices. The order matters, because the greeting's answer steers what
// follows.
engine::Task<void> MainMenu::DelayedUpdateViewAsync_AutoPlayTutorial() {
  engine::Ref<MainMenu> self(this);
  CheckGrowthHighlight();
  if (MainMenu_UI_InventoryButton* inventory = ui_Inventory.Get()) inventory->SetWarningObjAsync().Forget();
  if (MainMenu_UI_AutoPlay* autoPlay = ui_AutoPlay.Get()) {
    // Init comes before the two refreshes, which draw into what it prepares; the viewer exists
    // only on some panels, hence its own test.
    autoPlay->Init();
    autoPlay->UpdateView();
    autoPlay->RefreshToAotoPlayActor();
    if (MainMenu_UI_AutoPlay_ActorsViewr* viewer = autoPlay->autoPlayActorsViewr()) {
      viewer->SetCustomAmbientLight(true);
      viewer->Set3DViewActive(true);
    }
  }
  // Asked again because the boot can call this half on its own, through MainMenuBoot.
  TutorialCheckLink& tutorial = LobbyTutorial();
  if (tutorial.TutorialStartLoaderTouchBlockFlag())
    if (ShopProtocolLink* client = ShopProtocolLink::Instance())
      client->SetForceSemiTouchBlockedLoading(true);
  // True when an offer or the event reward was shown. In that case InitAsync receives false and
  // CheckGMMessage is skipped, so popups do not pile up; the survey check runs either way.
  auto offering = CheckAvailableEvent_OnStartUp();
  const bool showEvent = co_await std::move(offering);
  if (!self) co_return;
  // The due tutorial plays only when nothing greeted the player.
  auto deciding = LobbyTutorial().InitAsync(!showEvent);
  co_await std::move(deciding);
  if (!self) co_return;
  // The director is fetched afresh, since a wait lies between this and the earlier question. The
  // flag is cleared along with the block, so a later opening does not find it still set.
  if (LobbyTutorial().TutorialStartLoaderTouchBlockFlag()) {
    LobbyTutorial().ClearTutorialStartLoaderTouchBlockFlag();
    if (ShopProtocolLink* client = ShopProtocolLink::Instance())
      client->SetForceSemiTouchBlockedLoading(false);
  }
  GetAutoDissolutionOnOff().Forget();
  BattlePass_SetViewAsync();
  if (!showEvent) CheckGMMessage();
  CheckSurveyPopup();
  if (MainMenu_UI_Right* right = ui_Right.Get()) right->UpdateView();
  // Set last, because IsOpeningDone promises that the greetings have run to their end. A lobby
  // destroyed during a wait above never gets here.
  openingDone_ = true;
}

// Runs both halves in sequence; the second starts only after the chapter is drawn and the lobby is
// found still alive.
engine::Task<void> MainMenu::DelayedUpdateViewAsync() {
  engine::Ref<MainMenu> self(this);
  auto chapter = DelayedUpdateViewAsync_Chapter();
  co_await std::move(chapter);
  if (!self) co_return;
  auto rest = DelayedUpdateViewAsync_AutoPlayTutorial();
  co_await std::move(rest);
}

void MainMenu::CheckGrowthHighlight() {
  if (MainMenu_UI_Footer* footer = ui_Footer.Get()) footer->CheckGrowthHighlight();
  if (MainMenu_UI_Right* right = ui_Right.Get()) right->CheckGrowthHighlight();
}

void MainMenu::Footer_OnWorldButtonClicked() {
  if (MainMenu_UI_Footer* footer = ui_Footer.Get()) footer->OnWorldButtonClicked();
}

void MainMenu::Footer_OnMainButtonClicked() {
  if (MainMenu_UI_Footer* footer = ui_Footer.Get()) footer->OnMainButtonClicked();
}

void MainMenu::Footer_JustShowHeroTab() {
  if (MainMenu_UI_Footer* footer = ui_Footer.Get()) footer->JustShowHeroTab();
}

void MainMenu::SideMenu_SetRedDot(std::string_view menu, bool on) {
  if (MainMenu_UI_Right* right = ui_Right.Get()) right->SetRedDot(menu, on);
}

// The loading canvas sits beneath the lobby's object but has its own switch. Were it left on, it
// would reappear over the lobby when ShowMainMenu activates the object again.
void MainMenu::TurnOffCanvas() {
  if (gameObject()) gameObject()->SetActive(false);
  SetActive(sequentialProgressBar.Get(), false);
  if (engine::Transform* canvas = canvasTr.Get()) canvas->gameObject()->SetActive(false);
}

// ---- back from a stage ----

engine::Task<void> MainMenu::ShowMainMenu(bool isLevelUp) {
  GameUtils::Log("MainMenu / ShowMainMenu()");
  engine::Ref<MainMenu> self(this);
  // The stage's world and HUD go away before the lobby is activated, so the two are not shown
  // together. The HUD is cleared while still active.
  SetActive(InGameLink::Instance(), false);
  if (OutGameLink* hud = OutGameLink::Instance()) {
    hud->Clear();
    SetActive(hud, false);
  }
  if (gameObject()) gameObject()->SetActive(true);
  if (Core* core = Core::Instance()) core->InitializeToMainMenu();
  CheckGrowthHighlight();
  PlayLobbyMusic();
  if (DragThresholdController* drag = DragThresholdController::Instance()) drag->SetDragThreshold_ForUI();
  if (Core* core = Core::Instance()) core->CheckShowShopNotice_EndOfIngame();
  if (MainMenu_UI_Top* top = ui_Top.Get()) top->UpdateViewAsync();
  BattlePass_SetViewAsync();
  if (MainMenu_UI_Chapter* chapters = ui_Chapter.Get()) {
    auto drawing = chapters->UpdateViewAsync(true);
    co_await std::move(drawing);
    if (!self) co_return;
  }
  // How long this waits depends on the link: a registered one is awaited to its end, while the
  // forward to the tutorial director returns at once, so the side menu may refresh while a
  // tutorial plays.
  auto tutorial = LobbyTutorialLink::Current().CheckAndPlayTutorialAsync(isLevelUp);
  co_await std::move(tutorial);
  if (!self) co_return;
  if (MainMenu_UI_Right* right = ui_Right.Get()) right->UpdateView();
}

// Shows the lobby first, with isLevelUp true, then the reward list on top. If the lobby is
// destroyed during the wait, neither the list nor OnComplete follows.
engine::Task<void> MainMenu::ShowMainMenu_And_ShowLevelUpPopup(
    int32_t before, int32_t after, const std::vector<std::pair<std::string, double>>& data,
    std::function<void()> OnComplete) {
  GameUtils::Log("ShowMainMenu_And_ShowLevelUpPopup()");
  // The rewards are copied before the first wait: the caller's list need not outlive it.
  std::vector<std::pair<std::string, double>> rewards = data;
  engine::Ref<MainMenu> self(this);
  auto showing = ShowMainMenu(true);
  co_await std::move(showing);
  if (!self) co_return;
  GameUtils::Log("ShowMainMenu_And_ShowLevelUpPopup() / UI_PopUp_Levelup_Reward()");
  ShowLevelUpList(before, after, rewards, std::move(OnComplete));
}

// Tries three ways in turn: the common item dialog on the popup, a LevelUpRewardPopupLink on it,
// and finally the general reward screen. The first two hand OnComplete over to run on hiding; the
// last runs it immediately.
void MainMenu::ShowLevelUpList(int32_t before, int32_t after,
                               const std::vector<std::pair<std::string, double>>& data,
                               std::function<void()> OnComplete) {
  std::vector<MSP_ItemData> items;
  items.reserve(data.size());
  // Order and duplicates are kept: the pair ("A", 3.0) becomes an item with Key "A", Count 3 and
  // Schema "Item_ETC". An empty list still opens the popup.
  for (const auto& [key, amount] : data) {
    MSP_ItemData item;
    item.Key = base::Text(key);
    item.Count = amount;
    item.Schema = base::Text("Item_ETC");
    items.push_back(std::move(item));
  }
  // Without a core or popup manager, shown stays null and the code drops through to the general
  // reward screen.
  Core* core = Core::Instance();
  engine::GameObject* shown = nullptr;
  if (core && core->uiPopUpManager)
    shown = core->uiPopUpManager->ShowObject(LevelUpRewardPopupLink::PopupName, true);
  if (auto* dialog = shown ? shown->GetComponent<UI_PopUp_Common_GetItems>() : nullptr) {
    dialog->SetData(before, after, items);
    // (After SetData, which clears the dialog's action.)
    dialog->hideAction = std::move(OnComplete);
    if (core && core->outGameScreens)
      core->outGameScreens->BringPopupToFront(LevelUpRewardPopupLink::PopupName);
    return;
  }
  LevelUpRewardPopupLink* list = shown ? shown->GetComponent<LevelUpRewardPopupLink>() : nullptr;
  if (!list) {
    // Without the dialog the player still gets the list through the common reward screen, and
    // the return goes on at once instead of waiting for a close that cannot come.
    GameUtils::Log(
        "ShowMainMenu_And_ShowLevelUpPopup() / no UI_PopUp_Levelup_Reward: the list is shown as items");
    if (core && core->outGameScreens) core->outGameScreens->ShowGetItems(items);
    // Tested because calling an empty std::function throws.
    if (OnComplete) OnComplete();
    return;
  }
  // Same order as for the dialog above: data first, hide action second.
  list->SetData(before, after, items);
  list->SetHideAction(std::move(OnComplete));
  if (core && core->outGameScreens)
    core->outGameScreens->BringPopupToFront(LevelUpRewardPopupLink::PopupName);
}

// ---- the boot's side ----

MainMenu* MainMenuBoot::Lobby() const {
  // Looked up on each call rather than stored. When it finds none, the forwarding tasks below
  // finish at once and the boot goes on.
  return gameObject() ? gameObject()->GetComponent<MainMenu>() : nullptr;
}

engine::Task<void> MainMenuBoot::InitializeAsync() {
  if (MainMenu* lobby = Lobby()) {
    auto task = lobby->InitializeAsync();
    co_await std::move(task);
  }
}
engine::Task<void> MainMenuBoot::DelayedUpdateViewAsync_Chapter() {
  if (MainMenu* lobby = Lobby()) {
    auto task = lobby->DelayedUpdateViewAsync_Chapter();
    co_await std::move(task);
  }
}
engine::Task<void> MainMenuBoot::DelayedUpdateViewAsync_AutoPlayTutorial() {
  if (MainMenu* lobby = Lobby()) {
    auto task = lobby->DelayedUpdateViewAsync_AutoPlayTutorial();
    co_await std::move(task);
  }
}
engine::Task<void> MainMenuBoot::DelayedUpdateViewAsync() {
  if (MainMenu* lobby = Lobby()) {
    auto task = lobby->DelayedUpdateViewAsync();
    co_await std::move(task);
  }
}

// ---- the template ----

void InstallLobby() {
  // A stage run in this process drives the lobby through its link.
  if (!StageRunLinks::lobby) StageRunLinks::lobby = &MainMenuStageRun::Link();
  // The function registered here runs whenever the template is instantiated, not now.
  engine::TemplateRegistry::Global().Register(
      std::string(MainMenu::TemplatePath), [](engine::GameObject& root) {
        engine::GameObject* view = engine::Instantiate(MainMenu::ViewTemplatePath, root.transform());
        // A lobby without its screen is no lobby: the boot's load of it fails, naming the screen.
        if (!view)
          throw std::runtime_error("the lobby's screen \"" + std::string(MainMenu::ViewTemplatePath) +
                                   "\" does not build");
        MainMenu* lobby = root.AddComponent<MainMenu>();
        // Must share the object with MainMenu, since MainMenuBoot::Lobby searches its own object.
        root.AddComponent<MainMenuBoot>();
        engine::Transform* canvas = view->transform();
        lobby->mainMenuCanvasScaler = view->GetComponent<engine::CanvasScaler>();
        lobby->safeArea = canvas->Find("SafeArea");
        // Paths are relative to the view's root. A node that is missing or renamed leaves its
        // field empty without an error, and the lobby then skips that view's work.
        if (engine::Transform* top = canvas->Find("SafeArea/ui_Top"))
          lobby->ui_Top = top->GetComponent<MainMenu_UI_Top>();
        if (engine::Transform* chapters = canvas->Find("SafeArea/ui_Chapter"))
          lobby->ui_Chapter = chapters->GetComponent<MainMenu_UI_Chapter>();
        WireLobbyFooterAndMenus(*lobby, *canvas);
        // The start button enters the stage after the furthest cleared one (the carousel's quick
        // start); without a carousel, the stage stored for the Normal stage, through its stage card.
        if (engine::Transform* start = canvas->Find("SafeArea/Button_Start"))
          if (auto* button = start->GetComponent<engine::Button>()) {
            // The handler holds a reference instead of the raw pointer, so a click arriving after
            // the lobby is gone does nothing.
            engine::Ref<MainMenu> self(lobby);
            button->onClick.Subscribe([self] {
              MainMenu* menu = self.Get();
              if (!menu) return;
              if (MainMenu_UI_Chapter* chapters = menu->ui_Chapter.Get())
                chapters->OnStartButtonClicked().Forget();
              else
                menu->OnStartButtonClicked_StoredStage();
            });
          }
        if (engine::Transform* loading = canvas->Find("LoadingCanvas")) {
          lobby->canvasTr = loading;
          if (engine::Transform* bar = loading->Find("SequentialProgressBar"))
            lobby->sequentialProgressBar = bar->GetComponent<SequentialProgressBarLink>();
          // Shown only while the in-game world is built.
          loading->gameObject()->SetActive(false);
        }
        WireLobbyAutoPlay(*lobby, *canvas);
      });
  InstallLobbyAutoPlayManager();
}

// Takes back only the lobby's template; StageRunLinks::lobby stays set, which a later InstallLobby
// allows for by testing it first.
void UninstallLobby() { engine::TemplateRegistry::Global().Unregister(MainMenu::TemplatePath); }

// ---- the lobby's links ----

StageStartCardStandIn& StageStartCardStandIn::Instance() {
  // Created on first use and shared from then on, so recorded calls add up across callers.
  static StageStartCardStandIn standIn;
  return standIn;
}

// Records the call, for example "SetViewAsync(2, 5)", and keeps onStart for Start() to run later.
// A second call replaces a completion that was not started.
engine::Task<void> StageStartCardStandIn::SetViewAsync(int32_t chapter, int32_t stage,
                                                       std::function<void()> onStart) {
  Record("SetViewAsync(" + std::to_string(chapter) + ", " + std::to_string(stage) + ")");
  completion = std::move(onStart);
  co_return;
}

// Plays the player's press on the card. Answers false when nothing is waiting, so a second call
// without a new SetViewAsync has no effect.
bool StageStartCardStandIn::Start() {
  if (!completion) return false;
  // Taken out and cleared before it runs: the completion may open the card again, and clearing
  // afterwards would erase the new one.
  std::function<void()> run = std::move(completion);
  completion = nullptr;
  run();
  return true;
}

namespace {
// The tutorial director's own check, which starts the due tutorial without being awaited.
class TutorialCheckForward final : public LobbyTutorialLink {
 public:
  engine::Task<void> CheckAndPlayTutorialAsync(bool isLevelUp) override {
    if (TutorialCheckLink* director = TutorialCheckLink::Instance())
      director->CheckAndPlayTutorialAsync(isLevelUp);
    co_return;
  }
};
}  // namespace

LobbyTutorialLink& LobbyTutorialLink::Current() {
  static TutorialCheckForward forward;
  if (registered) return *registered;
  return TutorialCheckLink::Instance() ? static_cast<LobbyTutorialLink&>(forward)
                                       : static_cast<LobbyTutorialLink&>(LobbyTutorialStandIn::Instance());
}

LobbyTutorialStandIn& LobbyTutorialStandIn::Instance() {
  static LobbyTutorialStandIn standIn;
  return standIn;
}

engine::Task<void> LobbyTutorialStandIn::CheckAndPlayTutorialAsync(bool isLevelUp) {
  Record(std::string("CheckAndPlayTutorialAsync(") + (isLevelUp ? "True" : "False") + ")");
  co_return;
}

}  // namespace halvane
