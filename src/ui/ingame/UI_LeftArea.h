#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Vector2.h"
#include "data/balance/MSP_ItemData.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"

namespace halvane {

class AIActor;
class StageDataSet;
class UI_LeftNoticeList;

// One notice line of the left area: an item taken (its icon and coloured name). It fades in,
// stays for despawnTime seconds of game time, and leaves through its list.
class Item_DropNotice : public engine::Component {
 public:
  engine::Ref<engine::TextMeshText> Text_DropNotice;
  engine::Ref<UI_LeftNoticeList> uiLeftNoticeList;
  engine::Ref<engine::Image> image_Item;
  engine::Subscription despawnTimer;
  float despawnTime = 2;
  std::optional<MSP_ItemData> itemData;
  int32_t index = 0;
  engine::Tween fadeTweener;
  engine::Tween moveTweener;

  void OnDisable() override;
  void OnDestroy() override;

  void SetView_GetItem(const MSP_ItemData& item, int32_t at);
  void SetView_NotGetItem(const MSP_ItemData& item, int32_t at);
  void SetView_CantGetItem(const MSP_ItemData& item, int32_t at);
  static std::string SetText_Replace(std::string text, const std::string& no1,
                                     const std::optional<std::string>& no2 = std::nullopt);
  // Slides the local y to y over 0.5 s (x stays).
  void MoveY(float x, float y, int32_t at);
  void ResetTimer();
  virtual void StartFade(float value, float duration, std::function<void()> onComplete);

 protected:
  // The hide timer on game time: it stands still while the stage is paused.
  void StartDespawnTimer(bool killForm);
  void KillTweens();
  void ShowText(const MSP_ItemData& item, int32_t at);
  // Set while the list itself hides the notice, so the switch-off does not despawn it again.
  bool leaving_ = false;
  friend class UI_LeftNoticeList;
};

// A kill line of a battle-royal stage: killer and victim with names and icons.
class Item_KillNotice final : public Item_DropNotice {
 public:
  engine::Ref<engine::TextMeshText> Text_Killer;
  engine::Ref<engine::TextMeshText> Text_Victim;
  engine::Ref<engine::Image> image_KillerIcon;
  engine::Ref<engine::Image> image_VictimIcon;
  std::vector<engine::Tween> fadeTweeners;

  void SetView_KillNotice(AIActor* killer, AIActor* victim, int32_t at);
  void SetTexts(AIActor* killer, AIActor* victim);
  void SetIcons(AIActor* killer, AIActor* victim);
  void KillFadeTweeners();
  void StartFade(float value, float duration, std::function<void()> onComplete) override;
};

// The stack of notices: rings of objects made with the HUD and reused, up to maxNoticeCount
// shown at rectPos[0..], oldest first.
class UI_LeftNoticeList final : public engine::Component {
 public:
  engine::Ref<engine::Transform> viewport;
  std::vector<base::Vector2> rectPos;
  // The template gives the positions as the first one and the step between two.
  base::Vector2 rectPosStart;
  base::Vector2 rectPosStep{0, -40};
  int32_t maxNoticeCount = 10;
  int32_t currentNotice = 0;
  int32_t ItemNoticeIndex = -1;
  std::vector<engine::Ref<Item_DropNotice>> ItemDropNotices;
  std::vector<engine::Ref<Item_DropNotice>> currnetItemDropNotices;
  std::vector<engine::Ref<Item_KillNotice>> KillNotices;
  std::vector<engine::Ref<Item_KillNotice>> currentKillNotices;
  float fadeTime = 0.3f;

  void Awake() override;
  void Init();
  void AddDropNotice(const MSP_ItemData& item);
  void AddKillNotice(AIActor* killer, AIActor* victim);
  // The next ring position: 0 after the last (maxNoticeCount).
  int32_t AddNotice_Index();
  void ClearCurDropNotice();
  void DespawnNotice(Item_DropNotice* notice);
  void DespawnNotice(Item_KillNotice* notice);
  void DespawnNotice_Force(Item_DropNotice* notice);
  void DespawnNotice_Force(Item_KillNotice* notice);

  base::Vector2 PositionAt(int32_t at) const;

 private:
  template <class N>
  N* Take(std::vector<engine::Ref<N>>& ring);
  template <class N>
  void AddNotice(std::vector<engine::Ref<N>>& shown, N* notice);
  template <class N>
  void Despawn(std::vector<engine::Ref<N>>& shown, N* notice, bool force);
  template <class N>
  void Reposition(std::vector<engine::Ref<N>>& shown, size_t from);
};

// The HUD's notice area: the drop list in every stage, the kill list in a battle royal.
class UI_LeftArea final : public engine::Component {
 public:
  engine::Ref<UI_LeftNoticeList> ui_DropNoticeList;
  engine::Ref<UI_LeftNoticeList> ui_KillNoticeList;

  void TryUpdate(const StageDataSet& stage);
  void ClearInitIngame();
  void Init();
  // The debug switch: the drop list on or off.
  void FlipDropNoticeList();
};

// A cell of the kill display board: one message line.
class KillDispalyBoard_ScrollerCellView final : public engine::RecyclingCellView {
 public:
  engine::Ref<engine::TextMeshText> text;
};

// A plain scrolling list of messages, newest first; each leaves on the first frame after it is
// 8 seconds old (local time).
class KillDispalyBoard_ScrollerController final : public engine::Component,
                                                  public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr double LifeSeconds = 8;

  engine::Ref<engine::RecyclingScroller> ScrollView;
  // The cell's template path.
  std::string Item;
  std::vector<std::pair<std::string, base::DateTime>> CellData;
  float itemHeight = 40;
  std::vector<std::string> msgQueue;
  engine::Subscription disposable;

  void Start() override;
  void OnDestroy() override;
  // Shown from the next frame on.
  void AddItem(const std::string& msg);
  // One frame's work: queued messages in at the top, expired ones out.
  void Tick(const base::DateTime& now);

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

 private:
  void Reload();
};

}  // namespace halvane
