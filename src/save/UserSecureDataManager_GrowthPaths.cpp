// Hero growth paths kept on the device (planets, constellations), the title missions and the
// numbered event's test switch.
#include "save/StoredJson.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {
// The number follows the prefix with nothing in between, so a prefix brings its own separator:
// "HeroPlanetLevel_" with 3 gives "HeroPlanetLevel_3", "TitleMissionStatus" with 3 gives
// "TitleMissionStatus3". Values already stored are found only while the prefixes stay as they are.
std::string Keyed(std::string_view prefix, int32_t a) { return std::string(prefix) + std::to_string(a); }
constexpr std::string_view kConfirmTitle = "ConfirmTitleMission";
}  // namespace

int32_t UserSecureDataManager::GetHeroPlanetLevel(int32_t index) {
  return GetData_Int(Keyed("HeroPlanetLevel_", index), 0);
}
void UserSecureDataManager::SetHeroPlanetLevel(int32_t index, int32_t level) {
  SetData(Keyed("HeroPlanetLevel_", index), level);
}
int32_t UserSecureDataManager::GetHeroPlanetPowerIndex() { return ReadStrictInt("HeroPlanetPowerIndex", 0); }
void UserSecureDataManager::SetHeroPlanetPowerIndex(int32_t index) { SetData("HeroPlanetPowerIndex", index); }
bool UserSecureDataManager::GetHeroPlanetPowerCanUpgrade() {
  return ReadBool("HeroPlanetPowerCanUpgrade", false);
}
void UserSecureDataManager::SetHeroPlanetPowerCanUpgrade(bool canUpgrade) {
  WriteBool("HeroPlanetPowerCanUpgrade", canUpgrade);
}
int32_t UserSecureDataManager::GetLatestConstellationTab() {
  return ReadStrictInt("LatestPoppedUpConstellationTab", 0);
}
void UserSecureDataManager::SetLatestConstellationTab(int32_t index) {
  SetData("LatestPoppedUpConstellationTab", index);
}

int32_t UserSecureDataManager::GetHeroConstellationLevel(int32_t index) {
  const std::string key = Keyed("HeroConstellationLevel_", index);
  // Reading has a side effect: an index that was never written is stored as 0 here, so its key
  // exists from the first read on.
  if (GetData(key).IsNull()) SetData(key, 0);
  return ReadStrictInt(key, 0);
}
void UserSecureDataManager::SetHeroConstellationLevel(int32_t index, int32_t data) {
  SetData(Keyed("HeroConstellationLevel_", index), data);
}
void UserSecureDataManager::AddHeroConstellationLevel(int32_t index, int32_t data) {
  // SaturatingAdd takes the place of a plain +, whose signed overflow would be undefined.
  SetHeroConstellationLevel(index, SaturatingAdd(GetHeroConstellationLevel(index), data));
}

int32_t UserSecureDataManager::GetTitleStatus(int32_t index) {
  return ReadStrictInt(Keyed("TitleMissionStatus", index), 0);
}
void UserSecureDataManager::SetTitleStatus(int32_t index, int32_t status) {
  SetData(Keyed("TitleMissionStatus", index), status);
}
// The default is -1 because 0 is an index that can be equipped.
int32_t UserSecureDataManager::GetEquippedTitle() { return ReadStrictInt("EquippedTitleMission", -1); }
void UserSecureDataManager::SetEquippedTitle(int32_t index) { SetData("EquippedTitleMission", index); }

std::string UserSecureDataManager::GetConfirmTitle() {
  const base::Text text = GetData(kConfirmTitle);
  if (!text.IsNull()) return text.str();
  SetData(kConfirmTitle, "000000");
  return "000000";
}

void UserSecureDataManager::SetConfirmTitle(int32_t index, int32_t isConfirm) {
  // A negative index would become a huge size_t in the cast below.
  if (index < 0) return;
  std::string marks = GetConfirmTitle();
  // A mission past the known marks gets unconfirmed marks up to it.
  const auto at = static_cast<size_t>(index);
  if (marks.size() <= at) marks.resize(at + 1, '0');
  // Splices one mark: "000000" with index 2 and isConfirm 1 becomes "00" + "1" + "000". The resize
  // above keeps at + 1 within the string, so substr cannot throw. isConfirm must be a single
  // digit, since each mission owns one character.
  marks = marks.substr(0, at) + std::to_string(isConfirm) + marks.substr(at + 1);
  SetData(kConfirmTitle, base::Text(marks));
}

bool UserSecureDataManager::GetNthEventIsTest() { return ReadBool("NthEventIsTest", true); }
void UserSecureDataManager::SetNthEventIsTest(bool isTest) { WriteBool("NthEventIsTest", isTest); }

}  // namespace halvane
