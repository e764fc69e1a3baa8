#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/GameDefine.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPBase.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/ingame/UI_AbilityDataDescription.h"
#include "ui/ingame/UI_AbilityPopup.h"

namespace halvane {

class ModeItem_ActorInfo;

// The ability catalogue of a stage type and chapter: one icon cell per ability the chapter's
// card rows can offer; a tapped cell opens the description panel. The difficulty help holds it.
class UI_AbilityDataList final : public engine::Component {
 public:
  static constexpr std::string_view CellTemplate = "UI_AbilityData";
  void Awake() override;

  void SetView(GameDefine::StageType stageType, int32_t chapter);
  // The catalogue row of a card kind (0 to 3) for the stage type and chapter; none without one.
  static RecordPtr<MSP_ChoiceBuff_Base> getChoiceBuffBaseList(GameDefine::StageType type, int32_t chapter,
                                                              int32_t buffType);
  void showAbilityData(int32_t index);
  bool isVaildAbilityDatas() const { return !_abilityDatas.empty(); }

  engine::Ref<engine::GameObject> _parent;
  std::vector<engine::Ref<UI_AbilityData>> _abilityDatas;
  int32_t _curChapter = -1;
  GameDefine::StageType _curType = GameDefine::StageType::None;

 private:
  std::vector<engine::Event<int32_t>::Token> listens_;  // one per cell, in cell order
};

// One relic card of the relic list.
class UI_RelicCard final : public engine::RecyclingCellView {
 public:
  static constexpr std::string_view TemplateName = "UI_RelicCard";
  struct RelicCardData {
    std::function<void()> OnCardClicked;
    bool IsSelect = false;
    std::string ItemKey;  // a row key of the buff cards or the boss buff cards
  };
  void Awake() override;
  void SetView(std::shared_ptr<RelicCardData> cardData);
  void OnClicked_Card();

  engine::Ref<engine::TextMeshText> _text_Titlefield, _text_DescriptionField, _text_Grade;
  engine::Ref<engine::Image> _image_Card, _image_CardGrade, _image_CardClass;
  std::shared_ptr<RelicCardData> _cardData;
};

using RelicRow = std::vector<std::shared_ptr<UI_RelicCard::RelicCardData>>;

// A row of relic cards in its own scrolling list.
class UI_RelicCardGroup final : public engine::RecyclingCellView, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view TemplateName = "UI_RelicCardGroup";
  void Awake() override;
  void SetView(RelicRow datas);
  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  engine::Ref<engine::RecyclingScroller> _scroller;
  std::string _en_OriginPrefab = "PopUpPools/UI_RelicCard";
  RelicRow _datas;
};

// The relic list "UI_PopUP_ViewRelic": rows of three relic cards, in the order of the keys.
class UI_PopUP_ViewRelic final : public UI_PopUp_Request, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUP_ViewRelic";
  static constexpr int32_t CardsPerRow = 3;
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void SetView(const std::vector<std::string>& InRelicKey);
  void OnClicked_Close() { OnCloseButtonClicked(); }
  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;
  static void RegisterBackKeyOperations();

  engine::Ref<engine::RecyclingScroller> _scroller;
  std::string _en_OriginPrefab = "PopUpPools/UI_RelicCardGroup";
  std::vector<std::string> _relicKeyList;
  std::vector<RelicRow> _cardsDatas;
};

// The temple party viewer "UI_PopUp_HeroesInfoViewer": a shell that shows its layout as it is.
class UI_PopUp_HeroesInfoViewer final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_HeroesInfoViewer";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void SetView(const std::vector<ModeItem_ActorInfo*>& /*itemActorInfos*/) {}
  void ClearDatas() {}
  static void RegisterBackKeyOperations();

  engine::Ref<engine::TextMeshText> _text_title;
  engine::Ref<engine::GameObject> _panel_heros;
};

// The relic choice "UI_PopUp_SelectRelic": face-down cards drawn and laid out as the ability card
// choice lays them (normal cards, two boss cards when asked, rows of three, flipping open one after
// another); a tap takes one. No countdown picks for the player and no video takes them all.
class UI_PopUp_SelectRelic final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_SelectRelic";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void ShowCallback() override;
  // Runs and clears onCompleteShow, then hides the popup.
  void Hide() override;

  // onAdButton is taken for the ability choice's signature; this choice offers no video.
  void InitAbility(int32_t abilityCnt, int32_t canSelect, int32_t blessType, bool onAdButton,
                   std::function<void()> onCompelte);
  void CardSelectCheck(bool selected, int32_t type, int32_t index);

  std::function<void()> onComplete;
  std::function<void()> onCompleteShow;
  std::vector<engine::Ref<UI_AbilityPopup_CardList>> _cardList;
  std::vector<UI_AbilityPopup::SlotData> _dataList;
  float _animTime = 0.1f;
  float _waitTime = 0.1f;
  int32_t _blessType = 0;
  int32_t _abilityCnt = 0;
  int32_t _abilityLine = 0;
  int32_t _canSelectCount = 0;
  int32_t _curSelectCount = 0;

 private:
  void Complete();
  bool ending_ = false;
};

// Adds the relic views' and the catalogue cell's scripts to their layouts; run again, it changes
// nothing.
void InstallRelicScreens();

}  // namespace halvane
