/*
 * Exercises the preference store in a temporary data folder: typed values and their defaults, the
 * point at which they reach the disk, the exact JSON text, and the handling of damaged files. The
 * store, the device info and the settings are shared instances, so tests change them and then call
 * Reload to drop the copy in memory and see what the disk holds. Encoding is compared with a
 * document built separately through nlohmann::json. The rest covers the device identifier kept in
 * the preferences, device values taken from the settings, and the saves triggered by pausing and
 * quitting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/TestHost.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "platform/LogSink.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"
#include "platform/StorageText.h"
#include "support/TestSupport.h"

using platform::Preferences;

namespace {

// The order of members matters: dir must exist before root points at it, and since members are
// destroyed in reverse, root is gone before the folder is. prefs refers to the one shared store,
// so values set by a test live outside the fixture.
class PreferencesTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  platform::ScopedDataRoot root{dir.path()};
  Preferences& prefs = Preferences::Instance();
};

TEST_F(PreferencesTest, TypedValuesPersistOnlyWhenSaved) {
  prefs.SetString("DefDataKey", "arbszPsOCg_77.es");
  prefs.SetInt("IsAgreement", 1);
  prefs.SetFloat("Volume", 0.35f);
  prefs.SetFloat("Broken", std::nanf(""));
  prefs.SetString("DeleteDataKeyList", "[\"a.es\",\"b.es\"]");
  EXPECT_EQ(1, prefs.GetInt("IsAgreement"));
  // Another type than the stored one reads as the default.
  EXPECT_EQ(7, prefs.GetInt("DefDataKey", 7));
  EXPECT_EQ("x", prefs.GetString("IsAgreement", "x"));
  EXPECT_EQ(2.5f, prefs.GetFloat("IsAgreement", 2.5f));

  prefs.Reload();  // not saved: gone
  EXPECT_FALSE(prefs.HasKey("DefDataKey"));

  // Set again in full because the Reload above dropped the first set.
  prefs.SetString("DefDataKey", "arbszPsOCg_77.es");
  prefs.SetInt("IsAgreement", 1);
  prefs.SetFloat("Volume", 0.35f);
  prefs.SetFloat("Broken", std::nanf(""));
  ASSERT_TRUE(prefs.Save());
  prefs.Reload();
  EXPECT_EQ("arbszPsOCg_77.es", prefs.GetString("DefDataKey", "arbszPsOCg.es"));
  EXPECT_EQ(1, prefs.GetInt("IsAgreement"));
  // Exact comparison is right here: a float widened to double for the file and narrowed again is
  // the same float.
  EXPECT_EQ(0.35f, prefs.GetFloat("Volume"));
  // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(prefs.GetFloat("Broken")));
  EXPECT_EQ("arbszPsOCg.es", prefs.GetString("Missing", "arbszPsOCg.es"));

  // A deletion, like a set, must be followed by Save to outlast a Reload. Volume staying behind
  // shows that only the named key went.
  prefs.DeleteKey("IsAgreement");
  EXPECT_FALSE(prefs.HasKey("IsAgreement"));
  ASSERT_TRUE(prefs.Save());
  prefs.Reload();
  EXPECT_FALSE(prefs.HasKey("IsAgreement"));
  EXPECT_TRUE(prefs.HasKey("Volume"));
  prefs.DeleteAll();
  ASSERT_TRUE(prefs.Save());
  prefs.Reload();
  EXPECT_FALSE(prefs.HasKey("Volume"));
}

// The file's text written straight out is the JSON document's dump the file has always been,
// for every kind of value and of text (escapes, other scripts, bytes that are not UTF-8).
TEST(PreferencesEncodeTest, TheTextIsTheDocumentsDump) {
  // Builds the expected document. The order in which members are added doesn't matter, because
  // nlohmann::json objects keep their keys sorted; the entries themselves follow the order of the
  // map.
  const auto document = [](const std::map<std::string, Preferences::Value, std::less<>>& values) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, value] : values) {
      nlohmann::json entry = nlohmann::json::object();
      // Put takes two member names because dump throws on a string that is not valid UTF-8; such
      // text has to go under the second name in an encoded form.
      platform::StorageText::Put(entry, "key", "key64", key);
      if (const auto* i = std::get_if<int32_t>(&value)) {
        entry["int"] = *i;
      } else if (const auto* f = std::get_if<float>(&value)) {
        // JSON has no number for NaN or the infinities, so they are stored as words under a name
        // of their own. A finite float is written as a double: 0.35f comes out as
        // 0.3499999940395355.
        if (std::isfinite(*f))
          entry["float"] = static_cast<double>(*f);
        else
          entry["floatText"] = std::isnan(*f) ? "NaN" : *f > 0 ? "Infinity" : "-Infinity";
      } else {
        platform::StorageText::Put(entry, "string", "string64", std::get<std::string>(value));
      }
      list.push_back(std::move(entry));
    }
    return nlohmann::json{{"format", "halvane-prefs"}, {"version", 1}, {"values", std::move(list)}}.dump();
  };
  const float inf = std::numeric_limits<float>::infinity();
  // These are the edges of each type. The smallest int32_t is spelled as a subtraction because
  // 2147483648 is no int literal, 1e-38f lies below the smallest normal float, and -0.0f must keep
  // its sign. In the texts, byte 0x01 has to be escaped while 0x7f stays as it is.
  const std::map<std::string, Preferences::Value, std::less<>> cases[] = {
      {},
      {{"IsAgreement", 1}, {"Negative", int32_t{-2147483647 - 1}}, {"Max", int32_t{2147483647}}},
      {{"Volume", 0.35f}, {"Tiny", 1e-38f}, {"Zero", -0.0f}, {"Big", 3.4e38f}},
      {{"NaN", std::nanf("")}, {"Up", inf}, {"Down", -inf}},
      {{"DefDataKey", std::string("arbszPsOCg_77.es")},
       {"List", std::string("[\"a.es\",\"b\\c\"]")},
       {"Lines", std::string("a\nb\tc\x01\x7f")},
       {"Korean", std::string("안녕 😀")},
       {"Empty", std::string()}},
      {{"\xff\xfe", std::string("\xc0\xaf")}, {"\xff", 3}, {"key\"quote", 0.5f}},
  };
  for (const auto& values : cases) EXPECT_EQ(document(values), Preferences::Encode(values));
}

TEST_F(PreferencesTest, CorruptFileIsKeptAsideNotErased) {
  const std::string junk = "{\"format\":\"halvane-prefs\",\"values\":[{\"key\":";
  // The temporary stream closes at the end of the statement, so the bytes are on the disk before
  // the getter below makes the store load them.
  std::ofstream(dir.path() / Preferences::FileName) << junk;
  platform::LogCapture log;
  EXPECT_EQ(0, prefs.GetInt("IsAgreement"));
  // The getter just returns its default; LoadStatus is where a caller learns that the load failed.
  EXPECT_EQ(platform::FileError::Unreadable, prefs.LoadStatus().error());
  EXPECT_TRUE(log.Contains("corrupt preferences"));

  // Saving after a failed load replaces the file, so the damaged bytes must be under the other
  // name by the time Save returns.
  prefs.SetInt("IsAgreement", 1);
  ASSERT_TRUE(prefs.Save());
  std::ifstream aside(dir.path() / "preferences.json.unreadable");
  EXPECT_EQ(junk, std::string(std::istreambuf_iterator<char>(aside), {}));
}

// Files of the right form in JSON but with members of the wrong type or range: each reads as
// unreadable (kept aside), never as an exception out of a getter or a float cast out of range.
TEST_F(PreferencesTest, MembersOfTheWrongTypeOrRangeMakeTheFileUnreadable) {
  // The last two numbers fit a double but not a float, whose limit is about 3.4028e38. Converting
  // such a double to float is undefined in C++, so the range must be checked before the cast.
  const char* files[] = {
      R"({"format":1,"values":[]})",
      R"({"format":null,"values":[]})",
      R"([1,2])",
      R"({"format":"halvane-prefs","values":{}})",
      R"({"format":"halvane-prefs","values":[{"key":"Volume","float":1e300}]})",
      R"({"format":"halvane-prefs","values":[{"key":"Volume","float":-3.5e38}]})",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::ofstream(dir.path() / Preferences::FileName) << file;
    // Without this the getter would answer from the previous file's load.
    prefs.Reload();
    platform::LogCapture log;
    EXPECT_EQ(0.0f, prefs.GetFloat("Volume"));
    EXPECT_EQ(platform::FileError::Unreadable, prefs.LoadStatus().error());
    std::filesystem::remove(dir.path() / "preferences.json.unreadable");
  }
  // The largest float still reads.
  std::ofstream(dir.path() / Preferences::FileName)
      << R"({"format":"halvane-prefs","values":[{"key":"Volume","float":3.4028234663852886e38}]})";
  // The number is the float maximum written as a double, so the range check must include its
  // bound.
  prefs.Reload();
  EXPECT_EQ(std::numeric_limits<float>::max(), prefs.GetFloat("Volume"));
  EXPECT_TRUE(prefs.LoadStatus().ok());
}

TEST_F(PreferencesTest, DeviceIdIsMadeOnceAndKept) {
  auto& device = platform::DeviceInfo::Instance();
  const auto id = device.DeviceUniqueIdentifier();
  EXPECT_EQ(32u, id.size());
  EXPECT_EQ(std::string::npos, id.find_first_not_of("0123456789abcdef"));
  // A later run (fresh caches, same data root) reads the same id from the saved preferences.
  device.Reset();
  // With both caches dropped, the same id can come only from the disk. No Save is called here, so
  // making the id must have saved it.
  prefs.Reload();
  EXPECT_EQ(id, device.DeviceUniqueIdentifier());
  // A new installation (new data root) gets another.
  testsupport::TempDir other;
  // Neither Reset nor Reload follows, so the change of root alone must make the old id be
  // forgotten.
  platform::ScopedDataRoot otherRoot(other.path());
  EXPECT_NE(id, device.DeviceUniqueIdentifier());
}

TEST_F(PreferencesTest, DeviceRecordsRequestsAndReadsSettings) {
  auto& device = platform::DeviceInfo::Instance();
  auto& settings = platform::Settings::Instance();
  settings.Set("system_language", "Korean");
  settings.Set("region", "KR");
  settings.Set("platform", "IPhonePlayer");
  settings.Set("screen_width", "720");
  EXPECT_EQ(platform::SystemLanguage::Korean, device.Language());
  EXPECT_EQ(23, static_cast<int>(device.Language()));
  EXPECT_STREQ("Korean", platform::SystemLanguageName(device.Language()));
  EXPECT_EQ("KR", device.Region());
  // No currency was set: it follows from the region.
  EXPECT_EQ("KRW", device.Currency());
  EXPECT_EQ(platform::RuntimePlatform::IPhonePlayer, device.Platform());
  EXPECT_EQ(720, device.ScreenWidth());
  // No height was set, so this is the default.
  EXPECT_EQ(1920, device.ScreenHeight());
  EXPECT_FALSE(device.AppVersion().empty());
  // The settings are shared by the whole process; left in place, these would reach later tests.
  settings.Reset();

  engine::TestHost host;
  device.SetSleepTimeout(platform::DeviceInfo::NeverSleep);
  device.Quit();
  EXPECT_TRUE(host.engine().QuitRequested());
  EXPECT_EQ(-1, device.SleepTimeout());
  EXPECT_TRUE(device.QuitRequested());
  // Calls are recorded in order with their arguments, NeverSleep appearing as its value -1.
  EXPECT_EQ((std::vector<std::string>{"SetSleepTimeout(-1)", "Quit()"}), device.Calls());
}

}  // namespace

namespace {

TEST_F(PreferencesTest, TheAppGoingAwaySavesThem) {
  engine::TestHost host;
  prefs.SaveWithApplication(host.engine());
  const struct {
    const char* what;
    std::function<void()> act;
    int32_t set;
    int32_t onDisk;  // -1: nothing saved
  } cases[] = {
      {"resume", [&] { host.engine().SetApplicationPaused(false); }, 1, -1},
      {"pause", [&] { host.engine().SetApplicationPaused(true); }, 2, 2},
      {"quit", [&] { host.engine().Quit(); }, 3, 3},
  };
  // The order of the cases matters. Resume runs first, while no file exists, so its unsaved 1 is
  // lost and -1 is read. Pause then leaves 2 on the disk, and had quit not saved, its case would
  // read that 2 in place of 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prefs.SetInt("Counter", c.set);
    c.act();
    prefs.Reload();  // what the disk holds
    EXPECT_EQ(c.onDisk, prefs.GetInt("Counter", -1));
  }
}

}  // namespace
