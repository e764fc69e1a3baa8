#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector3.h"
#include "data/balance/Record.h"
#include "data/balance/ShopSchemas.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/lobby/LobbyOpeningLinks.h"

namespace halvane {

namespace PackageLabels {
// What a product's InApp_Sale s shows: a sale label "{0}%" of s x 100 rounded when 0 < s <= 1,
// a worth label "{0:N1}x" (whole numbers "{0:N0}x") when s > 1; neither otherwise.
struct Labels {
  std::optional<std::string> sale, worth;
};
Labels Of(float inAppSale);
}  // namespace PackageLabels

// A lobby button to the shop's packages: on the package tab (ShowTab), or to the recommended
// package of the player's server region (RecommendPackage).
class UI_Button_Package final : public engine::Component {
 public:
  enum class PackageButtonType : int32_t { None = 0, ShowTab = 1, RecommendPackage = 2 };
  static constexpr int32_t PackageShopType = 10;

  void Awake() override;
  void OnEnable() override { CheckEnable(); }
  void CheckEnable();
  engine::Task<void> OnClickPackageShopButton();
  void OnClickRecommendPackageButton();
  // The recommended product of the region; empty for none (no row, "0", or a region index the
  // row has no entry for).
  static std::string RecommendedKey(int32_t regionIndex);

  PackageButtonType packageButtonType = PackageButtonType::ShowTab;
  engine::Ref<engine::TextMeshText> Text_Button, Text_Sale, Text_Worth;
  engine::Ref<engine::GameObject> obj_sale, obj_worth;
  std::string MSPKey;

 private:
  engine::Task<void> OpenProduct(std::string key);
};

// The lobby's recommended-package button: the first product of its list that can be bought now,
// with its icon, its sale or worth label and a title (its name, or the time a timed offer has
// left); a tap opens the product's purchase popup.
class UI_Button_RecommendedPackage final : public RecommendedPackageButtonLink {
 public:
  static constexpr std::string_view ListRow = "Game_Base_MainMenu_Button_RecommendedPackage";
  static constexpr double CountdownSeconds = 10;

  void Awake() override;
  void OnDestroy() override { _disposable.Dispose(); }
  void CheckEnable() override;
  void OnButtonClicked();

  engine::Ref<engine::Image> Image_Icon;
  engine::Ref<engine::TextMeshText> Text_Sale, Text_Worth, Text_Title;
  engine::Ref<engine::GameObject> obj_sale, obj_worth, obj_Title;
  std::string ShopKey;
  engine::Subscription _disposable;

 private:
  void UpdateCountdown();
  // The template's own icon, for a candidate the icon list has no entry for.
  struct TemplateIcon {
    std::string sprite;
    base::Vector3 scale;
  };
  std::optional<TemplateIcon> templateIcon_;
};

// One label of the day strip: its day (0 Sunday to 6 Saturday) and a selection mark.
class UI_DayOfWeek_Item final : public engine::Component {
 public:
  static constexpr std::string_view Grey = "<color=#6D7680>";
  static constexpr std::string_view White = "<color=#FFFFFF>";
  static constexpr std::string_view Blue = "<color=#004A80>";

  void SetView(int32_t index);
  void SetSeleced(bool on);

  engine::Ref<engine::TextMeshText> Text_Day;
  engine::Ref<engine::GameObject> Obj_Selected;
  int32_t currentindex = 0;
};

// Seven day labels, Sunday first, marking the days of a set and today.
class UI_DayOfWeek final : public engine::Component {
 public:
  void SetView(const std::vector<int32_t>& OnDay);

  std::vector<engine::Ref<UI_DayOfWeek_Item>> UiDayOfWeekItems;
};

void RegisterPackageButtonTypes();

}  // namespace halvane
