/*
 * Builds the hero team and camp popups from their templates and makes the temple card open them.
 * InstallTeamEditors registers a wiring function for each popup template and puts one link object
 * in front of the temple's hero screens link. When a popup is built, its wiring function adds the
 * script, fills its references by child path and ties buttons to its methods. Later the temple
 * calls OpenTeam or OpenCamp, which show the popup by that same name and hand it its data through
 * SetView.
 */
#include <string>
#include <utility>

#include "engine/Templates.h"
#include "hub/Core.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ChildParts.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/ingame/LinkChain.h"
#include "ui/ingame/TempleScreens.h"
#include "ui/stage_start/UI_PopUp_StageStart_SelectHero.h"

namespace halvane {

namespace {

using Team = UI_PopUp_StageStart_SelectHero;
using Camp = UI_PopUp_StageStart_SelectCamp;

// The key must end in the same Name that OpenTeam and OpenCamp pass to the popup manager. The name
// is copied into a string because a string_view cannot be appended to a literal with +.
void ExtendEditor(std::string_view name, engine::TemplateFactory part) {
  engine::TemplateRegistry::Global().Extend("PopUpPools/" + std::string(name), "ui_stage_start",
                                            std::move(part));
}

void WireTeamEditor(engine::GameObject& root) {
  auto* team = root.AddComponent<Team>();
  // Each pass appends one entry to each of the four lists, so an index means the same slot in all
  // of them. The click handlers capture i by value, since the loop variable has moved on by the
  // time a button is tapped.
  for (int32_t i = 0; i < Team::TeamSize; ++i) {
    const std::string slot = "Panel/Slots/Slot" + std::to_string(i);
    team->heroList.emplace_back(ChildPart<Item_Hero>(root, slot + "/Hero/Cell"));
    team->btn_HeroSet.emplace_back(Child(root, slot + "/Btn_Set"));
    team->btn_HeroChange.emplace_back(Child(root, slot + "/Btn_Change"));
    team->btn_HeroRelease.emplace_back(Child(root, slot + "/Btn_Release"));
    WireButton(&root, slot, [team, i] { team->OnHeroReleaseButtonOnOff(i); });
    WireButton(&root, slot + "/Btn_Set", [team, i] { team->OnHeroSetButtonClicked(i); });
    // Set and Change share one handler: filling an empty slot and replacing its hero take the same
    // path, told apart only by the slot index.
    WireButton(&root, slot + "/Btn_Change", [team, i] { team->OnHeroSetButtonClicked(i); });
    WireButton(&root, slot + "/Btn_Release", [team, i] { team->OnHeroReleaseButtonClicked(i); });
  }
  team->ScrollView = ChildPart<engine::RecyclingScroller>(root, "Panel/HeroList");
  // The script itself supplies the scroller's rows, so without a scroller in the template there is
  // nothing to connect.
  if (team->ScrollView) team->ScrollView->SetDelegate(team);
  team->text_count = ChildPart<engine::TextMeshText>(root, "Panel/Text_Count");
  team->text_inventoryEmpty = Child(root, "Panel/Text_Empty");
  team->Btn_Sort_Grade = Child(root, "Panel/Btn_Sort_Grade");
  team->Btn_Sort_Level = Child(root, "Panel/Btn_Sort_Level");
  team->obj_SelectHero = Child(root, "Panel/SelectHero");
  team->obj_Highlight = Child(root, "Panel/Highlight");
  team->obj_SelectHeroPanel = Child(root, "Panel/SelectHeroPanel");
  // The script is added here, at wiring time, and only when the template has the panel.
  if (team->obj_SelectHeroPanel) team->obj_SelectHeroPanel->AddComponent<FlagScript>();
  team->obj_SelectHeroItem = ChildPart<Item_Hero>(root, "Panel/SelectHeroPanel/Item/Cell");
  team->btn_Select = Child(root, "Panel/SelectHeroPanel/Btn_Select");
  team->btn_Release = Child(root, "Panel/SelectHeroPanel/Btn_Release");
  WireButton(&root, "Panel/SelectHeroPanel/Btn_Select", [team] { team->SelectHeroItem(); });
  WireButton(&root, "Panel/SelectHeroPanel/Btn_Release", [team] { team->ReleaseHeroItem(); });
  WireButton(&root, "Panel/SelectHeroPanel/Btn_Info", [team] { team->OnInfoButtonClicked(); });
  // The button on show names the order now: a tap turns to the other one.
  WireButton(&root, "Panel/Btn_Sort_Grade", [team] { team->OnSortButtonClicked(1); });
  WireButton(&root, "Panel/Btn_Sort_Level", [team] { team->OnSortButtonClicked(0); });
  WireButton(&root, "Panel/Button_Auto", [team] { team->OnAutoSelectButtonClicked(); });
  WireButton(&root, "Panel/Button_Camp", [team] { team->SetHeroCampButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [team] { team->OnCloseButtonClicked(); });
}

void WireCampEditor(engine::GameObject& root) {
  auto* camp = root.AddComponent<Camp>();
  // Looked up and tested first because transform() needs a real object; a missing child leaves
  // slotParents as it was.
  if (engine::GameObject* slots = Child(root, "Panel/Slots")) camp->slotParents = slots->transform();
  if (engine::GameObject* heroes = Child(root, "Panel/Heroes")) camp->heroParents = heroes->transform();
  WireButton(&root, "Panel/Button_Undo", [camp] { camp->OnUndoButtonClicked(); });
  WireButton(&root, "Panel/Button_Save", [camp] { camp->OnSaveButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [camp] { camp->OnCloseButtonClicked(); });
}

// The temple card's team and camp buttons open the editors; its hero cells stay with the hero
// screens' link behind this one.
class TempleTeamEditors final : public ChainedLink<TempleHeroScreensLink> {
 public:
  void ShowTeam(engine::GameObject& panel, const std::vector<RecordPtr<MSP_HeroData>>& slots) override {
    // Passed on unchanged to the link behind; with no link behind, the call does nothing.
    if (inner) inner->ShowTeam(panel, slots);
  }
  void ShowHero(engine::GameObject& cell, const RecordPtr<MSP_HeroData>& hero) override {
    if (inner) inner->ShowHero(cell, hero);
  }
  void ShowRewardHero(engine::GameObject& cell, const RecordPtr<MSP_HeroData>& hero,
                      std::function<void()> onClick) override {
    if (inner) inner->ShowRewardHero(cell, hero, std::move(onClick));
  }
  // Answered here and not passed to inner. If the hub, the popup manager or the popup is absent,
  // nothing opens.
  void OpenCamp(const std::vector<RecordPtr<MSP_HeroData>>& heroes) override {
    Core* core = Core::Instance();
    UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
    if (auto* camp = popUps ? popUps->ShowAndGet<Camp>(Camp::Name, true) : nullptr) camp->SetView(heroes);
  }
  void OpenTeam(std::function<void()> onDone) override {
    Core* core = Core::Instance();
    UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
    // onDone is moved into the popup, which owns it from then on. If the popup cannot be shown,
    // the callback is dropped without being called.
    if (auto* team = popUps ? popUps->ShowAndGet<Team>(Team::Name, true) : nullptr) team->SetView(std::move(onDone));
  }
};

}  // namespace

void InstallTeamEditors() {
  ExtendEditor(Team::Name, WireTeamEditor);
  ExtendEditor(Camp::Name, WireCampEditor);
  // Camp slots are a template of their own, and need only their script added, with no child wiring
  // here.
  ExtendEditor(Item_CampSlot::TemplateName, [](engine::GameObject& root) { root.AddComponent<Item_CampSlot>(); });
  // Static because the link slot receives it by reference and goes on using it after this function
  // returns.
  static TempleTeamEditors temple;
  WrapLinkSlot(TempleHeroScreensLink::registered, temple);
}

}  // namespace halvane
