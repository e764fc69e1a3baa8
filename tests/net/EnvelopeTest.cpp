/*
 * Checks how a request is built and sent: the header that GetRequest fills in, the envelope that
 * GetRequestRoot puts around the body as JSON, and the MessagePack map that carries the envelope.
 * Header values come from the identity, the device, the session and the static settings at the
 * moment of the call. Most tests run on the hub fixture, whose shared switches and preferences
 * they change to compare log builds with release ones. The wire test needs no hub and works on
 * hand-made envelopes.
 */
#include <gtest/gtest.h>

#include <regex>

#include "NetFixture.h"
#include "core/LocalizationDataManager.h"
#include "core/StaticSet.h"
#include "net/ProtocolBodies.h"
#include "net/RequestRoot.h"
#include "net/SessionLink.h"
#include "platform/LogSink.h"
#include "platform/msgpack/MsgPackReader.h"
#include "platform/msgpack/MsgPackWriter.h"
#include "save/UserSecureDataManager.h"

namespace halvane::nettest {
namespace {

using platform::hub::DecodeHubValue;
using platform::hub::EncodeHubValue;
using platform::hub::RawValue;

// The envelope's map as field name to the MessagePack type of its value.
std::map<std::string, platform::msgpack::ValueType> FieldTypes(const RawValue& bytes) {
  platform::msgpack::Reader r(bytes);
  std::map<std::string, platform::msgpack::ValueType> types;
  const uint32_t n = r.ReadMapHeader();
  for (uint32_t i = 0; i < n; ++i) {
    std::string name = r.ReadString();
    // NextType only looks at the value, so Skip must still step over it, or the next ReadString
    // would start on a value and not on a name.
    types[name] = r.NextType();
    r.Skip();
  }
  return types;
}

using EnvelopeTest = NetHubFixture;

TEST_F(EnvelopeTest, TheHeaderComesFromItsSourcesBeforeAndAfterLogin) {
  // Language and platform are pinned so that the header's texts do not depend on the machine
  // running the test.
  core->localizationDataManager->language = platform::SystemLanguage::Korean;
  platform::DeviceInfo::Instance().SetPlatform(platform::RuntimePlatform::Android);
  auto request = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
  EXPECT_EQ(0, request.userID);  // before the first login
  EXPECT_EQ(core->userSecureDataManager->GetGameServer(), request.serverID);
  EXPECT_EQ(identity->GetDeviceID(), request.instantID);
  EXPECT_FALSE(request.instantID.empty());
  EXPECT_EQ(platform::DeviceInfo::Instance().DeviceUniqueIdentifier(), request.realDeviceID);
  EXPECT_EQ("Guest", request.socialType);
  EXPECT_EQ("", request.socialID);
  EXPECT_EQ("Android", request.platform);
  EXPECT_EQ(core->staticSet->AppID, request.appID);
  EXPECT_EQ(StaticSet::AppVersionCode, request.appVersion);
  EXPECT_EQ("Korean", request.localization);

  // Every source is read afresh: the login's account number and a signed-in session.
  identity->SetUniqueID(77);
  GuestSessionStandIn session;
  session.sessionType = "Google";
  session.sessionID = "g-1";
  SessionLink::SetInstance(&session);
  request = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
  // The link holds the address of a local object, so it is taken out again before that object can
  // go out of scope. The request already has its values by then.
  SessionLink::SetInstance(nullptr);
  EXPECT_EQ(77, request.userID);
  EXPECT_EQ("Google", request.socialType);
  EXPECT_EQ("g-1", request.socialID);

  const auto json = SaveJson::ParseText(*RequestRoot::GetRequestRoot(request)->JSONProtocol);
  const std::vector<std::string> names = {"userID", "serverID", "instantID", "realDeviceID", "socialType",
                                          "socialID", "platform", "appID", "appVersion", "localization",
                                          // The boot login's own member: the sign-in's proof.
                                          "socialToken"};
  std::vector<std::string> written;
  for (const auto& [name, value] : json.items()) written.push_back(name);
  // Compares the order as well as the names: the header's fields come first, the body's own member
  // last.
  EXPECT_EQ(names, written);
  EXPECT_EQ(77, json["userID"]);
}

TEST_F(EnvelopeTest, TwoEnvelopesOfOneBodyDifferOnlyInTheirRequestId) {
  // The body is built once, so a difference between the envelopes can come only from wrapping it.
  const auto body = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
  const auto first = RequestRoot::GetRequestRoot(body);
  const auto second = RequestRoot::GetRequestRoot(body);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(104, first->ProtocolType);
  EXPECT_EQ(first->ProtocolType, second->ProtocolType);
  EXPECT_EQ(first->JSONProtocol, second->JSONProtocol);
  EXPECT_EQ(first->DebuggingText, second->DebuggingText);
  EXPECT_NE(first->RequestGUID, second->RequestGUID);
  // 32 lowercase hexadecimal digits without dashes.
  EXPECT_TRUE(std::regex_match(first->RequestGUID.str(), std::regex("^[0-9a-f]{32}$")))
      << first->RequestGUID.str();
}

TEST_F(EnvelopeTest, ATypeOutsideTheCatalogueGivesNoEnvelope) {
  AppSwitch::SetIsLog(true);
  platform::LogCapture log;
  const auto body = RequestBase::GetRequest<REQ_OutGame_Hero_LevelUp>();
  // The object is a level-up body, but the caller names its base type.
  const RequestBase& asBase = body;
  // The protocol number is looked up by the type the caller names, not by the object behind the
  // reference. The same object passed as its own type finds 3203 below.
  EXPECT_FALSE(RequestRoot::GetRequestRoot(asBase));
  EXPECT_TRUE(
      log.Contains("#SignalRManager# 잘못된 리퀘스트 타입 입력 (RequestBase). "
                   "NetworkDefine.ProtocolRequestTypeMap 참조바람."));
  EXPECT_EQ(3203, RequestRoot::GetRequestRoot(body)->ProtocolType);
}

// The log switch is left alone here, which is the release case.
TEST_F(EnvelopeTest, ReleaseSendsNoDebuggingTextAndTheBareDeviceID) {
  const auto body = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
  EXPECT_EQ(identity->GetRealDeviceID(), body.realDeviceID);
  const auto root = RequestRoot::GetRequestRoot(body);
  EXPECT_TRUE(root->DebuggingText.IsNull());
  const auto types = FieldTypes(EncodeHubValue(*root));
  using platform::msgpack::ValueType;
  // The debugging text travels as nil instead of being left out, so the map has four fields either
  // way.
  const std::map<std::string, ValueType> expected = {{"ProtocolType", ValueType::Integer},
                                                     {"JSONProtocol", ValueType::Str},
                                                     {"RequestGUID", ValueType::Str},
                                                     {"DebuggingText", ValueType::Nil}};
  EXPECT_EQ(expected, types);
}

TEST_F(EnvelopeTest, DebugBuildCutsTheDeviceIDAndSuffixToFortyNineCharacters) {
  AppSwitch::SetIsLog(true);
  const std::string device = identity->GetRealDeviceID();
  // Both lengths are checked first because the cut below relies on them: 32 characters of device
  // ID leave 49 - 32 = 17 for the suffix.
  ASSERT_EQ(32u, device.size());
  const std::string suffix = RequestBase::GetTestID();
  ASSERT_EQ(32u, suffix.size());
  EXPECT_EQ(suffix, RequestBase::GetTestID());  // kept once made
  const auto body = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
  EXPECT_EQ(device + suffix.substr(0, 17), body.realDeviceID);
  const auto root = RequestRoot::GetRequestRoot(body);
  EXPECT_TRUE(root->DebuggingText.str().starts_with("UserName: ")) << root->DebuggingText.str();
  EXPECT_NE(std::string::npos, root->DebuggingText.str().find(",StackTrace: "));
  // A shorter pair is sent whole.
  platform::Preferences::Instance().SetString("TestIDSuffix", "abc");
  // 32 + 3 = 35 characters stay under the limit of 49, so nothing is cut.
  EXPECT_EQ(device + "abc", RequestBase::GetRequest<REQ_StartLoader_AllInOne>().realDeviceID);
}

// The forced account is stored as separate values that are absent until set and absent again after
// the reset.
TEST_F(EnvelopeTest, TheForcedAccountKeysComeAndGo) {
  EXPECT_FALSE(RequestBase::GetForceAccount_UserID());
  EXPECT_FALSE(RequestBase::GetForceAccount_SessionType());
  RequestBase::SetForceAccount(5, 10000, "Guest", "");
  EXPECT_EQ(5, RequestBase::GetForceAccount_UserID());
  EXPECT_EQ(10000, RequestBase::GetForceAccount_ServerID());
  EXPECT_EQ("Guest", RequestBase::GetForceAccount_SessionType());
  // An empty session ID that was set is a value, unlike the missing one after the reset.
  EXPECT_EQ("", RequestBase::GetForceAccount_SessionID());
  // The header never reads them.
  EXPECT_EQ(0, RequestBase::GetRequest<REQ_StartLoader_Login>().userID);
  RequestBase::ResetForceAccount();
  EXPECT_FALSE(RequestBase::GetForceAccount_ServerID());
  EXPECT_FALSE(RequestBase::GetForceAccount_SessionID());
}

TEST(EnvelopeWire, BothEnvelopesTravelAsMapsReadInAnyOrder) {
  RequestRoot request;
  request.ProtocolType = 3203;
  request.JSONProtocol = "{}";
  request.RequestGUID = "0123456789abcdef0123456789abcdef";
  // Encoding and decoding again must keep a null text null and not turn it into an empty one.
  const RequestRoot back = DecodeHubValue<RequestRoot>(EncodeHubValue(request));
  EXPECT_EQ(3203, back.ProtocolType);
  EXPECT_EQ("{}", back.JSONProtocol);
  EXPECT_EQ(request.RequestGUID, back.RequestGUID);
  EXPECT_TRUE(back.DebuggingText.IsNull());

  // A server may order the fields as it likes and add its own.
  platform::msgpack::Writer w;
  // Six fields in mixed order. Extra is unknown to the client and holds an array, so the reader
  // has to skip the whole value to find the next name.
  w.WriteMapHeader(6);
  w.WriteString("ServerTime");
  w.WriteInt(638000000000000000);
  w.WriteString("Extra");
  w.WriteArrayHeader(1);
  w.WriteBool(true);
  w.WriteString("JSONProtocol");
  w.WriteNil();
  w.WriteString("Error");
  w.WriteString("no such protocol");
  w.WriteString("rCode");
  w.WriteInt(2);
  w.WriteString("RunTime");
  w.WriteInt(12345);
  const ResponseRoot response = DecodeHubValue<ResponseRoot>(w.Take());
  EXPECT_EQ(2, response.rCode);
  EXPECT_TRUE(response.JSONProtocol.IsNull());
  EXPECT_EQ("no such protocol", response.Error);
  EXPECT_EQ(12345, response.RunTime);
  EXPECT_EQ(638000000000000000, response.ServerTime);

  // Encodes what was just decoded, to show that the client's own writer and reader agree on the
  // response too.
  const ResponseRoot again = DecodeHubValue<ResponseRoot>(EncodeHubValue(response));
  EXPECT_EQ(response.Error, again.Error);
  EXPECT_EQ(response.ServerTime, again.ServerTime);

  // A field of the wrong type is a decode error, not a value.
  platform::msgpack::Writer bad;
  bad.WriteMapHeader(1);
  bad.WriteString("rCode");
  bad.WriteString("one");
  EXPECT_THROW(DecodeHubValue<ResponseRoot>(bad.Take()), platform::msgpack::DecodeError);
  // 0x92 opens an array of two elements, here 1 and 2. An envelope must be a map, so an array is
  // refused even though it is well-formed MessagePack.
  EXPECT_THROW(DecodeHubValue<ResponseRoot>(RawValue{0x92, 0x01, 0x02}), platform::msgpack::DecodeError);
}

}  // namespace
}  // namespace halvane::nettest
