#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "NetFixture.h"
#include "core/AccountIdentityLink.h"
#include "engine/Engine.h"
#include "platform/AtomicFile.h"
#include "platform/KeyValueStore.h"
#include "platform/LogSink.h"

namespace halvane::nettest {
namespace {

constexpr std::string_view File = InstantDeviceID::SaveFileName;

std::string Stored(std::string_view key) {
  const auto text = platform::KeyValueStore::LoadText(File, key);
  return text ? text.value().str() : "<absent>";
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

using InstantDeviceIDTest = NetFixture;

TEST_F(InstantDeviceIDTest, FirstStartWritesTheIdentityAndTheNextReadsIt) {
  const std::string device = platform::DeviceInfo::Instance().DeviceUniqueIdentifier();
  InstantDeviceID* first = StartIdentity();
  const std::string install = first->GetDeviceID();
  // The device id's first 4 characters and the UTC ticks of the first start.
  EXPECT_EQ(device.substr(0, 4) + std::to_string(engine::Clock().UtcNow().Ticks()), install);
  EXPECT_TRUE(std::regex_match(install, std::regex("^[0-9a-f]{4}[0-9]{18}$"))) << install;
  EXPECT_EQ(install, Stored("InstantDeviceID"));
  EXPECT_EQ(device, Stored("RealDeviceID"));
  EXPECT_EQ(0, first->GetUniqueID());
  EXPECT_EQ("User_0", first->GetNickName());
  EXPECT_EQ("<absent>", Stored("NickName"));

  host.clock().AdvanceSeconds(3600);
  InstantDeviceID* second = StartIdentity();
  EXPECT_EQ(install, second->GetDeviceID());
  EXPECT_EQ(device, second->GetRealDeviceID());
}

TEST_F(InstantDeviceIDTest, TheAccountNumberAndNicknameFollowTheAccount) {
  InstantDeviceID* identity = StartIdentity();
  identity->SetUniqueID(42);
  EXPECT_EQ("42", Stored("UniqueID"));
  EXPECT_EQ("User_42", identity->GetNickName());
  EXPECT_EQ(42, StartIdentity()->GetUniqueID());  // the next start reads the file

  identity = StartIdentity();
  identity->SetNickName("Hana");
  identity->SetUniqueID(0);  // logout
  EXPECT_EQ("Hana", identity->GetNickName());
  EXPECT_EQ("Hana", StartIdentity()->GetNickName());
  platform::KeyValueStore::DeleteKey(File, "NickName");
  EXPECT_EQ("User_0", StartIdentity()->GetNickName());

  // A buffered number that is not a whole number reads as 0, with a log line.
  AppSwitch::SetIsLog(true);
  platform::LogCapture log;
  identity->bufferData["GetUniqueID"] = "4x2";
  EXPECT_EQ(0, identity->GetUniqueID());
  EXPECT_TRUE(log.Contains("not a whole number"));
}

TEST_F(InstantDeviceIDTest, ADeletedFileGivesANewInstallID) {
  const std::string install = StartIdentity()->GetDeviceID();
  ASSERT_TRUE(platform::KeyValueStore::DeleteFile(File));
  host.clock().AdvanceSeconds(1);
  InstantDeviceID* identity = StartIdentity();
  EXPECT_NE(install, identity->GetDeviceID());
  EXPECT_EQ(identity->GetDeviceID(), Stored("InstantDeviceID"));
  EXPECT_EQ(platform::DeviceInfo::Instance().DeviceUniqueIdentifier(), Stored("RealDeviceID"));
}

TEST_F(InstantDeviceIDTest, AnUnreadableFileKeepsItsInstallID) {
  StartIdentity()->SetUniqueID(9);
  const std::filesystem::path path = temp.path() / File;
  // The file is damaged: its old id is in there, but it no longer reads.
  std::string bytes = FileBytes(path);
  ASSERT_FALSE(bytes.empty());
  bytes.resize(bytes.size() / 2);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  AppSwitch::SetIsLog(true);
  platform::LogCapture log;
  InstantDeviceID* identity = StartIdentity();
  // No new id was made up over the old one, and the file is as it was.
  EXPECT_EQ("", identity->GetDeviceID());
  EXPECT_EQ(bytes, FileBytes(path));
  EXPECT_TRUE(log.Contains("InstantDeviceID cannot read InstantDeviceID"));
  // The getters give their defaults; the device id comes from the platform for this run.
  EXPECT_EQ(0, identity->GetUniqueID());
  EXPECT_EQ("User_0", identity->GetNickName());
  EXPECT_EQ(platform::DeviceInfo::Instance().DeviceUniqueIdentifier(), identity->GetRealDeviceID());
  // A write fails too and changes only the memory copy.
  identity->SetNickName("Hana");
  EXPECT_EQ("Hana", identity->GetNickName());
  EXPECT_EQ(bytes, FileBytes(path));
  // The boot asks before it logs in: the file is named, and said to be left alone.
  EXPECT_NE(std::string::npos,
            identity->FileProblem().find("the identity file " + path.string() + " cannot be read"))
      << identity->FileProblem();
  EXPECT_NE(std::string::npos, identity->FileProblem().find("left as it is"));
}

// The program holds its small files in memory and writes them together; the install id is not
// one of them, since the login that follows makes an account for it.
TEST_F(InstantDeviceIDTest, TheInstallIDIsOnTheDiskBeforeTheCallReturnsWhileWritesAreHeld) {
  platform::AtomicFile::Holding holding;
  InstantDeviceID* identity = StartIdentity();
  const std::string install = identity->GetDeviceID();
  const std::filesystem::path path = temp.path() / File;
  EXPECT_NE(std::string::npos, FileBytes(path).find(install));
  identity->SetUniqueID(12);
  EXPECT_NE(std::string::npos, FileBytes(path).find("\"UniqueID\",\"text\":\"12\""));
  EXPECT_EQ("", identity->FileProblem());
  // A write the disk refuses is named for the boot to stop on.
  platform::AtomicFile::SetInterruptionHook([](auto, const auto&) { return false; });
  identity->SetNickName("Hana");
  platform::AtomicFile::SetInterruptionHook({});
  EXPECT_NE(std::string::npos,
            identity->FileProblem().find("the identity file " + path.string() + " was not written"))
      << identity->FileProblem();
}

using IdentityInHubTest = NetHubFixture;

TEST_F(IdentityInHubTest, TheHubsTemplateHoldsTheRealIdentityStore) {
  EXPECT_EQ(nullptr, dynamic_cast<InstantDeviceIDStandIn*>(core->instantDeviceID.Get()));
  EXPECT_EQ(identity, InstantDeviceID::FromCore());
  EXPECT_FALSE(identity->GetDeviceID().empty());
  EXPECT_EQ(identity->GetDeviceID(), Stored("InstantDeviceID"));
  // The store is this device's account identity while it runs.
  EXPECT_EQ(static_cast<AccountIdentityLink*>(identity), AccountIdentityLink::Instance());
  engine::DestroyImmediate(identity);
  EXPECT_EQ(nullptr, AccountIdentityLink::Instance());
}

}  // namespace
}  // namespace halvane::nettest
