/*
 * Lets tests run shop and ad code against fakes whose answers are public fields the test sets. The
 * video, screens and protocol fakes install themselves as their link's instance on construction
 * and set it back to null on destruction, so they must outlive the code under test. The reveal
 * popup and shop page are not installed; the screens fake returns pointers to them, null until the
 * test assigns them. What the links are told goes into a journal the test owns, while the video
 * fake only counts questions. Tasks stay open until the test settles their completion source.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "hub/ShopLinks.h"

// Recording stand-ins for what the shop and ad rules call above the hub. Each registers itself
// while it lives.
namespace halvane::shoptest {

class FakeRewardedVideo final : public RewardedVideoLink {
 public:
  FakeRewardedVideo() { SetInstance(this); }
  ~FakeRewardedVideo() override { SetInstance(nullptr); }
  bool IsAvailable_Video() const override {
    ++asked;
    return ready;
  }
  bool ready = true;
  // Mutable because the availability query is const, yet still has to count how often it was
  // asked.
  mutable int asked = 0;
};

// Every call lands in one shared journal, so tests can check the order across links.
using Journal = std::vector<std::string>;

class RecordingRevealPopup final : public RandomBoxPopupLink {
 public:
  RevealKind Kind() const override { return kind; }
  void SetView(const std::vector<MSP_ItemData>& rewards, const std::vector<std::string>& dissolvedKeys,
               const base::OrderedMap<std::string, double>& dissolutionItems) override {
    // The active flag is read at call time, so the line tells whether the popup was already active
    // when its content arrived: 1 for active, 0 for not.
    journal->push_back("SetView(costume) active=" + std::to_string(gameObject()->activeSelf()));
    shown = rewards;
    dissolved = dissolvedKeys;
    items = dissolutionItems;
  }
  void SetView(const std::vector<MSP_ItemData>& rewards) override {
    journal->push_back("SetView(equipment)");
    shown = rewards;
  }
  void Hide() override { journal->push_back("Hide"); }

  RevealKind kind = RevealKind::Other;
  // Must point at the test's journal before the first SetView or Hide, since both write through
  // it.
  Journal* journal = nullptr;
  std::vector<MSP_ItemData> shown;
  std::vector<std::string> dissolved;
  base::OrderedMap<std::string, double> items;
};

class RecordingShopPage final : public ShopPageLink {
 public:
  engine::Task<void> RefreshView() override {
    journal->push_back("RefreshView");
    return refreshed.GetTask();
  }
  Journal* journal = nullptr;
  engine::TaskCompletionSource<void> refreshed;
};

class RecordingShopScreens final : public ShopScreensLink {
 public:
  explicit RecordingShopScreens(Journal& j) : journal(j) { SetInstance(this); }
  ~RecordingShopScreens() override { SetInstance(nullptr); }

  void HidePopUp(std::string_view name) override { journal.push_back("HidePopUp " + std::string(name)); }
  ShopPageLink* ShowAndGetShopPage(std::string_view name) override {
    journal.push_back("ShowAndGetShopPage " + std::string(name));
    return page;
  }
  ShopPageLink* GetOpenShopPage(std::string_view name) override {
    journal.push_back("GetOpenShopPage " + std::string(name));
    return openPage;
  }
  RandomBoxPopupLink* ShowAndGetRevealPopUp(std::string_view name) override {
    journal.push_back("ShowAndGetRevealPopUp " + std::string(name));
    return reveal;
  }
  void RecommendedPackage_CheckEnable() override { journal.push_back("RecommendedPackage_CheckEnable"); }

  Journal& journal;
  ShopPageLink* page = nullptr;
  ShopPageLink* openPage = nullptr;
  RandomBoxPopupLink* reveal = nullptr;
};

// The reloads complete when the test says so (or fail).
class RecordingShopProtocol final : public ShopProtocolLink {
 public:
  explicit RecordingShopProtocol(Journal& j) : journal(j) { SetInstance(this); }
  ~RecordingShopProtocol() override { SetInstance(nullptr); }

  void SetForceSemiTouchBlockedLoading(bool onOff) override {
    journal.push_back(onOff ? "overlay on" : "overlay off");
  }
  engine::Task<void> Protocol_OutGame_InitHeroDataset() override {
    journal.push_back("reload heroes");
    return reload.GetTask();
  }
  engine::Task<void> Protocol_OutGame_InitItemDataSet() override {
    journal.push_back("reload items");
    return reload.GetTask();
  }

  Journal& journal;
  // Both reloads take their task from this one source, so settling it settles heroes and items
  // together; the journal tells which was asked for.
  engine::TaskCompletionSource<void> reload;
};

}  // namespace halvane::shoptest
