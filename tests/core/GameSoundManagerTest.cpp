/*
 * Drives the sound manager and judges it by what reaches the audio toolkit: the recorded events
 * and the voices now playing. The toolkit is a singleton, so the fixture resets it before and
 * after a test and loads the real audio configuration in between.
 */
#include <gtest/gtest.h>

#include "core/GameSoundManager.h"
#include "platform/AudioToolkit.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using BGM = GameSoundManager::BGM;
using FX = GameSoundManager::FX;
using Kind = platform::AudioToolkit::EventKind;

class GameSoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio.Reset();
    ASSERT_TRUE(audio.LoadConfigFile(testsupport::SourceDir() / "content/audio/audio.json"));
    // The manager gets functions instead of values, so a test can flip musicOn or effectsOn midway
    // and the next call sees the change.
    sound.SetSwitches([this] { return musicOn; }, [this] { return effectsOn; });
  }
  void TearDown() override { audio.Reset(); }
  int Count(Kind kind, std::string_view id) const {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of events that match both kind and
    // id.
    for (const auto& e : audio.Events()) n += e.kind == kind && e.id == id;
    return n;
  }

  platform::AudioToolkit& audio = platform::AudioToolkit::Instance();
  GameSoundManager sound;
  bool musicOn = true;
  bool effectsOn = true;
};

TEST_F(GameSoundManagerTest, MusicIsNeverStartedTwiceAndOnlyOneTrackPlays) {
  sound.Play_BGM(BGM::TitleBGM);
  sound.Play_BGM(BGM::NomalBattleBGM);
  sound.Play_BGM(BGM::NomalBattleBGM);
  // Events show how often a start was requested and voices show what is running; the repeated call
  // must add to neither.
  EXPECT_EQ(1, Count(Kind::Play, "NomalBattleBGM"));
  EXPECT_EQ(1, audio.VoiceCount("NomalBattleBGM"));
  EXPECT_FALSE(audio.IsPlaying("TitleBGM"));

  sound.Play_BGM(BGM::BossBattleBGM);
  sound.Play_BGM(BGM::OutGameBGM);
  int playing = 0;
  // The member names double as audio ids, so the enum's name table can be used to ask for each
  // track.
  for (const auto& m : EnumInfoOf(BGM{}).Members()) playing += audio.IsPlaying(m.name);
  EXPECT_EQ(1, playing);

  sound.StopAllBGM();
  EXPECT_FALSE(audio.IsPlaying("OutGameBGM"));
}

TEST_F(GameSoundManagerTest, MusicOffStopsTheOthersAndPlaysNothing) {
  sound.Play_BGM(BGM::TitleBGM);
  musicOn = false;
  // With music off, the call still silences the current track but sends no play request for the
  // new one.
  sound.Play_BGM(BGM::OutGameBGM);
  EXPECT_FALSE(audio.IsPlaying("TitleBGM"));
  EXPECT_FALSE(audio.IsPlaying("OutGameBGM"));
  EXPECT_EQ(0, Count(Kind::Play, "OutGameBGM"));
}

TEST_F(GameSoundManagerTest, EffectPathsTestSwitchAndConfiguration) {
  sound.PlayFx(FX::Sfx_Inagame_SkillUse);
  EXPECT_TRUE(sound.CheckSoundPlay(FX::Sfx_Inagame_SkillUse));

  effectsOn = false;
  sound.StopFx(FX::Sfx_Inagame_SkillUse);  // switch off: left playing
  EXPECT_TRUE(sound.CheckSoundPlay(FX::Sfx_Inagame_SkillUse));
  sound.PlayFx(FX::Sfx_Common_Click_001);
  sound.Play_ES_Button_Common();
  // The single event is the first PlayFx; the stop, the click and the button call made with
  // effects off left no trace.
  EXPECT_TRUE(audio.Events().size() == 1);

  effectsOn = true;
  sound.StopFx("Sfx_Inagame_SkillUse");
  EXPECT_FALSE(sound.CheckSoundPlay(FX::Sfx_Inagame_SkillUse));

  audio.ClearEvents();
  sound.PlayFx("Unconfigured_Id");  // ignored before it reaches the toolkit
  EXPECT_TRUE(audio.Events().empty());
  sound.Play_ES("Unconfigured_Id");  // handed on as it is
  // Must hold before element 0 is read below.
  ASSERT_EQ(1u, audio.Events().size());
  EXPECT_EQ(Kind::Unknown, audio.Events()[0].kind);
  sound.Play_ES_Button_Common();
  EXPECT_TRUE(audio.IsPlaying("Out_Button_Common"));
}

TEST_F(GameSoundManagerTest, EveryEnumeratedIdIsConfigured) {
  // Music has to be set up as looping, while effects just need an entry.
  for (const auto& m : EnumInfoOf(BGM{}).Members()) EXPECT_TRUE(audio.Item(m.name)->loop) << m.name;
  for (const auto& m : EnumInfoOf(FX{}).Members()) EXPECT_TRUE(audio.IsItemConfigured(m.name)) << m.name;
  EXPECT_EQ(29u, EnumInfoOf(FX{}).Members().size());
  EXPECT_TRUE(audio.IsItemConfigured("SoundEffect_Button_Common"));
}

}  // namespace
}  // namespace halvane
