/*
 * Connects help buttons to the popups that explain a screen. A click asks the popup manager for a
 * popup, either by the name in the button's key or as the plain help popup, which then gets the
 * text key HelpInformDatas finds for that tag. The popups hook their close button in Awake and are
 * filled afterwards through SetView. The registration at the end ties the components and their
 * fields to the names used in templates.
 */
#include "ui/shop/help/HelpPopups.h"

#include "core/GameUtilsSprite.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/shop/help/HelpInformDatas.h"

namespace halvane {

namespace {

UIPopUpManagerLink* HelpPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// The path starts at the popup's own object. The callback keeps a raw popup pointer, so the button
// must not outlive the popup.
void HookHelpClose(PopUpScript* popup) {
  WireButton(popup->gameObject(), "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
}

}  // namespace

// ---- the button ----

void UI_Button_HelpInform::Awake() {
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.Subscribe([this] { OnClickHelpButton(); });
}

void UI_Button_HelpInform::OnClickHelpButton() {
  UIPopUpManagerLink* popUps = HelpPopUps();
  if (!popUps) return;
  if (OpenPopUp) {
    popUps->Show(HelpInformKey);
    return;
  }
  // A tag without a text still opens the popup: SetView gets nullopt and passes an empty key on.
  if (auto* help = popUps->ShowAndGet<UI_PopUp_HelpInform>(UI_PopUp_HelpInform::Name, true))
    help->SetView(HelpInformDatas::GetHelpInformLocalization(HelpInformKey));
}

// ---- the plain help ----

void UI_PopUp_HelpInform::Awake() {
  UI_PopUp_Notice::Awake();
  HookHelpClose(this);
}

void UI_PopUp_HelpInform::SetView(const std::optional<std::string>& descripKey) {
  UiText::I2Format(Text_DetailDescription.Get(), descripKey ? *descripKey : std::string());
}

// Builds on what the label shows now, so call it after SetView, which replaces the whole text.
// With "A" shown, adding "B" gives "AB", or "A" and "B" on two lines with isNextLine.
void UI_PopUp_HelpInform::AddInfo(std::string_view str, bool isNextLine) {
  engine::TextMeshText* text = Text_DetailDescription.Get();
  if (!text) return;
  std::string shown = text->text();
  if (isNextLine) shown += "\n";
  shown += str;
  UiText::SetLocalizeText(text, shown);
}

// ---- the help with a picture ----

void UI_PopUp_HelpInform_Detail::Awake() {
  UI_PopUp_Notice::Awake();
  HookHelpClose(this);
}

void UI_PopUp_HelpInform_Detail::SetView(std::string_view descripKey, std::string_view image) {
  UiText::I2Format(Text_DetailDescription.Get(), descripKey);
  if (Image_Detail) {
    // Without a sprite of that name, the name itself is used as the sprite path.
    const GameUtils::SpritePtr sprite = GameUtils::GetIcon(image);
    Image_Detail->SetSprite(sprite ? sprite->path : std::string(image));
  }
}

// The two-argument form leaves the title as it stands; this one sets the title and delegates the
// rest.
void UI_PopUp_HelpInform_Detail::SetView(std::string_view titleKey, std::string_view descripKey,
                                         std::string_view image) {
  UiText::I2Format(Text_DetailTitle.Get(), titleKey);
  SetView(descripKey, image);
}

// Sets the text alone; title and picture are left as they are.
void UI_PopUp_HelpInform_DetailEvent::SetView() {
  UiText::I2Format(Text_DetailDescription.Get(), "Event_1stAnnivDrop_Description");
}

void RegisterHelpComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_Button_HelpInform>("UI_Button_HelpInform")
      .Bool("OpenPopUp", &UI_Button_HelpInform::OpenPopUp)
      .Text("HelpInformKey", &UI_Button_HelpInform::HelpInformKey);
  types.Register<UI_PopUp_HelpInform>("UI_PopUp_HelpInform")
      .ComponentRef("Text_DetailDescription", &UI_PopUp_HelpInform::Text_DetailDescription);
  types.Register<UI_PopUp_HelpInform_Detail>("UI_PopUp_HelpInform_Detail")
      .ComponentRef("Text_DetailTitle", &UI_PopUp_HelpInform_Detail::Text_DetailTitle)
      .ComponentRef("Text_DetailDescription", &UI_PopUp_HelpInform_Detail::Text_DetailDescription)
      .ComponentRef("Image_Detail", &UI_PopUp_HelpInform_Detail::Image_Detail);
  // The variants list the inherited references again under their own type, so a reference added to
  // the detail popup needs an entry in all three registrations.
  types.Register<UI_PopUp_HelpInform_DetailEvent>("UI_PopUp_HelpInform_DetailEvent")
      .ComponentRef("Text_DetailTitle", &UI_PopUp_HelpInform_DetailEvent::Text_DetailTitle)
      .ComponentRef("Text_DetailDescription", &UI_PopUp_HelpInform_DetailEvent::Text_DetailDescription)
      .ComponentRef("Image_Detail", &UI_PopUp_HelpInform_DetailEvent::Image_Detail)
      .Reference("currentEffect", &UI_PopUp_HelpInform_DetailEvent::currentEffect);
  types.Register<UI_PopUp_HelpInform_DetailSetter>("UI_PopUp_HelpInform_DetailSetter")
      .ComponentRef("Text_DetailTitle", &UI_PopUp_HelpInform_DetailSetter::Text_DetailTitle)
      .ComponentRef("Text_DetailDescription", &UI_PopUp_HelpInform_DetailSetter::Text_DetailDescription)
      .ComponentRef("Image_Detail", &UI_PopUp_HelpInform_DetailSetter::Image_Detail);
}

}  // namespace halvane
