#include <string>
#include <utility>

#include "core/hub/Core.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ChildParts.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/stage_start/StageEntryPopups.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "ui/stage_start/UI_PopUp_StageStart_SelectHero.h"

namespace halvane {

namespace {

void Extend(std::string_view name, engine::TemplateFactory part) {
  engine::TemplateRegistry::Global().Extend("PopUpPools/" + std::string(name), "ui_stage_start",
                                            std::move(part));
}

void WireCard(engine::GameObject& root) {
  auto* card = root.AddComponent<UI_PopUp_StageStart>();
  card->text_Chapter = ChildPart<engine::TextMeshText>(root, "Panel/Text_Chapter");
  for (const char* star : {"A", "B", "C"})
    card->image_Star.emplace_back(
        ChildPart<engine::Image>(root, std::string("Panel/Stars/Image_Star_") + star));
  // One mission text per star mission.
  for (int i = 0; i < 3; ++i)
    card->text_Star.emplace_back(
        ChildPart<engine::TextMeshText>(root, "Panel/Missions/Text_Star_" + std::to_string(i)));
  if (engine::GameObject* row = Child(root, "Panel/Panel_Monster"))
    card->monsterPrefabParnet = row->transform();
  if (engine::GameObject* row = Child(root, "Panel/Panel_Reward")) card->itemPrefabParnet = row->transform();
  card->button_StarInfo = Child(root, "Panel/Button_StarInfo");
  card->panel_StarInfo = Child(root, "Panel/Panel_StarInfo");
  card->obj_StartButton = ChildPart<engine::Button>(root, "Panel/Button_Start");
  if (engine::GameObject* unmask = Child(root, "Unmask")) card->unmaskTr = unmask->transform();
  WireButton(&root, "Panel/Button_Start", [card] { card->OnStartButtonClicked_(); });
  WireButton(&root, "Panel/Button_Energy", [card] { card->OnEnergyButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [card] { card->OnCloseButtonClicked(); });
  WireButton(&root, "Panel/Button_Property", [] {
    Core* core = Core::Instance();
    if (core && core->uiPopUpManager) core->uiPopUpManager->Show(UI_PopUp_StageStart_Property::Name);
  });
}

void WireLineUp(engine::GameObject& root) {
  auto* lineUp = root.AddComponent<UI_PopUp_StageStartPrepare>();
  lineUp->text_Chapter = ChildPart<engine::TextMeshText>(root, "Panel/Text_Chapter");
  lineUp->text_Energy = ChildPart<engine::TextMeshText>(root, "Panel/Button_Start/Text_Energy");
  lineUp->energy_text = ChildPart<engine::TextMeshText>(root, "Panel/Energy/Text_Energy");
  lineUp->Obj_EnergyTimer = Child(root, "Panel/Energy/Obj_EnergyTimer");
  lineUp->text_EnergyTimer = ChildPart<engine::TextMeshText>(root, "Panel/Energy/Obj_EnergyTimer/Text_Timer");
  lineUp->text_hero_power = ChildPart<engine::TextMeshText>(root, "Panel/Power/Text_HeroPower");
  lineUp->text_monster_power = ChildPart<engine::TextMeshText>(root, "Panel/Power/Text_MonsterPower");
  lineUp->obj_powerUp = Child(root, "Panel/Button_PowerUp");
  lineUp->obj_powerUpHighlight = Child(root, "Panel/Button_PowerUp_Highlight");
  lineUp->Btn_Sort_Grade = Child(root, "Panel/Btn_Sort_Grade");
  lineUp->Btn_Sort_Level = Child(root, "Panel/Btn_Sort_Level");
  for (int i = 0; i < InGamePrepare::SlotCount; ++i) {
    const std::string slot = "Panel/Slots/Slot_" + std::to_string(i);
    lineUp->obj_heroInfo_child.emplace_back(Child(root, slot + "/Info"));
    lineUp->text_heroLevel.emplace_back(ChildPart<engine::TextMeshText>(root, slot + "/Info/Text_Level"));
    lineUp->obj_heroLeader.emplace_back(Child(root, slot + "/Obj_Leader"));
    lineUp->obj_heroInfo_parent.emplace_back(Child(root, slot + "/Info"));
    const std::string enemy = "Panel/Enemies/Enemy_" + std::to_string(i);
    lineUp->obj_monsterInfo.emplace_back(Child(root, enemy + "/Info"));
    lineUp->text_monsterLevel.emplace_back(ChildPart<engine::TextMeshText>(root, enemy + "/Info/Text_Level"));
    // The touch areas over the team models: a tap picks the leader, a drag moves or swaps.
    for (auto [path, list] :
         {std::pair{slot, &lineUp->HeroDragHanderList}, std::pair{enemy, &lineUp->MonsterDragHanderList}}) {
      engine::GameObject* node = Child(root, path);
      if (!node) continue;
      auto* area = node->AddComponent<UI_PopUp_StageStartPrepare_HeroDragHandler>();
      area->index = i;
      area->isDummy = list == &lineUp->MonsterDragHanderList;
      list->emplace_back(area);
    }
  }
  lineUp->Lock_Energy = ChildPart<UI_Level_Lock>(root, "Panel/Energy/Lock_Energy");
  WireButton(&root, "Panel/Energy", [lineUp] { lineUp->OnHeartButtonClicked(); });
  lineUp->scroller = ChildPart<engine::RecyclingScroller>(root, "Panel/HeroList");
  if (lineUp->scroller) lineUp->scroller->SetDelegate(lineUp);
  lineUp->btn_StartButton = ChildPart<engine::Button>(root, "Panel/Button_Start");
  lineUp->x2speed_button = Child(root, "Panel/Button_X2Speed");
  lineUp->x2speed_enabled = Child(root, "Panel/Button_X2Speed/Enabled");
  lineUp->x2speed_disabled = Child(root, "Panel/Button_X2Speed/Disabled");
  lineUp->x2speed_text = ChildPart<engine::TextMeshText>(root, "Panel/Button_X2Speed/Text");
  WireButton(&root, "Panel/Button_Start", [lineUp] { lineUp->OnStartButtonClicked(); });
  WireButton(&root, "Panel/Button_X2Speed", [lineUp] { lineUp->OnX2SpeedButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [lineUp] { lineUp->OnCloseButtonClicked(); });
  WireButton(&root, "Panel/Button_Energy", [lineUp] { lineUp->OnEnergyButtonClicked(); });
  WireButton(&root, "Panel/Button_PowerUp", [lineUp] { lineUp->OnPowerUpButtonClicked(); });
  WireButton(&root, "Panel/Button_PowerUp_Highlight", [lineUp] { lineUp->OnPowerUpButtonClicked(); });
  WireButton(&root, "Panel/Btn_Sort_Grade", [lineUp] { lineUp->OnSortButtonClicked(0); });
  WireButton(&root, "Panel/Btn_Sort_Level", [lineUp] { lineUp->OnSortButtonClicked(1); });
}

void InstallEntryPopUps() {
  using Power = UI_PopUp_StageStartPrepare_PowerWarning;
  Extend(Power::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<Power>();
    popup->text_heroPower = ChildPart<engine::TextMeshText>(root, "Panel/Text_HeroPower");
    popup->text_enemyPower = ChildPart<engine::TextMeshText>(root, "Panel/Text_EnemyPower");
    WireButton(&root, "Panel/Button_Start", [popup] { popup->OnStartButtonClicked(); });
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
    WireButton(&root, "Panel/Button_LevelUp", [popup] { popup->OnLevelUpButtonClicked(); });
  });
  // Its back key closes it through its own operation, so the line-up's start takes presses again.
  BackKeyManager::RegisterOperation(std::string(Power::Name), "OnCloseButtonClicked", [](engine::GameObject& popup) {
    if (auto* warning = popup.GetComponent<Power>()) warning->OnCloseButtonClicked();
  });
  using Inventory = UI_PopUp_StageStart_InventoryWarning;
  Extend(Inventory::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<Inventory>();
    WireButton(&root, "Panel/Button_Sell", [popup] { popup->OnSellButtonClicked(); });
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
  });
  using MainHero = UI_PopUp_StageStart_MainHeroWarning;
  Extend(MainHero::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<MainHero>();
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
  });
  using X2 = UI_PopUp_StageStart_GetX2Speed;
  Extend(X2::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<X2>();
    popup->text = ChildPart<engine::TextMeshText>(root, "Panel/Text");
    WireButton(&root, "Panel/Button_Confirm", [popup] { popup->OnButtonClicked_Confirm(); });
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnButtonClicked_Close(); });
  });
}

}  // namespace

void InstallStageStartScreens() {
  InstallEntryPopUps();
  StageLineUpLink::registered = &StageLineUpHandOver::Instance();
  Extend(UI_PopUp_StageStartPrepare::Name, WireLineUp);
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_StageStartPrepare::Name), "OnCloseButtonClicked",
                                    [](engine::GameObject& popup) {
                                      if (auto* lineUp = popup.GetComponent<UI_PopUp_StageStartPrepare>())
                                        lineUp->OnCloseButtonClicked();
                                    });
  engine::TemplateRegistry::Global().Extend(
      std::string(InGamePrepare::TemplatePath), "ui_stage_start",
      [](engine::GameObject& root) { root.AddComponent<InGamePrepare>()->Wire(); });
  InstallHeroScreens();
  // After the hero screens: the temple card's editor openings go to the editors in front of them.
  InstallTeamEditors();
  // A hero detail closed over the line-up: the line-up's team preview and list show the heroes
  // as they are now.
  UI_PopUp_Heroes_HeroDescription::refreshLineUp = [] {
    Core* core = Core::Instance();
    UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
    auto* lineUp =
        popUps ? popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name) : nullptr;
    if (!lineUp) return;
    lineUp->heroDataList.clear();
    for (const auto& [index, hero] : core->HeroesDataSet())
      if (hero) lineUp->heroDataList.push_back(hero);
    lineUp->SetHeroListView(true);
    lineUp->UpdateLeader_Hero();
    if (InGamePrepare* preview = InGamePrepare::Instance()) {
      preview->RefreshHeroView();
      preview->SetHeroViewAsync().Forget();
    }
  };
  Extend(UI_PopUp_StageStart::Name, WireCard);
  Extend(UI_PopUp_StageStart_Property::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UI_PopUp_StageStart_Property>();
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
  });
  Extend(UI_PopUp_NextDifficultyNotice::Name, [](engine::GameObject& root) {
    auto* notice = root.AddComponent<UI_PopUp_NextDifficultyNotice>();
    notice->Text_DifficultyType = ChildPart<engine::TextMeshText>(root, "Panel/Text_DifficultyType");
    notice->Text_Description = notice->Text_DifficultyType;
    WireButton(&root, "Panel/Button_Close", [notice] { notice->OnCloseButtonClicked(); });
  });
}

}  // namespace halvane
