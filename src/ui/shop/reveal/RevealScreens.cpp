/*
 * Attaches the reveal components to the objects of their popup templates and connects the buttons
 * to their handlers. InstallRevealScreens registers one wiring function per template; when the
 * registry runs one on a root, it adds the component, looks up the child objects by path and
 * stores them in the component's fields. The reveal card is wired by one shared function, because
 * it occurs both as a pooled template and as fixed children of the equipment reveal. The paths
 * must match the hierarchy of the templates, since a part is found by nothing else.
 */
#include "ui/shop/reveal/RevealScreens.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Button.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ChildParts.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Card.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Costume.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Equipment.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_NewCostume.h"

namespace halvane {

namespace {

// Handed to the registry with each wiring registered here; the globe's registration passes the
// same text.
constexpr const char* WiringKey = "ui_shop_reveal";

// A card's parts, wherever the card sits: the pooled template's root or a fixed child.
UI_Popup_RandomBox_Card* WireCard(engine::GameObject& root) {
  // An existing component is reused, so wiring a root that already carries a card refreshes its
  // fields instead of adding a second card to the same object.
  auto* card = root.GetComponent<UI_Popup_RandomBox_Card>();
  if (!card) card = root.AddComponent<UI_Popup_RandomBox_Card>();
  card->backView_Panel = Child(root, "BackView");
  card->frontView_Panel = Child(root, "FrontView");
  card->costume_backCardImage = ChildPart<engine::Image>(root, "BackView/Img_Back_Costume");
  card->equip_backCardImage = ChildPart<engine::Image>(root, "BackView/Img_Back_Equip");
  card->costume_frontCardImage = ChildPart<engine::Image>(root, "FrontView/Img_Front_Costume");
  card->equip_frontCardImage = ChildPart<engine::Image>(root, "FrontView/Img_Front_Equip");
  card->costumeView = Child(root, "FrontView/CostumeView");
  card->costume_frontItemImage = ChildPart<engine::Image>(root, "FrontView/CostumeView/Img_Item");
  card->equipView = Child(root, "FrontView/EquipView");
  card->equip_frontItemGradeImage = ChildPart<engine::Image>(root, "FrontView/EquipView/Img_Grade");
  card->equip_frontItemImage = ChildPart<engine::Image>(root, "FrontView/EquipView/Img_Item");
  card->card_loop_ShineEffect = Child(root, "FrontView/Fx_Shine");
  return card;
}

void WireEquipmentReveal(engine::GameObject& root) {
  auto* reveal = root.AddComponent<UI_Popup_RandomBox_Equipment>();
  reveal->panel_Interaction = Child(root, "Panel_Interaction");
  reveal->box = Child(root, "Panel_Interaction/Button_Box/Img_Box");
  // The animator is read from the box object, so the box has to be looked up first. Without a box
  // the animator field stays unset.
  if (engine::GameObject* box = reveal->box.Get())
    reveal->boxAnimator = box->GetComponent<engine::Animator>();
  reveal->touchText = ChildPart<engine::TextMeshText>(root, "Panel_Interaction/Text_Touch");
  reveal->panel_Card = Child(root, "Panel_Card");
  reveal->panel_Card_Eleven = Child(root, "Panel_Card/Panel_Card_Eleven");
  if (engine::GameObject* one = Child(root, "Panel_Card/Card_One")) reveal->oneCard = WireCard(*one);
  // The child's number is also its slot, so Card_3 lands in elevenCard[3]. A missing child leaves
  // its own slot untouched and does not shift the others.
  for (size_t i = 0; i < UI_Popup_RandomBox_Equipment::ElevenCount; ++i)
    if (engine::GameObject* card = Child(root, "Panel_Card/Panel_Card_Eleven/Card_" + std::to_string(i)))
      reveal->elevenCard[i] = WireCard(*card);
  reveal->skipButton = Child(root, "Button_Skip");
  reveal->resultEffect = Child(root, "Panel_Card/ResultEffect");
  WireButton(&root, "Panel_Interaction/Button_Box", [reveal] { reveal->OnClicked_Box(); });
  WireButton(&root, "Button_Skip", [reveal] { reveal->OnClicked_Skip(); });
  // A touch on the single card turns it, as the skip button would.
  WireButton(&root, "Panel_Card/Card_One", [reveal] { reveal->OnClicked_Skip(); });
}

// Builds the new-hero showcase. The hero and skill panels are stored as transforms rather than
// images, while the four skill cells get components of their own.
void WireShowcase(engine::GameObject& root) {
  auto* showcase = root.AddComponent<UI_Popup_RandomBox_NewCostume>();
  showcase->gradeText = ChildPart<engine::TextMeshText>(root, "Panel/Text_Grade");
  showcase->characteNameText = ChildPart<engine::TextMeshText>(root, "Panel/Text_Name");
  if (engine::GameObject* hero = Child(root, "Panel/Hero")) showcase->image_Hero_Scale = hero->transform();
  showcase->characterImage = ChildPart<engine::Image>(root, "Panel/Hero/Img_Hero");
  showcase->characterElementalImage = ChildPart<engine::Image>(root, "Panel/Icons/Img_Element");
  showcase->characterAttackType = ChildPart<engine::Image>(root, "Panel/Icons/Img_AttackType");
  showcase->characterClassImage = ChildPart<engine::Image>(root, "Panel/Icons/Img_Class");
  showcase->Jewel = ChildPart<engine::Image>(root, "Panel/Img_Jewel");
  if (engine::GameObject* skills = Child(root, "Panel/Skills"))
    showcase->image_Skill_Scale = skills->transform();
  for (int i = 0; i < 4; ++i) {
    const std::string path = "Panel/Skills/Skill_" + std::to_string(i);
    engine::GameObject* holder = Child(root, path);
    // The cell's parts are looked up relative to its holder, so all four cells share the same
    // short paths. A missing holder gives a null cell, which is still stored so that the slot
    // numbers stay aligned.
    Item_Skill* cell = holder ? holder->AddComponent<Item_Skill>() : nullptr;
    if (cell) {
      cell->image_skillIcon = ChildPart<engine::Image>(*holder, "Img_Icon");
      cell->obj_skillSelect = Child(*holder, "Obj_Select");
      cell->obj_skillLock = Child(*holder, "Obj_Lock");
      cell->obj_skillNew = Child(*holder, "Obj_New");
      cell->fx_skillNew = Child(*holder, "Fx_New");
      cell->obj_skillLevel = Child(*holder, "Panel_Level");
    }
    showcase->skillInfo[static_cast<size_t>(i)] = cell;
    // The index is captured by value, so each button reports its own skill: Skill_2 calls
    // OnSkillButtonClicked(2).
    WireButton(&root, path, [showcase, i] { showcase->OnSkillButtonClicked(i); });
  }
  WireButton(&root, "Panel/Button_Close", [showcase] { showcase->OnCloseButtonClicked(); });
}

// The close button and the Dim object lead to the same handler, so both ways of leaving the skill
// popup behave alike.
void WireHeroSkill(engine::GameObject& root) {
  auto* popup = root.AddComponent<UI_Popup_RandomBox_NewCostume_HeroSkill>();
  popup->titleText = ChildPart<engine::TextMeshText>(root, "Panel/Text_Title");
  popup->typeText = ChildPart<engine::TextMeshText>(root, "Panel/Text_Type");
  popup->descriptionText = ChildPart<engine::TextMeshText>(root, "Panel/Text_Description");
  WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
  WireButton(&root, "Dim", [popup] { popup->OnCloseButtonClicked(); });
}

}  // namespace

// Has to run before the popups are built from these templates, as the wiring is what gives their
// roots the reveal components. The template path is the pool folder followed by the name constant
// of the popup's class, so renaming the constant also changes which template is extended.
void InstallRevealScreens() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  // A touch on a dealt card lying face down turns it, as a player expects of the card in hand; the
  // reveal's skip button still turns all at once.
  templates.Extend("PopUpPools/" + std::string(UI_Popup_RandomBox_Card::TemplateName), WiringKey,
                   [](engine::GameObject& root) {
                     UI_Popup_RandomBox_Card* card = WireCard(root);
                     WireButton(&root, "", [card] {
                       // A card without an item, already face up or already turning ignores the
                       // touch. Passing false lets the flip run the card's front event, just as a
                       // normal reveal would.
                       if (card->mspItemData && !card->IsFrontView() && !card->IsFlipAnimation())
                         card->FlipToCard(false);
                     });
                   });
  templates.Extend("PopUpPools/" + std::string(UI_Popup_RandomBox_Equipment::Name), WiringKey,
                   WireEquipmentReveal);
  // The hero-box reveal and its globe.
  RegisterRandomBoxCostume();
  templates.Extend("PopUpPools/" + std::string(UI_Popup_RandomBox_NewCostume::Name), WiringKey, WireShowcase);
  templates.Extend("PopUpPools/" + std::string(UI_Popup_RandomBox_NewCostume_HeroSkill::Name), WiringKey,
                   WireHeroSkill);
  // The back key reaches the showcase through its popup name and then calls the same handler as
  // the close button, so closing by key cannot skip what that handler does. A popup object without
  // the component is left alone.
  BackKeyManager::RegisterOperation(
      std::string(UI_Popup_RandomBox_NewCostume::Name), "OnCloseButtonClicked",
      [](engine::GameObject& popup) {
        if (auto* showcase = popup.GetComponent<UI_Popup_RandomBox_NewCostume>())
          showcase->OnCloseButtonClicked();
      });
}

}  // namespace halvane
