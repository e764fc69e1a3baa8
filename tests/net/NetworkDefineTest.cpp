/*
 * Checks the static protocol catalogue from three sides: request body type to protocol, numeric id
 * to name, and membership of the force-block set. Both tests use static lookups alone, so they
 * need no server, client or fixture.
 */
#include <gtest/gtest.h>

#include "hub/OutGameProtocol.h"
#include "net/NetworkDefine.h"
#include "net/ProtocolBodies.h"

namespace halvane {
namespace {

using Protocol = NetworkDefine::Protocol;

TEST(NetworkDefine, TheCatalogueMapsEveryBodyTypeToItsProtocol) {
  const auto& map = NetworkDefine::ProtocolRequestTypeMap();
  // Fails when a body type is added to the map, or dropped from it, without ProtocolCount moving
  // along.
  EXPECT_EQ(NetworkDefine::ProtocolCount, map.size());
  EXPECT_EQ(Protocol::OutGame_Hero_LevelUp, map.at(typeid(REQ_OutGame_Hero_LevelUp)));
  EXPECT_EQ(3203, static_cast<int32_t>(map.at(typeid(REQ_OutGame_Hero_LevelUp))));
  EXPECT_EQ(Protocol::StartLoader_AllInOne, map.at(typeid(REQ_StartLoader_AllInOne)));
  // The bodies the hub declares itself are in the same map.
  EXPECT_EQ(Protocol::OutGame_MainMenu_Notice, map.at(typeid(REQ_OutGame_MainMenu_Notice)));
  EXPECT_EQ(2010, static_cast<int32_t>(map.at(typeid(REQ_OutGame_MainMenu_GetConnectionReward))));
  // The base class and unrelated types are not request bodies.
  EXPECT_FALSE(NetworkDefine::ProtocolOf(typeid(RequestBase)));
  EXPECT_FALSE(NetworkDefine::ProtocolOf(typeid(RES_StartLoader_AllInOne)));

  EXPECT_EQ("StartLoader_AllInOne", NetworkDefine::ProtocolName(104));
  // 105 directly follows the known 104 but belongs to no protocol: an unknown id gives an empty
  // name.
  EXPECT_EQ("", NetworkDefine::ProtocolName(105));
  EXPECT_FALSE(NetworkDefine::FindProtocol(0));
}

TEST(NetworkDefine, ForceBlockHoldsTheFortyThreeSpendingProtocols) {
  // A bare count, so changing the set means changing this number too; the table below samples only
  // seven of the blocked ids.
  EXPECT_EQ(43u, NetworkDefine::ProtocolForceBlockSet().size());
  const struct {
    int32_t id;
    bool forceBlock;
  } cases[] = {
      {3203, true},   {3001, true},   {300, true},    {1100, true},   {1102, true},   {2006, true},
      {3402, true},   {3300, false},  {3100, false},  {3200, false},  {10000, false}, {10001, false},
      {10002, false}, {10003, false}, {20000, false}, {20001, false}, {20002, false}, {20003, false},
      {104, false},   {3000, false},  {10004, false},
  };
  for (const auto& c : cases) {
    // The set and the predicate are asked separately so that they cannot drift apart.
    EXPECT_EQ(c.forceBlock, NetworkDefine::ProtocolForceBlockSet().contains(c.id)) << c.id;
    EXPECT_EQ(c.forceBlock, NetworkDefine::IsForceBlock(static_cast<Protocol>(c.id))) << c.id;
  }
}

}  // namespace
}  // namespace halvane
