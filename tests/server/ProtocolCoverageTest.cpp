// Every request the client can send meets a handler on the local server, or a refusal the server
// documents: a protocol added to the catalogue without either fails here, not in a player's lobby.
#include <gtest/gtest.h>

#include <string>

#include "common/Protocols.h"
#include "server/GameServer.h"
#include "server/RefusedProtocols.h"
#include "server/RequestFixture.h"

namespace halvane::server {
namespace {

TEST(ProtocolCoverage, EveryCatalogueProtocolHasAHandlerOrADocumentedRefusal) {
  GameServer server{GameServerOptions{}};
  for (const ProtocolEntry& entry : ProtocolCatalogue) {
    const bool handled = server.Requests().HasProtocolHandler(entry.id());
    const bool refused = FindRefusedProtocol(entry.id()) != nullptr;
    EXPECT_TRUE(handled || refused) << entry.name << " (" << entry.id()
                                    << ") has no handler and no documented refusal";
    // A refusal left behind once a handler arrived would document what the server no longer does.
    EXPECT_FALSE(handled && refused) << entry.name << " is both handled and listed as refused";
  }
  for (const RefusedProtocol& refused : RefusedProtocols) {
    EXPECT_NE(nullptr, FindProtocolEntry(ProtocolIdOf(refused.protocol)));
    EXPECT_FALSE(refused.reason.empty()) << ProtocolName(ProtocolIdOf(refused.protocol));
  }
}

class RefusedProtocolTest : public requesttest::RequestTest {};

TEST_F(RefusedProtocolTest, ARefusedProtocolAnswersFailWithItsReason) {
  OpenStore();
  user = LogIn();
  for (const RefusedProtocol& refused : RefusedProtocols) {
    const int32_t id = ProtocolIdOf(refused.protocol);
    RequestEnvelope e;
    e.protocolType = id;
    e.json = Header().dump();
    e.guid = "refused-" + std::to_string(id);
    const MethodResult result = requests.Handle("c-install-1", EncodeRequestEnvelope(e));
    ASSERT_TRUE(result.value);
    const ResponseEnvelope answer = DecodeResponseEnvelope(*result.value);
    EXPECT_EQ(2, answer.rCode);
    EXPECT_FALSE(answer.json);
    const std::string error = answer.error.value_or("");
    EXPECT_NE(std::string::npos, error.find(ProtocolName(id))) << error;
    EXPECT_NE(std::string::npos, error.find(refused.reason)) << error;
  }
}

}  // namespace
}  // namespace halvane::server
