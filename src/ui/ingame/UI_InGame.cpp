/*
 * Fills the labels and dash widgets of an in-game panel that switches itself off in Start. Each
 * setter checks its widget reference first, so a template may leave a widget out. The coin label
 * gets its first value from the saved gold text.
 */
#include "ui/ingame/UI_InGame.h"

#include <cstdlib>
#include <vector>

#include "core/CurrencyUtils.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

void Write(engine::TextMeshText* text, const std::string& msg) {
  if (text) text->SetText(msg);
}

}  // namespace

void UI_InGame::Start() {
  gameObject()->SetActive(false);
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  const std::string gold = store ? store->GetData("Item_ETC_Gold").str() : std::string();
  // With no store or an empty entry the label shows the cost string of 0; otherwise "1250" is read
  // as 1250.0.
  SetCoinCountText(CurrencyUtils::ToCostString(gold.empty() ? 0.0 : std::strtod(gold.c_str(), nullptr)));
}

void UI_InGame::SetCoinCountText(const std::string& msg) { Write(CoinCountText.Get(), msg); }
void UI_InGame::SetUserRankingText(const std::string& msg) { Write(UserRankingText.Get(), msg); }
void UI_InGame::SetMyRankingText(const std::string& msg) { Write(MyRankingText.Get(), msg); }
void UI_InGame::SetTimerText(const std::string& msg) { Write(TimerText.Get(), msg); }

void UI_InGame::SetDashCooldown(float value) {
  if (DashCooldown) DashCooldown->SetFillAmount(value);
}

void UI_InGame::SetDashAbled(bool able) {
  if (DashAbled) DashAbled->SetActive(able);
  if (DashDisabled) DashDisabled->SetActive(!able);
}

void UI_InGame::SetActiveTop_Count(bool active) {
  if (Top_Count) Top_Count->SetActive(active);
}

std::string UI_InGame::Substring(const std::string& str) {
  // Characters, not bytes: a name in Hangul is cut between letters.
  std::vector<size_t> starts;
  for (size_t i = 0; i < str.size();) {
    starts.push_back(i);
    const auto lead = static_cast<unsigned char>(str[i]);
    // The UTF-8 lead byte gives the character's length; a stray byte counts as one character, so
    // the loop advances on every pass.
    i += lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 1;
  }
  if (starts.size() < 10) return str;
  // starts[8] is the byte where the ninth character begins: ten Hangul letters of 3 bytes each are
  // cut at byte 24.
  return str.substr(0, starts[8]) + "...";
}

}  // namespace halvane
