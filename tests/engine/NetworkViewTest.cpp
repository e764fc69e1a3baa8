/*
 * Drives RPC delivery through a NetworkView in two kinds of room. The first test uses the current
 * room and follows calls from Rpc through host.Step() to the registered handler. The second uses a
 * ScriptedRoom, where Inject plays the remote sender and sent() shows what the local side sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/network/NetworkView.h"

namespace {

using engine::NetType;
using engine::NetValue;
using engine::NetworkView;

class NetworkViewTest : public ::testing::Test {
 protected:
  engine::TestHost host;
};

TEST_F(NetworkViewTest, OfflineCallsSentInAFrameRunInTheNextInSendOrder) {
  engine::NetworkRoom& room = engine::NetworkRoom::Current();
  engine::GameObject* hero =
      room.Instantiate("", {1, 2, 3}, {}, {NetValue(int32_t{7}), NetValue(std::string("ally"))});
  NetworkView* view = hero->GetComponent<NetworkView>();
  ASSERT_NE(nullptr, view);
  EXPECT_TRUE(view->IsMine());
  EXPECT_EQ(std::get<int32_t>(view->instantiationData()[0]), 7);
  EXPECT_EQ(view, room.Find(view->viewID()));

  std::vector<std::string> calls;
  view->RegisterRpc("BeHitRpc", {NetType::Int, NetType::Float},
                    [&](const std::vector<NetValue>& a, const engine::RpcInfo& info) {
                      calls.push_back("hit " + std::to_string(std::get<int32_t>(a[0])) + " from " +
                                      std::to_string(info.sender));
                      // Only the value 1 sends again. The follow-up carries 3, so the chain ends
                      // after one extra call.
                      if (std::get<int32_t>(a[0]) == 1)
                        view->Rpc("BeHitRpc", int32_t{3}, 1.0f);  // sent inside a delivery
                    });
  host.Step();
  view->Rpc("BeHitRpc", int32_t{1}, 0.5f);
  view->Rpc("BeHitRpc", int32_t{2}, 0.5f);
  EXPECT_TRUE(calls.empty());  // never inside the send
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"hit 1 from 1", "hit 2 from 1"}), calls);
  host.Step();
  // The call carrying 3 was sent while the second step was delivering, so it waited for this third
  // step: two entries became three.
  EXPECT_EQ(3u, calls.size());

  // The id is copied first because the view must not be read once it has been destroyed.
  const int32_t id = view->viewID();
  room.Destroy(view);
  host.Step();
  EXPECT_EQ(nullptr, room.Find(id));
}

TEST_F(NetworkViewTest, ScriptedRoomRecordsSendsAndDropsMistypedCalls) {
  engine::ScriptedRoom room;
  room.SetLocalActorNumber(2);
  engine::GameObject* other = engine::GameObject::Create("Other");
  // The local actor is 2 and the view is added with 5, so IsMine() is false.
  NetworkView* view = room.AddView(other, 5);
  EXPECT_FALSE(view->IsMine());
  std::vector<int32_t> senders;
  view->RegisterRpc(
      "RotateToRpc", {NetType::Vector3},
      [&](const std::vector<NetValue>&, const engine::RpcInfo& info) { senders.push_back(info.sender); });

  engine::LogCapture log;
  room.Inject(view->viewID(), "RotateToRpc", {NetValue(base::Vector3(1, 0, 0))}, 5);
  room.Inject(view->viewID(), "RotateToRpc", {NetValue(1.0f)}, 5);  // wrong type
  room.Inject(view->viewID(), "RotateToRpc", {}, 5);                // wrong arity
  room.Inject(view->viewID(), "Unknown", {}, 5);
  host.Step();
  // Of the four injected calls, just the one whose arguments match {Vector3} reaches the handler.
  EXPECT_EQ(std::vector<int32_t>{5}, senders);
  EXPECT_TRUE(log.Contains("RPC 'RotateToRpc' dropped: arguments (float) do not fit"));
  EXPECT_TRUE(log.Contains("RPC 'Unknown' dropped"));

  view->Rpc("RotateToRpc", base::Vector3(0, 0, 1));
  // Injected calls don't count as sent, and the record is there without another step.
  ASSERT_EQ(1u, room.sent().size());
  EXPECT_EQ("RotateToRpc", room.sent()[0].name);
  EXPECT_EQ(2, room.sent()[0].sender);
}

}  // namespace
