/*
 * Checks how the toolkit turns a JSON configuration and calls to Play, Stop and Update into
 * running voices and a list of events. Playing time advances by the seconds handed to Update, so
 * the tests step it by hand. Three tests share one small configuration, and the last loads the
 * file from the source tree.
 */
#include <gtest/gtest.h>

#include "platform/AudioToolkit.h"
#include "support/TestSupport.h"

namespace platform {
namespace {

using Kind = AudioToolkit::EventKind;

constexpr std::string_view kConfig = R"({"items": {
  "Music": {"clip": "BGM/Music", "loop": true, "category": "Music"},
  "Click": {"clip": "FX/Click", "length": 0.5}
}})";

TEST(AudioToolkitTest, OneShotsEndAfterTheirLengthLoopsDoNot) {
  AudioToolkit audio;
  ASSERT_TRUE(audio.LoadConfigText(kConfig));
  EXPECT_TRUE(audio.Play("Music"));
  EXPECT_TRUE(audio.Play("Click"));
  EXPECT_TRUE(audio.Play("Click"));
  EXPECT_EQ(2, audio.VoiceCount("Click"));

  // Two steps of 0.25 reach Click's length of 0.5 exactly, and a voice ends on reaching its
  // length, not only after passing it.
  audio.Update(0.25f);
  EXPECT_TRUE(audio.IsPlaying("Click"));
  audio.Update(0.25f);
  EXPECT_FALSE(audio.IsPlaying("Click"));
  audio.Update(1000.0f);
  EXPECT_TRUE(audio.IsPlaying("Music"));

  audio.Stop("Music");
  audio.Stop("Music");  // nothing left: no second event
  EXPECT_FALSE(audio.IsPlaying("Music"));

  // Both Click voices end in the same Update, yet the list holds a single End for the id.
  const std::vector<std::pair<Kind, std::string>> expected{{Kind::Play, "Music"},
                                                           {Kind::Play, "Click"},
                                                           {Kind::Play, "Click"},
                                                           {Kind::End, "Click"},
                                                           {Kind::Stop, "Music"}};
  ASSERT_EQ(expected.size(), audio.Events().size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].first, audio.Events()[i].kind) << i;
    EXPECT_EQ(expected[i].second, audio.Events()[i].id) << i;
  }
}

TEST(AudioToolkitTest, UnknownIdsPlayNothing) {
  AudioToolkit audio;
  ASSERT_TRUE(audio.LoadConfigText(kConfig));
  EXPECT_FALSE(audio.IsItemConfigured("Nope"));
  EXPECT_FALSE(audio.Play("Nope"));
  EXPECT_FALSE(audio.IsPlaying("Nope"));
  // The failed Play leaves one event of its own kind; the two queries leave none.
  ASSERT_EQ(1u, audio.Events().size());
  EXPECT_EQ(Kind::Unknown, audio.Events()[0].kind);
}

TEST(AudioToolkitTest, BadConfigurationKeepsTheOldOne) {
  AudioToolkit audio;
  ASSERT_TRUE(audio.LoadConfigText(kConfig));
  // The cases are a volume of 2, a length of 0, a missing "items" key and text that is not JSON.
  for (std::string_view bad : {R"({"items": {"A": {"volume": 2}}})", R"({"items": {"A": {"length": 0}}})",
                               R"({"other": {}})", "not json"}) {
    std::string error;
    EXPECT_FALSE(audio.LoadConfigText(bad, &error)) << bad;
    EXPECT_TRUE(audio.IsItemConfigured("Click")) << bad;
  }
}

TEST(AudioToolkitTest, SampleConfigurationLoads) {
  AudioToolkit audio;
  std::string error;
  ASSERT_TRUE(audio.LoadConfigFile(testsupport::SourceDir() / "content/audio/audio.json", &error)) << error;
  EXPECT_TRUE(audio.Item("TitleBGM")->loop);
  EXPECT_FALSE(audio.Item("Out_Button_Common")->loop);
}

}  // namespace
}  // namespace platform
