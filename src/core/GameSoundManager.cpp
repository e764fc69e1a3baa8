/*
 * Turns enumeration names into audio ids and passes them to the shared toolkit. The switches are
 * read anew at each gated call, so a change counts from the next call and does not by itself stop
 * a running sound.
 */
#include "core/GameSoundManager.h"

#include "platform/AudioToolkit.h"

namespace halvane {

namespace {
platform::AudioToolkit& Audio() { return platform::AudioToolkit::Instance(); }
}  // namespace

void GameSoundManager::SetSwitches(std::function<bool()> backgroundOn, std::function<bool()> effectOn) {
  backgroundOn_ = std::move(backgroundOn);
  effectOn_ = std::move(effectOn);
}

// Other tracks are stopped before the switch is read, so the call silences them even while music
// is off.
void GameSoundManager::Play_BGM(BGM bgm) {
  Stop_BGMExcept(bgm);
  if (!BackgroundOn()) return;
  const std::string id = EnumToString(bgm);
  // Asking again for the running track leaves it alone rather than calling Play on it twice.
  if (!Audio().IsPlaying(id)) Audio().Play(id);
}

void GameSoundManager::Stop_BGMExcept(BGM exceptBGM) {
  for (const auto& member : EnumInfoOf(BGM{}).Members()) {
    if (member.value == ToInt(exceptBGM)) continue;
    const std::string id(member.name);
    if (Audio().IsPlaying(id)) Audio().Stop(id);
  }
}

void GameSoundManager::StopAllBGM() {
  for (const auto& member : EnumInfoOf(BGM{}).Members()) {
    const std::string id(member.name);
    if (Audio().IsPlaying(id)) Audio().Stop(id);
  }
}

void GameSoundManager::PlayFx(FX fx) { PlayFx(EnumToString(fx)); }

void GameSoundManager::PlayFx(std::string_view fx) {
  if (EffectOn() && Audio().IsItemConfigured(fx)) Audio().Play(fx);
}

void GameSoundManager::StopFx(FX fx) { StopFx(EnumToString(fx)); }

void GameSoundManager::StopFx(std::string_view fx) {
  if (EffectOn() && Audio().IsItemConfigured(fx) && Audio().IsPlaying(fx)) Audio().Stop(fx);
}

bool GameSoundManager::CheckSoundPlay(FX fx) const { return Audio().IsPlaying(EnumToString(fx)); }

void GameSoundManager::Play_ES(std::string_view esName) {
  if (EffectOn()) Audio().Play(esName);
}

void GameSoundManager::Play_ES_Button_Common() { Play_ES("Out_Button_Common"); }

}  // namespace halvane
