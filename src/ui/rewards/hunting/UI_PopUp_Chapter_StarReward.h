#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/RecyclingScroller.h"
#include "ui/framework/ItemCells.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"

namespace halvane {

// "UI_PopUp_Chapter_StarReward": one star chest of a chapter, its items in rows of five, claimed
// once with the game server, plainly or after a rewarded video. The room for its heroes, weapons
// and armour is asked first, before any video is shown.
class UI_PopUp_Chapter_StarReward final : public engine::Component,
                                          public ChapterStarRewardPopupLink,
                                          public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Chapter_StarReward";
  static constexpr std::string_view AdKey = "Game_Base_AD_Movie_2xChapterStarReward";
  static constexpr float RowHeight = 90;
  static constexpr float MinContentHeight = 200;

  void Awake() override;

  void SetData(MainMenu_UI_Chapter_StarReward* chest, int32_t chapter, const std::string& starRewardKey,
               int32_t index) override {
    SetView(chest, chapter, starRewardKey, index);
  }
  void SetView(MainMenu_UI_Chapter_StarReward* parent, int32_t chapter, const std::string& starRewardKey,
               int32_t rewardIndex);
  void OnClickButton_GetReward();
  void OnClickButton_GetReward_AD();
  void OnClickButton_Close();
  // The room check, then the claim.
  engine::Task<void> GetReward(bool isAdReward);

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  // The room answer's verdict for the chest's counts: a kind whose maximum is 0 is not limited.
  struct Room {
    int32_t current = 0, max = 0;
  };
  static bool Fits(int32_t wanted, Room room) { return room.max == 0 || wanted + room.current <= room.max; }

  engine::Ref<engine::RecyclingScroller> _enhancedScroller;
  std::string ItemPrefab;  // the row template's path
  engine::Ref<MainMenu_UI_Chapter_StarReward> _parent;
  int32_t _chapter = 0;
  std::string _starRewardKey;
  int32_t _rewardIndex = 0;
  std::vector<MSP_ItemData> itemDataList;
  ItemRowDataSet CellDataSet{ItemRowLength};
  int32_t HeroCount = 0, WeaponCount = 0, ArmorCount = 0;
  bool CanGetReward = false;

 private:
  // Counts the entries that need room and asks the server for it; true when the chest fits.
  engine::Task<bool> CheckRoom();
  engine::Task<void> Claim(bool isAdReward);
  engine::Task<void> WatchThenClaim();
};

}  // namespace halvane
