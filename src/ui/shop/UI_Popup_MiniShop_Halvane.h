#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Task.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/shop/UI_Shop_Halvane.h"

namespace halvane {

// The mini shop "UI_Popup_MiniShop_Halvane": the shop window's layout of one shop type over any
// screen, without group titles, leaving the window's remembered tab as it was.
class UI_Popup_MiniShop_Halvane final : public UI_Shop_Halvane {
 public:
  static constexpr std::string_view Name = UI_Popup_MiniShop_HalvaneLink::Name;
  static constexpr int32_t EnergyShop = 40, DiamondShop = 0, DiamondGroup = 40, GoldShop = 42;

  void Awake() override;
  void SetView_HeartShop(bool isTextOn);
  void SetView_DiamondShop();
  void SetView_GoldShop();
  engine::Task<void> SetView(int32_t shopType, std::optional<int32_t> groupType);
  void OpenMiniShop(int32_t shopType);
  void OnCloseButton();

  engine::Ref<engine::GameObject> infoButtom;
  engine::Ref<engine::TextMeshText> text_chargeEnergy;

 protected:
  void OnShown() override;
  bool IsFooterPage() const override { return false; }
};

// The mini shop as the currency prompts and the top bar open it.
class UI_Popup_MiniShop_HalvanePages final : public UI_Popup_MiniShop_HalvaneLink {
 public:
  void SetView_DiamondShop() override;
  void SetView_GoldShop() override;
  void SetView_HeartShop(bool isTextOn) override;

 private:
  UI_Popup_MiniShop_Halvane* Shop() const;
};

// What the opener of a daily-count purchase sells: the counts shown, the price in diamonds and
// what to run once paid (the opener's request, which the server charges) or when nothing can
// be bought.
struct Generic_BuyDailyCountStat {
  Generic_BuyDailyCountStat(std::string i2Key, int32_t min, int32_t max, int32_t diamondCost,
                            std::function<void()> cantResetLogic, std::function<void()> resetLogic)
      : i2Key(std::move(i2Key)),
        diamondCost(diamondCost),
        minCnt(min),
        maxCnt(max),
        resetLogic(std::move(resetLogic)),
        cantResetLogic(std::move(cantResetLogic)) {}
  std::string i2Key;
  int32_t diamondCost = 0;
  int32_t minCnt = 0;
  int32_t maxCnt = 0;
  std::function<void()> resetLogic;
  std::function<void()> cantResetLogic;
};

// The confirmation that sells the reset of a daily allowance for diamonds.
class UI_Popup_Generic_BuyDailyConut final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_Popup_Generic_BuyDailyConut";
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  void InitDailyPlay(std::shared_ptr<Generic_BuyDailyCountStat> stat);
  void OnConfirmButtonClicked() override;

  engine::Ref<engine::TextMeshText> _text_DailyPlay, _text_Description, _text_ConsumeAmount;
  std::shared_ptr<Generic_BuyDailyCountStat> _stat;
  std::string _i2Key;

 private:
  void LogMissing() const;
};

}  // namespace halvane
