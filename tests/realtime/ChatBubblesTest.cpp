// A received plaza line shows over its sender's hero: the controlled hero for the own account,
// another player's hero by the account its data names, none for a sender without a hero here.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/heroes/HeroFixture.h"
#include "battle/heroes/PlayerManager.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/RecyclingScroller.h"
#include "realtime/ChatChannelBodies.h"
#include "realtime/ChatPanelTemplates.h"
#include "realtime/PhotonChatManager.h"
#include "realtime/UI_SquareChatting.h"
#include "support/ActorOverheadStandIn.h"

namespace halvane::testing {
namespace {

// The stage and the chat connection both report this account. They have to agree for a line from
// 77 to count as the player's own.
constexpr int32_t OwnAccount = 77;

// The stage as the party manager asks it: only the local account matters here.
struct PlazaStage final : PartyStageLink {
  PlazaStage() { registered = this; }
  ~PlazaStage() override { registered = nullptr; }
  // Copying is barred because a copy's destructor would clear the registration while the first
  // stage is still in use.
  PlazaStage(const PlazaStage&) = delete;
  PlazaStage& operator=(const PlazaStage&) = delete;
  base::Vector3 GetPlayerInitPositon(int32_t) const override { return {}; }
  base::Vector3 PlayerInitPositon() const override { return {}; }
  float GroundY() const override { return 0; }
  void InitAllMonsterCount() override {}
  int32_t PrepareHeroSpawners() override { return 0; }
  void TryClear_Player(Player*) override {}
  engine::Transform* Spawn(std::string_view) override { return nullptr; }
  bool IsSpawned(const engine::Transform*) const override { return false; }
  void Despawn(engine::Transform*) override {}
  engine::Transform* CurrentMapTransform() override { return nullptr; }
  int32_t NextMapDirection() const override { return 8; }
  float CanvasMatchWidthOrHeight() const override { return 1; }
  int32_t LocalUniqueID() const override { return OwnAccount; }
  float CameraShakeDuration() const override { return 1; }
  float CameraShakeForce() const override { return 0.5f; }
};

// A party of two heroes: the controlled one is the manager's own player, and the peer stands in
// the player list with account 88 in its data. Lines go straight into the panel, so no chat client
// is connected.
class ChatBubbles : public HeroFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(templates.loaded);
    manager = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    // The registration is static and outlives the fixture, so TearDown has to clear it or the next
    // test would find a manager from this one.
    PlayerManager::registered = manager;
    own = Spawn();
    manager->player_ = own;
    peer = Spawn();
    auto data = std::make_shared<OtherPlayerData>();
    data->UniqueID = 88;
    peer->OtherPlayerData = data;
    manager->players.emplace_back(peer);
    chat = engine::GameObject::Create("Core")->AddComponent<PhotonChatManager>();
    chat->accountSource = [] { return OwnAccount; };
    engine::GameObject* object = engine::Instantiate(UI_SquareChatting::TemplatePath);
    ASSERT_NE(nullptr, object);
    panel = object->GetComponent<UI_SquareChatting>();
    ASSERT_NE(nullptr, panel);
    panel->chatConnection = chat;
    panel->Init(1);
  }
  void TearDown() override { PlayerManager::registered = nullptr; }
  // Builds the info a decoded chat body would give and hands it to the panel directly, bypassing
  // the channel and its parsing.
  void Receive(int32_t sender, const std::string& text) {
    Data_ChattingChannel_Info info;
    info.userID = sender;
    info.msgType = ChatMsgType::Str;
    info.message = text;
    info.name = "User_" + std::to_string(sender);
    panel->GetMsgFromPhoton(info);
  }

  // Members are destroyed in reverse order: the overhead scope ends first, then the stage drops
  // its registration, and the templates are unloaded last.
  ChatPanelTemplates templates;
  PlazaStage plaza;
  OverheadScope overhead;
  PlayerManager* manager = nullptr;
  Player* own = nullptr;
  Player* peer = nullptr;
  PhotonChatManager* chat = nullptr;
  UI_SquareChatting* panel = nullptr;
};

TEST_F(ChatBubbles, EachLineShowsForFourSecondsOverItsSendersHeroOnly) {
  struct Case {
    int32_t sender;
    std::string text;
    const Player* over;  // none: no bubble
  } cases[] = {
      {88, "from the peer", peer},
      {OwnAccount, "my own", own},
      {4242, "nobody's hero", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared on each pass so that the later size check counts the bubbles of this line alone.
    overhead.bubbles.clear();
    Receive(c.sender, c.text);
    if (!c.over) {
      EXPECT_TRUE(overhead.bubbles.empty());
      continue;
    }
    ASSERT_EQ(1u, overhead.bubbles.size());
    EXPECT_EQ(c.over, overhead.bubbles[0].actor);
    EXPECT_EQ(c.text, overhead.bubbles[0].text);
    EXPECT_FLOAT_EQ(4, overhead.bubbles[0].seconds);
  }
  // Every line is in the list, the own one drawn as the own.
  host.Step();
  engine::RecyclingScroller& list = *panel->mLoopListView;
  // Three cells for three lines: the sender 4242 got no bubble, yet the line is listed like the
  // others.
  ASSERT_EQ(3, list.NumberOfCells());
  list.ReloadData(0);
  host.Step();
  ASSERT_NE(nullptr, list.GetCellViewAtDataIndex(1));
  // Cells follow the order of arrival, so index 1 is the second case, the line from the own
  // account, and index 0 is the peer's.
  EXPECT_EQ(UI_SquareChatting::ItemSelf, list.GetCellViewAtDataIndex(1)->cellIdentifier());
  ASSERT_NE(nullptr, list.GetCellViewAtDataIndex(0));
  EXPECT_EQ(UI_SquareChatting::ItemOther, list.GetCellViewAtDataIndex(0)->cellIdentifier());
}

TEST_F(ChatBubbles, WithoutAPartyTheLineIsStillListed) {
  // The peer from SetUp still exists, but without a registered manager there is no party to look
  // it up in. The same sender therefore gets no bubble, while the list entry is unaffected.
  PlayerManager::registered = nullptr;
  Receive(88, "no stage");
  EXPECT_TRUE(overhead.bubbles.empty());
  EXPECT_EQ(1, panel->mLoopListView->NumberOfCells());
}

}  // namespace
}  // namespace halvane::testing
