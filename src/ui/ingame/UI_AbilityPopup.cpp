/*
 * Runs a card choice: draws an offer, deals it onto rows of cards and applies the picks made by
 * tap, by countdown or by the take-all buttons. InitAbility starts a round; a pressed card applies
 * its own effect and then reports to CardSelectCheck, which either completes the choice or
 * prepares the next pick. The countdown presses a card through the same handler as a tap.
 * _dataList and the card objects run in parallel, so position k means the same card in both. These
 * paths all end in Complete, and ending_ keeps it from running twice in a round.
 */
#include "ui/ingame/UI_AbilityPopup.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/GameObject.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/UITextLocalize.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// CardAt divides by this fixed width while DealCards counts by each row's own length, so each row
// has to hold exactly three cards for both to mean the same card.
constexpr int32_t CardsInRow = 3;
// Boss cards the take-all applies: the party heal and the supporter revive groups.
constexpr int32_t TakeAllBossGroups[] = {20000, 20100};

template <class T>
std::shared_ptr<const T> RowByKey(SchemaDictionary<T>& rows, const std::string& key) {
  const auto it = rows.find(key);
  return it != rows.end() ? it->second : nullptr;
}

// The grade is a parameter because the shot kinds pass 0, while the choice and boss rows pass
// their own.
template <class T>
UI_AbilityPopup::SlotData FromRecord(const T& record, int32_t type, int32_t grade) {
  UI_AbilityPopup::SlotData d;
  // A record without a text key shows no text rather than the missing-key line.
  const auto localised = [](const base::Text& key) {
    return key.IsNullOrEmpty() ? std::string() : GameUtils::I2Format(key.str());
  };
  d.name = localised(record.NameText_Key);
  d.description = localised(record.DescriptionText_Key);
  d.icon = record.Icon.str();
  d.type = type;
  d.index = record.Index;
  d.group = record.Group;
  d.grade = grade;
  return d;
}

AppEventManager_KorvaLink* KorvaEvents() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}

// Null without a running stage, and also when its player manager is of another type.
PlayerManager* Party() {
  InGame* inGame = InGame::Instance();
  return inGame ? dynamic_cast<PlayerManager*>(inGame->playerManager.Get()) : nullptr;
}

void RefreshBar(Player* supporter) {
  if (HeroLinks::hud && supporter)
    HeroLinks::hud->UpdateHeroHP(supporter->actorIndex, supporter->hp, supporter->maxHp);
}

}  // namespace

// ---- the card row ----

void UI_AbilityPopup_CardList::Awake() {
  // Collecting the cards a second time would double Length and shift the position of every card in
  // later rows.
  if (!_cards.empty()) return;
  // Cards are found by name, counting up from Card_0 and stopping at the first gap: with Card_0,
  // Card_1 and Card_3 only two are collected.
  for (int32_t i = 0;; ++i) {
    engine::GameObject* card = gameObject()->FindChild("Card_" + std::to_string(i));
    if (!card) break;
    _cards.emplace_back(card->GetComponent<UI_AbilityPopup_Card>());
  }
}

UI_AbilityPopup_Card* UI_AbilityPopup_CardList::Item(int32_t i) const {
  return i >= 0 && i < Length() ? _cards[static_cast<size_t>(i)].Get() : nullptr;
}

// ---- the popup ----

void UI_AbilityPopup::Awake() {
  UI_PopUp_Request::Awake();
  auto find = [this](std::string_view name) { return gameObject()->FindChild(name); };
  if (engine::GameObject* o = find("Text_CountDown"))
    _countDownText = o->GetComponent<engine::TextMeshText>();
  Obj_AutoSelect = find("Obj_AutoSelect");
  _button_ads = find("Button_Ads");
  _button_without_ads = find("Button_WithoutAds");
  // Both buttons start the same routine, which checks for itself whether the player has to see a
  // video.
  for (engine::GameObject* button : {_button_ads.Get(), _button_without_ads.Get()})
    if (button)
      if (auto* b = button->GetComponent<engine::Button>())
        b->onClick.Subscribe([this] { ShowADAsync().Forget(); });
  // Rows follow the same naming rule as cards, from Row_0 up to the first missing number.
  for (int32_t row = 0;; ++row) {
    engine::GameObject* o = find("Row_" + std::to_string(row));
    if (!o) break;
    _cardList.emplace_back(o->GetComponent<UI_AbilityPopup_CardList>());
  }
  // The countdown's length is read once: the whole seconds of the choice's balance row.
  if (Core* hub = Core::Instance(); hub && hub->mspManager)
    if (auto row = RowByKey(hub->mspManager->ChoiceBuff_Base(), "ChoiceBuff_Base_Time"))
      _countDown = std::trunc(row->Var_1);
}

// Clears what an earlier round left on the reused cards. Only the faces are hidden here; whether a
// card object itself is active is decided by DealCards.
void UI_AbilityPopup::ShowCallback() {
  immediateSelect = false;
  ending_ = false;
  for (const auto& row : _cardList)
    if (row)
      for (int32_t j = 0; j < row->Length(); ++j)
        if (UI_AbilityPopup_Card* card = row->Item(j)) {
          if (card->selectAuto()) card->selectAuto()->gameObject()->SetActive(false);
          card->SetAllCardVisible(false);
        }
  if (_button_ads) _button_ads->SetActive(false);
  if (_button_without_ads) _button_without_ads->SetActive(false);
}

void UI_AbilityPopup::HideCallback() {
  _coolTimer.Dispose();
  UI_PopUp_Request::HideCallback();
}

void UI_AbilityPopup::Hide() {
  // The callback is taken out of the member before it runs, so a second Hide, even one made from
  // inside it, does not call it again.
  if (auto action = std::exchange(onCompleteShow, nullptr)) action();
  if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager) hub->uiPopUpManager->Hide(Name);
}

bool UI_AbilityPopup::IsAutoSelect() {
  InGame* inGame = InGame::Instance();
  return inGame && inGame->AutoType == GameDefine::AutomaticCombatType::CombatAndSelect;
}

// Looks up one row by a key built from kind and index: type 0 with index 12 reads Shot_Type_12. An
// unknown type or a missing row returns a slot with just those two numbers and no texts.
UI_AbilityPopup::SlotData UI_AbilityPopup::GetSlotData(int32_t type, int32_t index) {
  SlotData none;
  none.type = type;
  none.index = index;
  Core* hub = Core::Instance();
  if (!hub || !hub->mspManager) return none;
  MSPManager& store = *hub->mspManager;
  const std::string n = std::to_string(index);
  switch (type) {
    case 0:
      if (auto r = RowByKey(store.Shot_Type(), "Shot_Type_" + n)) return FromRecord(*r, type, 0);
      break;
    case 1:
      if (auto r = RowByKey(store.Shot_Flight(), "Shot_Flight_" + n)) return FromRecord(*r, type, 0);
      break;
    case 2:
      if (auto r = RowByKey(store.Shot_Bullet(), "Shot_Bullet_" + n)) return FromRecord(*r, type, 0);
      break;
    case 3:
      if (auto r = RowByKey(store.Buff_Choice(), "Buff_Choice_" + n)) return FromRecord(*r, type, r->Grade);
      break;
    default:
      break;
  }
  return none;
}

UI_AbilityPopup::SlotData UI_AbilityPopup::GetSlotDataToBuffChoiceDataBoss(int32_t index) {
  SlotData d;
  d.type = 4;
  d.index = index;
  Core* hub = Core::Instance();
  if (!hub || !hub->mspManager) return d;
  auto& rows = hub->mspManager->Buff_Choice_Boss();
  std::shared_ptr<const MSP_Buff_Choice_Boss> found;
  // The search compares each row's Index instead of building a key, so it takes the first row that
  // carries the number.
  for (const auto& [key, row] : rows)
    if (row && row->Index == index) {
      found = row;
      break;
    }
  // An index without a row shows the schema's first boss card.
  if (!found && !rows.empty()) found = rows.begin()->second;
  if (!found) return d;
  // This also replaces the index with the row's own, so after the fallback the slot carries the
  // index of the card it shows and not the one asked for.
  d = FromRecord(*found, 4, found->Grade);
  // P0 writes a fraction as a whole percentage: 0.3 reads as 30 percent after the plus sign.
  d.text = base::Format("+ {0:P0}", found->StatusControl0_Var0);
  return d;
}

// Finds the boss row and the current party, then leaves the effect to ApplyBossCardTo. A missing
// row is logged, while a missing hub or hero ends the call quietly.
void UI_AbilityPopup::ApplyBossCard(int32_t index, bool refreshBars) {
  Core* hub = Core::Instance();
  if (!hub || !hub->mspManager) return;
  auto card = RowByKey(hub->mspManager->Buff_Choice_Boss(), "Buff_Choice_Boss_" + std::to_string(index));
  if (!card) {
    GameUtils::Error("UI_AbilityPopup: no boss card Buff_Choice_Boss_" + std::to_string(index));
    return;
  }
  PlayerManager* party = Party();
  AIActor* hero = party ? party->player().Get() : nullptr;
  if (!hero) return;
  ApplyBossCardTo(*card, hero, party->GetPlayerSupporters(hero), refreshBars);
}

void UI_AbilityPopup::ApplyBossCardTo(const MSP_Buff_Choice_Boss& card, AIActor* hero,
                                      const std::vector<Player*>& supporters, bool refreshBars) {
  if (!hero) return;
  // The bar is updated after the heal call so that it reads the hp the call left. refreshBars
  // concerns supporters only; the hero's own heal below updates no bar.
  auto heal = [&](Player* supporter) {
    supporter->HealHPRatioPerSeconds(hero, card, nullptr);
    if (refreshBars) RefreshBar(supporter);
  };
  switch (card.StatusControl0_Type) {
    case 3:  // the whole party is healed
      hero->HealHPRatioPerSeconds(hero, card, nullptr);
      for (Player* s : supporters)
        if (s) heal(s);
      break;
    case 4: {  // the first fallen supporter rises; with none fallen the weakest is healed
      for (Player* s : supporters)
        if (s && !s->isAlive) {
          // Raised first and healed second. The return then ends the search, so one card raises
          // one supporter even when several have fallen.
          s->Resurrection_ForceHP();
          heal(s);
          return;
        }
      std::vector<Player*> alive;
      // Every supporter that gets here is alive, because a fallen one would have returned above;
      // the test only drops null entries.
      for (Player* s : supporters)
        if (s) alive.push_back(s);
      if (alive.empty()) return;
      // The stable sort keeps party order among equals: with ratios 0.5, 0.2 and 0.2 the second
      // supporter is healed, not the third.
      std::stable_sort(alive.begin(), alive.end(),
                       [](const Player* a, const Player* b) { return a->GetHPRatio() < b->GetHPRatio(); });
      heal(alive.front());
      break;
    }
    default:
      break;
  }
}

void UI_AbilityPopup::InitAbility(int32_t abilityCnt, int32_t canSelect, int32_t blessType, bool onAdButton,
                                  std::function<void()> onCompelte) {
  // Not awaited: the cards are dealt while the question whether a video is available may still be
  // open.
  SetToAdButtonsAsync(onAdButton).Forget();
  _blessType = blessType;
  _canSelectCount = canSelect;
  _curSelectCount = 0;
  _dataList.clear();
  // Has to be in place before RandomSlotCheck below, which completes the choice at once when the
  // offer is empty.
  onComplete = std::move(onCompelte);
  _abilityCnt = abilityCnt;
  // Rounds up to whole rows: 6 cards need (6 - 1) / 3 + 1 = 2 rows and 7 need 3. Zero is handled
  // apart because integer division would turn (0 - 1) / 3 + 1 into 1.
  _abilityLine = abilityCnt > 0 ? (abilityCnt - 1) / CardsInRow + 1 : 0;
  ending_ = false;

  _dataList = DrawOffer(abilityCnt, blessType);
  DealCards(_cardList, _abilityLine, _dataList, _waitTime, _animTime,
            [this](bool selected, int32_t type, int32_t index) { CardSelectCheck(selected, type, index); });
  // Comes after the deal because it reads which card objects are active to learn what can be
  // picked.
  RandomSlotCheck();
}

std::vector<UI_AbilityPopup::SlotData> UI_AbilityPopup::DrawOffer(int32_t abilityCnt, int32_t blessType) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  // The mask 48 keeps bits 16 and 32, and the comparison asks for exactly ClearBoss in those two,
  // whatever the other bits hold.
  const bool boss = (blessType & 48) == ClearBoss;
  Core* hub = Core::Instance();
  ShotSelectManagerLink* cards = hub ? hub->shotSelectManager.Get() : nullptr;
  if (cards && (blessType & DefaultAbilityList) != 0)
    pairs = cards->GetRandomCardPairs(boss ? abilityCnt - 2 : abilityCnt);
  if (cards && boss) {
    const auto [first, second] = cards->GetRandomCardsClearBoss();
    // Type 4 marks a boss card; the loop below uses it to read the boss schema instead of the four
    // ordinary ones.
    pairs.emplace_back(4, first);
    pairs.emplace_back(4, second);
  }
  std::vector<SlotData> offer;
  for (const auto& [type, index] : pairs)
    offer.push_back(type == 4 ? GetSlotDataToBuffChoiceDataBoss(index) : GetSlotData(type, index));
  return offer;
}

void UI_AbilityPopup::DealCards(const std::vector<engine::Ref<UI_AbilityPopup_CardList>>& rows, int32_t lines,
                                const std::vector<SlotData>& cards, float wait, float anim,
                                const std::function<void(bool, int32_t, int32_t)>& onSelect) {
  for (size_t i = 0; i < rows.size(); ++i) {
    UI_AbilityPopup_CardList* row = rows[i].Get();
    if (!row) continue;
    const bool used = static_cast<int32_t>(i) < lines;
    // Rows past the needed count are switched off, which also hides cards left over from a larger
    // earlier offer.
    row->gameObject()->SetActive(used);
    if (!used) continue;
    for (int32_t j = 0; j < row->Length(); ++j) {
      UI_AbilityPopup_Card* card = row->Item(j);
      if (!card) continue;
      // Positions run on from row to row: with three cards in a row, row 1 and column 2 give k =
      // 5.
      const int32_t k = static_cast<int32_t>(i) * row->Length() + j;
      if (k >= static_cast<int32_t>(cards.size())) {
        // An offer that does not fill its last row leaves spare places: 5 cards over two rows
        // switch off the one at k = 5.
        card->gameObject()->SetActive(false);
        continue;
      }
      card->gameObject()->SetActive(true);
      // The order matters: Init cancels the steps of an earlier flip, InitCard hides both faces
      // and straightens them, and only then is the new flip scheduled.
      card->Init(cards[static_cast<size_t>(k)], onSelect, true);
      card->InitCard(false);
      // The cards turn over one after another, card k starting k times the wait after the deal.
      card->FlipToCardAnim(wait * static_cast<float>(k), anim, true);
    }
  }
}

// The inverse of the dealing order: k = 4 is row 1, column 1. Positions past the last row give
// null, so callers test the result.
UI_AbilityPopup_Card* UI_AbilityPopup::CardAt(int32_t k) const {
  if (k < 0 || _cardList.empty()) return nullptr;
  const size_t row = static_cast<size_t>(k / CardsInRow);
  return row < _cardList.size() && _cardList[row] ? _cardList[row]->Item(k % CardsInRow) : nullptr;
}

// Draws the card that will be pressed if nobody chooses, then starts the countdown towards it. It
// runs once per pick, first from InitAbility and then from NextPick, and disposes the old timer
// first so that two countdowns never run together.
void UI_AbilityPopup::RandomSlotCheck() {
  _coolTimer.Dispose();
  autoPick = -1;
  if (_dataList.empty()) {
    // Nothing to pick (an empty draw without boss cards): waiting would press a card that does
    // not exist, so the choice ends at once and the stage goes on.
    GameUtils::Warning("UI_AbilityPopup: the offer holds no card; the choice completes at once");
    Complete();
    return;
  }
  std::vector<int32_t> offered;
  for (int32_t k = 0; k < static_cast<int32_t>(_dataList.size()); ++k)
    if (!Withdrawn(k)) offered.push_back(k);
  if (offered.empty()) {
    // Every card was taken to its top level before the picks ran out: nothing is left to take.
    GameUtils::Warning("UI_AbilityPopup: no card is left to pick; the choice completes");
    Complete();
    return;
  }
  // The draw is over places in offered, not over cards: with positions 0, 2 and 3 left, a draw of
  // 1 picks card 2.
  autoPick = offered[static_cast<size_t>(GameUtils::RandomRange(0, static_cast<int32_t>(offered.size())))];
  UI_AbilityPopup_Card* drawn = CardAt(autoPick);
  // In this mode no countdown starts. With automatic selection the drawn card is pressed right
  // here, and if picks remain that press leads back into this method through CardSelectCheck and
  // NextPick.
  if (immediateSelect) {
    if (IsAutoSelect() && drawn) drawn->OnClicked_Card();
    return;
  }
  const bool automatic = IsAutoSelect();
  if (_countDownText) {
    // Automatic selection hides the number, but the timer below still runs and makes the press.
    _countDownText->gameObject()->SetActive(!automatic);
    _countDownText->SetText(std::to_string(static_cast<int32_t>(_countDown)));
  }
  if (Obj_AutoSelect) Obj_AutoSelect->SetActive(automatic);
  // Shared ownership keeps the remaining time alive for the timer's callback after this method has
  // returned.
  auto remaining = std::make_shared<float>(_countDown);
  // Unscaled time lets the countdown go on while game time is stopped. A countdown of 10 shows 9
  // after the first tick and presses the card on the tenth.
  _coolTimer = engine::Interval(
      1.0,
      [this, remaining](int64_t) {
        *remaining -= 1;
        if (_countDownText)
          _countDownText->SetText(std::to_string(static_cast<int32_t>(std::ceil(*remaining))));
        if (*remaining <= 0) {
          // Disposed before the press, because the press can come back to RandomSlotCheck and
          // store the next pick's timer in the same member; disposing afterwards would stop that
          // new one.
          _coolTimer.Dispose();
          if (UI_AbilityPopup_Card* card = CardAt(autoPick)) card->OnClicked_Card();
        }
      },
      engine::TimeKind::Unscaled);
  // Ends the countdown with the popup's disable, so a hidden popup does not press a card.
  _coolTimer.AddTo(this, engine::EndOn::Disable);
  // The mark is shown on the very card the countdown will press, since both use autoPick.
  if (automatic && drawn && drawn->selectAuto()) {
    drawn->selectAuto()->gameObject()->SetActive(true);
    drawn->selectAuto()->StartAuto(-1);
  }
}

void UI_AbilityPopup::Complete() {
  if (ending_) return;
  // Set before the callbacks below, so a call to Complete from inside one of them returns at once.
  ending_ = true;
  _coolTimer.Dispose();
  // The opener's completion runs before the popup hides, so its follow-up (the next map load,
  // the NPC's next step) is queued while the stage is still paused.
  if (auto action = std::exchange(onComplete, nullptr)) action();
  if (Core* hub = Core::Instance(); hub && hub->userSecureDataManager)
    hub->userSecureDataManager->SetShotSelectableList(base::List<int32_t>(), base::List<int32_t>());
  Hide();
}

// Receives each press after its effect was applied. With two picks allowed, the first press brings
// the count to 1 and goes to NextPick, and the second reaches 2 and completes.
void UI_AbilityPopup::CardSelectCheck(bool selected, int32_t /*type*/, int32_t /*index*/) {
  if (ending_) return;
  _curSelectCount += selected ? 1 : -1;
  if (_curSelectCount >= _canSelectCount) {
    Complete();
    return;
  }
  NextPick();
}

// The active flag of the card object is the only record of a withdrawal: NextPick clears it, and
// DealCards sets it again for the next offer.
bool UI_AbilityPopup::Withdrawn(int32_t k) const {
  const UI_AbilityPopup_Card* card = CardAt(k);
  return card && !card->gameObject()->activeSelf();
}

void UI_AbilityPopup::NextPick() {
  // A choice of several picks: the card just taken moves on to its next level, so taking it
  // again takes the level above; a card already at its group's top is withdrawn. Every press is
  // a pick of its own (a taken card cannot be handed back), and the countdown starts afresh over
  // the cards still offered.
  for (int32_t k = 0; k < static_cast<int32_t>(_dataList.size()); ++k) {
    UI_AbilityPopup_Card* card = CardAt(k);
    // Only a card pressed since the last pick has _isChange set; the others keep their level.
    if (!card || !card->_isChange) continue;
    const bool taken = card->_isSelect;
    if (card->RefreshLevel()) {
      SlotData& slot = _dataList[static_cast<size_t>(k)];
      // The list has to follow the card's new level, because the take-all reads its type and index
      // from here and not from the card.
      slot = GetSlotData(card->_typeIndex, card->_abilityIndex);
    } else if (taken) {
      // RefreshLevel also fails for boss cards, so a boss card can be taken once and then leaves
      // the offer.
      card->gameObject()->SetActive(false);
    }
    // Back to unselected, so the next press of this card toggles to selected and counts upwards
    // again.
    card->_isSelect = false;
  }
  for (int32_t k = 0; k < static_cast<int32_t>(_dataList.size()); ++k)
    if (UI_AbilityPopup_Card* card = CardAt(k); card && card->selectAuto()) {
      // The marks are cleared on all cards before RandomSlotCheck draws again and marks a possibly
      // different one.
      card->selectAuto()->ResetTimers();
      card->selectAuto()->gameObject()->SetActive(false);
    }
  RandomSlotCheck();
}

// Both buttons stay hidden until the answer is known; at most one of them then appears, chosen by
// whether the player is ad-free.
engine::Task<void> UI_AbilityPopup::SetToAdButtonsAsync(bool onAdButton) {
  if (_button_ads) _button_ads->SetActive(false);
  if (_button_without_ads) _button_without_ads->SetActive(false);
  if (!onAdButton) co_return;
  Core* hub = Core::Instance();
  if (!hub) co_return;
  if (hub->signalRLoadingUI) hub->signalRLoadingUI->SetForceSemiLoading(true);
  bool can = false;
  // The server is asked only when the hub's own check allows a video; otherwise can stays false
  // and no button is shown.
  if (hub->CheckShowAds_Video(AdKey))
    if (auto* server = dynamic_cast<SignalRManager*>(hub->signalRManager.Get()))
      can = co_await server->CheckCanShowAD(std::string(AdKey));
  engine::Ref<UI_AbilityPopup> self(this);
  if (!self) co_return;
  if (hub->signalRLoadingUI) hub->signalRLoadingUI->SetForceSemiLoading(false);
  // The choice may have completed during the wait, and then no button may appear.
  if (!can || ending_) co_return;
  const bool adFree =
      hub->userSecureDataManager && hub->userSecureDataManager->IsUserADFree(GameDefine::ADFreeType::Reward);
  if (adFree && _button_without_ads) _button_without_ads->SetActive(true);
  if (!adFree && _button_ads) _button_ads->SetActive(true);
}

engine::Task<void> UI_AbilityPopup::ShowADAsync() {
  Core* hub = Core::Instance();
  if (!hub || ending_) co_return;
  if (hub->signalRLoadingUI) hub->signalRLoadingUI->SetForceSemiLoading(true);
  if (!hub->CheckShowAds_Video(AdKey)) {
    GameUtils::Error("UI_AbilityPopup: the ability video cannot be shown now");
    co_return;
  }
  UserSecureDataManager* store = hub->userSecureDataManager.Get();
  if (store && store->IsUserADFree(GameDefine::ADFreeType::Reward)) {
    // An ad-free player skips the video, but the view still counts against the day's limits.
    if (auto view = hub->GetAdsViewData(AdKey)) {
      view->showedCount += 1;
      view->showedTime = GameUtils::GetGameTime();
      store->SetDailyAdsInfo(*view, AdKey);
    }
  } else if (hub->appLovinMaxManager) {
    // The action is registered before the ad is started below, so it is in place when the ad ends.
    hub->appLovinMaxManager->SetActionAfterAds([] {
      if (AppEventManager_KorvaLink* korva = KorvaEvents()) korva->LogEvent_Ads_Rewarded_Complete(AdKey);
    });
    if (AppEventManager_KorvaLink* korva = KorvaEvents()) korva->LogEvent_Ads_Rewarded_Start(AdKey);
    hub->appLovinMaxManager->ShowRewardedAd();
  }
  if (hub->signalRLoadingUI) hub->signalRLoadingUI->SetForceSemiLoading(false);
  ShotSelectManagerLink* cards = hub->shotSelectManager.Get();
  for (int32_t k = 0; k < static_cast<int32_t>(_dataList.size()); ++k) {
    if (Withdrawn(k)) continue;  // taken to its top level already
    const SlotData& card = _dataList[static_cast<size_t>(k)];
    // Each card has its own try block: one that throws is logged, the remaining cards are still
    // applied and the choice still completes.
    try {
      if (card.type >= 0 && card.type <= 3) {
        if (cards && !cards->SelectCardByIndex(card.type, card.index))
          GameUtils::Error("UI_AbilityPopup: no card " + std::to_string(card.type) + "/" +
                           std::to_string(card.index));
      } else if (card.type == 4 && std::find(std::begin(TakeAllBossGroups), std::end(TakeAllBossGroups),
                                             card.group) != std::end(TakeAllBossGroups)) {
        // Boss cards outside the two listed groups are passed over. The bars are left alone here,
        // unlike after a direct press.
        ApplyBossCard(card.index, false);
      }
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
    }
  }
  // The cards were applied without going through their click handler, so no picks were counted and
  // the choice has to be ended here.
  Complete();
}

// ---- one card ----

void UI_AbilityPopup_Card::Awake() {
  auto find = [this](std::string_view name) { return gameObject()->FindChild(name); };
  _frontView = find("Front");
  _backView = find("Back");
  if (_frontView) _frontCard_Image = _frontView->GetComponent<engine::Image>();
  if (engine::GameObject* o = find("SkillImage")) _frontSkillImage = o->GetComponent<engine::Image>();
  if (engine::GameObject* o = find("Description"))
    _frontDescription = o->GetComponent<engine::TextMeshText>();
  if (engine::GameObject* o = find("CardName")) _frontName = o->GetComponent<engine::TextMeshText>();
  if (engine::GameObject* o = find("SelectAuto")) _selectAuto = o->GetComponent<Item_SelectAuto>();
  if (engine::GameObject* o = find("Effect")) _cardEffect.emplace_back(o);
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.Subscribe([this] { OnClicked_Card(); });
}

void UI_AbilityPopup_Card::Init(const UI_AbilityPopup::SlotData& slotData, ClickCallback clickCallback,
                                bool backView) {
  // A grade of 2 or more selects the second front sprite and the effect shown at the end of the
  // flip. Shot cards come with grade 0 and so stay plain.
  _isOnEffect = slotData.grade > 1;
  for (const auto& effect : _cardEffect)
    if (effect) effect->SetActive(false);
  if (_frontCard_Image) _frontCard_Image->SetSprite(_front_sprites[_isOnEffect ? 1 : 0]);
  if (_selectAuto) {
    _selectAuto->gameObject()->SetActive(false);
    _selectAuto->ResetTimers();
  }
  ClearTween();
  // Steps still waiting from an earlier deal would otherwise switch faces on a card that already
  // shows something new.
  ClearTimer();
  for (engine::GameObject* face : {_frontView.Get(), _backView.Get()})
    if (face) face->transform()->SetLocalScale(base::Vector3::one());
  _clickCallback = std::move(clickCallback);
  _isSelect = _isChange = false;
  _typeIndex = slotData.type;
  _abilityIndex = slotData.index;
  _group = slotData.group;
  if (_frontSkillImage) _frontSkillImage->SetSprite(slotData.icon);
  // The extra text, filled for boss cards, goes on a line of its own under the description.
  if (_frontDescription)
    _frontDescription->SetText(slotData.text.empty() ? slotData.description
                                                     : slotData.description + "\n" + slotData.text);
  if (_frontName) _frontName->SetText(slotData.name);
  FlipToCard(backView);
}

void UI_AbilityPopup_Card::FlipToCard(bool backView) {
  if (_frontView) _frontView->SetActive(!backView);
  if (_backView) _backView->SetActive(backView);
}

// A flip leaves the face it hid turned and scaled, so both faces are straightened here before the
// card is dealt again.
void UI_AbilityPopup_Card::InitCard(bool visible) {
  SetAllCardVisible(visible);
  for (engine::GameObject* face : {_frontView.Get(), _backView.Get()})
    if (face) {
      face->transform()->SetLocalRotation(base::Quaternion::identity());
      face->transform()->SetLocalScale(base::Vector3::one());
    }
}

void UI_AbilityPopup_Card::FlipToCardAnim(float delay, float animTime, bool backView) {
  // The card lies down after its delay, lifts and turns over the next animTime, then shows its
  // other face and settles over two more: a flip of three animTimes in all.
  engine::GameObject* shown = backView ? _backView.Get() : _frontView.Get();
  engine::GameObject* turned = backView ? _frontView.Get() : _backView.Get();
  const base::Quaternion r = base::Quaternion::Euler(transRot.x, transRot.y, transRot.z);
  auto step = [this](double at, std::function<void()> action) {
    engine::Subscription t = engine::Timer(at, std::move(action), engine::TimeKind::Unscaled);
    // Ends the step when the card is disabled, so it does not act on a card no longer in use. The
    // copy stored below lets ClearTimer cancel it earlier.
    t.AddTo(this, engine::EndOn::Disable);
    _timers.push_back(t);
  };
  // With a delay of 0.5 and an animTime of 0.2 the four steps run at 0.5, 0.7, 0.9 and 1.1
  // seconds.
  step(delay, [this, backView] { FlipToCard(backView); });
  step(delay + animTime, [this, shown, turned, r] {
    // The face still hidden gets the same rotation as the visible one, so the swap in the next
    // step happens at one angle.
    if (turned) turned->transform()->SetLocalRotation(r);
    if (shown) {
      shown->transform()->SetLocalScale(base::Vector3::one() * _transScale);
      shown->transform()->SetLocalRotation(r);
    }
  });
  step(delay + 2 * animTime, [shown, turned] {
    if (turned) {
      turned->transform()->SetLocalScale(base::Vector3::one());
      turned->SetActive(true);
    }
    if (shown) shown->SetActive(false);
  });
  step(delay + 3 * animTime, [this, turned] {
    if (turned) turned->transform()->SetLocalRotation(base::Quaternion::identity());
    // The effect waits for the last step, so it does not give away a better card while its back is
    // still showing.
    for (const auto& effect : _cardEffect)
      if (effect) effect->SetActive(_isOnEffect);
  });
}

// Serves both taps and the countdown. The flags are set first because RefreshLevel later reads
// them to decide whether, and in which direction, the card changes level.
void UI_AbilityPopup_Card::OnClicked_Card() {
  _isChange = true;
  _isSelect = !_isSelect;
  GameUtils::Log("UI_AbilityPopup_Card: " + std::to_string(_typeIndex) + " " + std::to_string(_abilityIndex));
  // A failing effect is logged and the callback below still runs, so the choice moves on.
  try {
    Core* hub = Core::Instance();
    if (_typeIndex >= 0 && _typeIndex <= 3) {
      ShotSelectManagerLink* cards = hub ? hub->shotSelectManager.Get() : nullptr;
      if (!cards || !cards->SelectCardByIndex(_typeIndex, _abilityIndex))
        GameUtils::Error("UI_AbilityPopup_Card: no card " + std::to_string(_typeIndex) + "/" +
                         std::to_string(_abilityIndex));
    } else if (_typeIndex == 4) {
      UI_AbilityPopup::ApplyBossCard(_abilityIndex, true);
    }
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  // Comes last because the callback can reach RefreshLevel, which overwrites the type and index
  // that the effect above needs.
  if (_clickCallback) _clickCallback(_isSelect, _typeIndex, _abilityIndex);
}

// Moves a pressed card to its neighbouring level and returns true only if there is one. NextPick
// relies on false to withdraw a taken card.
bool UI_AbilityPopup_Card::RefreshLevel() {
  if (!_isChange) return false;
  // Cleared at once, so one press moves the card by one level at most.
  _isChange = false;
  Core* hub = Core::Instance();
  ShotSelectManagerLink* cards = hub ? hub->shotSelectManager.Get() : nullptr;
  if (!cards || _typeIndex < 0 || _typeIndex > 3) return false;  // boss cards have no levels
  const auto [type, index] = _isSelect ? cards->GetNextLevelCard(_typeIndex, _abilityIndex)
                                       : cards->GetPreviousLevelCard(_typeIndex, _abilityIndex);
  // The pair -1 and -1 means there is no further level; the card keeps its present type, index and
  // texts.
  if (type == -1 && index == -1) return false;
  const UI_AbilityPopup::SlotData slot = UI_AbilityPopup::GetSlotData(type, index);
  _typeIndex = type;
  _abilityIndex = index;
  _group = slot.group;
  if (_frontSkillImage) _frontSkillImage->SetSprite(slot.icon);
  // The description is enough here, because the extra text line belongs to boss cards and those
  // returned above.
  if (_frontDescription) _frontDescription->SetText(slot.description);
  if (_frontName) _frontName->SetText(slot.name);
  return true;
}

// Sets both faces alike, unlike FlipToCard, which shows one and hides the other.
void UI_AbilityPopup_Card::SetAllCardVisible(bool visible) {
  if (_frontView) _frontView->SetActive(visible);
  if (_backView) _backView->SetActive(visible);
}

void UI_AbilityPopup_Card::ClearTimer() {
  for (const auto& t : _timers) t.Dispose();
  // Emptied after the disposal so that the handles do not pile up from one deal to the next.
  _timers.clear();
}

}  // namespace halvane
