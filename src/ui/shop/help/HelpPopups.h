#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// A small help button: opens the popup its key names, or the plain help popup with the text the
// balance data gives its help tag.
class UI_Button_HelpInform final : public engine::Component {
 public:
  void Awake() override;
  void OnClickHelpButton();

  bool OpenPopUp = false;
  std::string HelpInformKey = "Tab_Growth_Skill";
};

// The plain help popup "UI_PopUp_HelpInform": one help text, lines added below it on demand.
class UI_PopUp_HelpInform final : public UI_PopUp_Notice {
 public:
  static constexpr std::string_view Name = "UI_PopUp_HelpInform";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;

  void SetView(const std::vector<std::string>& /*args*/) {}
  // Binds the text to the key; no key, or one without a text, shows the placeholder naming it.
  void SetView(const std::optional<std::string>& descripKey);
  void AddInfo(std::string_view str, bool isNextLine);

  engine::Ref<engine::TextMeshText> Text_DetailDescription;
};

// The help popup with a title, a text and a picture, "UI_PopUp_HelpInform_Detail", and its
// variants. Shown by name, it shows what its template holds.
class UI_PopUp_HelpInform_Detail : public UI_PopUp_Notice {
 public:
  static constexpr std::string_view Name = "UI_PopUp_HelpInform_Detail";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;

  virtual void SetView(const std::vector<std::string>& /*args*/) {}
  void SetView(std::string_view descripKey, std::string_view image);
  void SetView(std::string_view titleKey, std::string_view descripKey, std::string_view image);

  engine::Ref<engine::TextMeshText> Text_DetailTitle, Text_DetailDescription;
  engine::Ref<engine::Image> Image_Detail;
};

class UI_PopUp_HelpInform_DetailEvent final : public UI_PopUp_HelpInform_Detail {
 public:
  static constexpr std::string_view Name = "UI_PopUp_HelpInform_DetailEvent";
  std::string_view PopUpName() const override { return Name; }
  using UI_PopUp_HelpInform_Detail::SetView;
  // The event's drop text.
  void SetView();

  engine::Ref<engine::GameObject> currentEffect;
};

class UI_PopUp_HelpInform_DetailSetter final : public UI_PopUp_HelpInform_Detail {
 public:
  static constexpr std::string_view Name = "UI_PopUp_HelpInform_DetailSetter";
  std::string_view PopUpName() const override { return Name; }
  using UI_PopUp_HelpInform_Detail::SetView;
  void SetView(const std::vector<std::string>& /*args*/) override {}
};

// The help screens' component types, for the templates that name them.
void RegisterHelpComponentTypes();

}  // namespace halvane
