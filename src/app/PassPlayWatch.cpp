#include "app/PassPlayWatch.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "battle/actors/AIActor.h"
#include "battle/heroes/PlayerManager.h"
#include "base/Format.h"
#include "hub/HubLinks.h"
#include "ui/ingame/UI_AbilityPopup.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane::app {

namespace {

// Simulated seconds a stage plays before the party's HP is watched: its heroes are set up (their
// HP is the new stage's, not the last one's) a few frames after the stage starts playing.
constexpr double PartyWatchSeconds = 0.25;

// The in-stage choice screens the chapter play tells in its report, by popup name.
constexpr std::string_view ChoiceScreens[] = {"UI_AbilityPopup",
                                              "UI_Popup_SelectShot",
                                              "UI_Popup_SelectShot_Twice",
                                              "UI_Popup_SelectShot_BinGo",
                                              "UI_Popup_SelectShot_Tripple",
                                              "UI_Popup_SelectShot_ClearBoss",
                                              "UI_Popup_SelectShot_ClearFinalBoss",
                                              "UI_PopUp_MiniMap_SelectWay",
                                              "UI_PopUp_Pub_GetReward"};

// The kind of an ability card, by its type number, as the report names it.
std::string CardKind(int32_t type) {
  constexpr const char* kinds[] = {"ShotType", "ShotFlight", "ShotBullet", "BuffChoice", "BossBuff"};
  return type >= 0 && type < 5 ? kinds[type] : base::Format("Kind{0}", type);
}

// The whole party's HP as a share of its full HP (fallen heroes count with none), or none
// while no hero stands.
std::optional<float> PartyHpShare() {
  PlayerManager* party = PlayerManager::Current();
  if (!party) return std::nullopt;
  float hp = 0, maxHp = 0;
  for (const engine::Ref<AIActor>& hero : party->playerList()) {
    const AIActor* shown = hero.Get();
    if (!shown || shown->maxHp <= 0) continue;
    hp += std::max(shown->hp, 0.0f);
    maxHp += shown->maxHp;
  }
  if (maxHp <= 0) return std::nullopt;
  return hp / maxHp;
}

}  // namespace

void PassPlayWatch::Reset() {
  lowestParty_.reset();
  lowestByFloor_.clear();
  floors_ = 0;
  playingSeconds_ = 0;
  screensMet_.clear();
  cardOffers_.clear();
}

void PassPlayWatch::Frame(bool playing, double seconds, const StageDataSet* played,
                          UIPopUpManagerLink* popUps) {
  playingSeconds_ = playing ? playingSeconds_ + seconds : playingSeconds_;
  if (played && playing && playingSeconds_ >= PartyWatchSeconds) {
    floors_ = std::max(floors_, played->floorLevel);
    if (const std::optional<float> share = PartyHpShare()) {
      lowestParty_ = lowestParty_ ? std::min(*lowestParty_, *share) : *share;
      const size_t floor = static_cast<size_t>(std::max(played->floorLevel, 1));
      if (lowestByFloor_.size() < floor) lowestByFloor_.resize(floor, *share);
      lowestByFloor_[floor - 1] = std::min(lowestByFloor_[floor - 1], *share);
    }
  }
  if (!popUps) return;
  const uint32_t open = popUps->OpenAmong(ChoiceScreens);
  const uint32_t opened = open & ~screensOpen_;
  for (size_t i = 0; i < std::size(ChoiceScreens); ++i) {
    if (!(opened & (uint32_t{1} << i))) continue;
    const std::string_view screen = ChoiceScreens[i];
    screensMet_.emplace_back(screen);
    // The ability choice is dealt as it opens: its offer is read in the same frame.
    if (screen == UI_AbilityPopup::Name)
      if (const auto* choice = popUps->Get<UI_AbilityPopup>(UI_AbilityPopup::Name)) {
        std::vector<std::string>& offer = cardOffers_.emplace_back();
        for (const UI_AbilityPopup::SlotData& card : choice->_dataList) offer.push_back(CardKind(card.type));
      }
  }
  screensOpen_ = open;
}

}  // namespace halvane::app
