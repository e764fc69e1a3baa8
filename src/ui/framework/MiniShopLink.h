#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace halvane {

// The mini shop popup ("UI_Popup_MiniShop_Halvane") as the currency prompts open it: shown by
// name, then set to one page, which lays out its products.
class UI_Popup_MiniShop_HalvaneLink : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Popup_MiniShop_Halvane";
  // The diamond page; the energy hint hidden.
  virtual void SetView_DiamondShop() = 0;
  // The gold page; the energy hint hidden, the page's info button shown.
  virtual void SetView_GoldShop() = 0;
  // The energy page; the energy hint shown exactly when isTextOn.
  virtual void SetView_HeartShop(bool isTextOn) = 0;
};

// Keeps every page asked for, as "Method(args)" texts.
class UI_Popup_MiniShop_HalvaneStandIn final : public UI_Popup_MiniShop_HalvaneLink {
 public:
  void SetView_DiamondShop() override { calls.push_back("SetView_DiamondShop()"); }
  void SetView_GoldShop() override { calls.push_back("SetView_GoldShop()"); }
  void SetView_HeartShop(bool isTextOn) override {
    calls.push_back(std::string("SetView_HeartShop(") + (isTextOn ? "true" : "false") + ")");
  }
  std::vector<std::string> calls;
};

}  // namespace halvane
