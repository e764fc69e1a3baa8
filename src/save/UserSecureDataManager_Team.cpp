// Line-ups, their leaders and camp cells, the assemble switch, first-run flags and the room
// settings of the real-time stage types.
#include <charconv>
#include <string>

#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

constexpr std::string_view kSelectedHeroTeam = "SelectedHeroTeam";

// Kept out of the coroutines: their frames and literal texts don't mix well on every compiler.
std::string HeroTeamKey(int32_t index) { return "CurrentHeroTeam_" + std::to_string(index); }
// Leader, line-up and camp cells have separate keys but share the team index, so all three must be
// addressed with the same number.
std::string TeamLeaderKey(int32_t index) { return "CurrentTeamLeader_" + std::to_string(index); }
std::string CampKey(int32_t index) { return "CurrentCampData_" + std::to_string(index); }
std::string SelectedTeamKey() { return std::string(kSelectedHeroTeam); }
std::string PhotonKey(std::string_view prefix, GameDefine::StageType type, std::string_view suffix) {
  return std::string(prefix) + EnumToString(type) + std::string(suffix);
}

}  // namespace

std::vector<int32_t> UserSecureDataManager::DefaultHeroTeam() {
  // Parentheses matter: they give HeroTeamSize entries of -1, while braces would make a list of
  // just two numbers.
  return std::vector<int32_t>(HeroTeamSize, -1);
}

UserSecureDataManager::CampCells UserSecureDataManager::DefaultCampCells() {
  // The first slot in the middle, then alternately one cell further to the left and right.
  CampCells cells;
  cells.insert_or_assign(0, std::pair{0, 0});
  cells.insert_or_assign(1, std::pair{-1, 0});
  cells.insert_or_assign(2, std::pair{1, 0});
  cells.insert_or_assign(3, std::pair{-2, 0});
  cells.insert_or_assign(4, std::pair{2, 0});
  return cells;
}

void UserSecureDataManager::SetSelectedHeroTeam(int32_t index) { SetData(kSelectedHeroTeam, index); }
// With nothing stored, team 0 is selected. The methods without an index build their keys from this
// value.
int32_t UserSecureDataManager::GetSelectedHeroTeam() { return GetData_Int(kSelectedHeroTeam, 0); }

engine::Task<int32_t> UserSecureDataManager::GetSelectedHeroTeamAsync() {
  return GetData_IntAsync(GetDataFirstType::LocalDataFirst, SelectedTeamKey(), 0, false);
}

// The slot belongs to the team selected at the moment of the call, so select the team first;
// otherwise the leader of the previous one is overwritten.
void UserSecureDataManager::SetCurrentTeamLeader(int32_t slot) {
  SetData(TeamLeaderKey(GetSelectedHeroTeam()), slot);
}
int32_t UserSecureDataManager::GetCurrentTeamLeader() {
  return GetData_Int(TeamLeaderKey(GetSelectedHeroTeam()), 0);
}

void UserSecureDataManager::SetCurrentHeroTeam(int32_t index, const std::vector<int32_t>& heroIndexes) {
  SetJson(HeroTeamKey(index), heroIndexes);
}

// The default replaces only a missing or unreadable line-up. A saved list is returned at whatever
// length it was stored, as neither side checks it against HeroTeamSize.
std::vector<int32_t> UserSecureDataManager::GetCurrentHeroTeam(int32_t index) {
  auto team = ReadJson<std::vector<int32_t>>(HeroTeamKey(index));
  return team ? std::move(*team) : DefaultHeroTeam();
}

std::vector<int32_t> UserSecureDataManager::GetCurrentHeroTeam() {
  return GetCurrentHeroTeam(GetSelectedHeroTeam());
}

engine::Task<std::vector<int32_t>> UserSecureDataManager::GetCurrentHeroTeamAsync() {
  // The selected index must be known before the line-up key can be built, so the two loads run one
  // after the other. A selection changed during the second load does not affect this result.
  const int32_t index = co_await GetSelectedHeroTeamAsync();
  auto team =
      co_await GetData_JsonAsync<std::vector<int32_t>>(GetDataFirstType::LocalDataFirst, HeroTeamKey(index));
  co_return team ? std::move(*team) : DefaultHeroTeam();
}

// Passing no cells stores a null text, after which GetHeroCampPosition falls back to the default
// cells. An empty map is not the same: it is saved as a record of its own.
void UserSecureDataManager::SetHeroCampPosition(int32_t index, const std::optional<CampCells>& cells) {
  if (cells) {
    SetJson(CampKey(index), *cells);
  } else {
    SetData(CampKey(index), base::Text());
  }
}

UserSecureDataManager::CampCells UserSecureDataManager::GetHeroCampPosition(int32_t index) {
  auto cells = ReadJson<CampCells>(CampKey(index));
  return cells ? std::move(*cells) : DefaultCampCells();
}

UserSecureDataManager::CampCells UserSecureDataManager::GetHeroCampPosition() {
  return GetHeroCampPosition(GetSelectedHeroTeam());
}

engine::Task<UserSecureDataManager::CampCells> UserSecureDataManager::GetHeroCampPositionAsync(
    int32_t index) {
  auto cells = co_await GetData_JsonAsync<CampCells>(GetDataFirstType::LocalDataFirst, CampKey(index));
  co_return cells ? std::move(*cells) : DefaultCampCells();
}

engine::Task<UserSecureDataManager::CampCells> UserSecureDataManager::GetHeroCampPositionAsync() {
  const int32_t index = co_await GetSelectedHeroTeamAsync();
  co_return co_await GetHeroCampPositionAsync(index);
}

void UserSecureDataManager::SetInGameAssemblePlay(bool flag) {
  SetData("InGameAssemblePlay", base::Text(UserDataText::FormatBool(flag)));
}
bool UserSecureDataManager::GetInGameAssemblePlay() { return ReadBool("InGameAssemblePlay", false); }

int64_t UserSecureDataManager::GetLatestGetX2SpeedTicks() {
  const base::Text text = GetData("LatestGetX2SpeedTicks");
  // Handled before the text is opened, so an entry never written reads as 0.
  if (text.IsNullOrEmpty()) return 0;
  int64_t ticks = 0;
  const std::string& s = text.str();
  // Parsing stops at the first character that is no digit, so "12a" yields 12 without an error and
  // only the end check turns it into 0. A leading space or plus sign and a number too large for 64
  // bits give 0 as well.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), ticks);
  // Text that is no whole number reads as never granted.
  return ec == std::errc() && end == s.data() + s.size() ? ticks : 0;
}
void UserSecureDataManager::SetLatestGetX2SpeedTicks(int64_t ticks) {
  // Written as decimal text, the form the getter parses, so the full 64 bits are kept.
  SetData("LatestGetX2SpeedTicks", base::Text(std::to_string(ticks)));
}

namespace {
std::string ThreeTimesPackageKey() { return "Shop_3xSpeed_Package"; }
}  // namespace

engine::Task<bool> UserSecureDataManager::CheckCanFaster3Times() {
  // The answer comes from the purchase record of the shop item; no separate flag is kept here.
  co_return co_await CheckShopItemBuyInfo(ThreeTimesPackageKey());
}

// Asking changes the answer: the first call for a key returns true and stores false, so later
// calls return false. Call it once per run and keep the result.
bool UserSecureDataManager::GetFirstRun_Patch(std::string_view key) {
  const std::string fullKey = "FirstRun_Patch_" + std::string(key);
  if (!ReadBool(fullKey, true)) return false;
  // Stored before the caller starts its work, so a patch that breaks off halfway is not offered
  // again.
  SetData(fullKey, base::Text(UserDataText::FormatBool(false)));
  return true;
}

// The number after the key is the value used while nothing is stored. Getter and setter must build
// the same key, including the "PhotonRoom_" or "PhotonLobby_" prefix, or the setting would be
// written where nobody reads it.
int32_t UserSecureDataManager::GetPhotonMaxPlayerCount(StageType type) {
  return GetData_Int(PhotonKey("PhotonRoom_", type, "_MaxPlayerCount"), 30);
}
int32_t UserSecureDataManager::GetPhotonRoomTimeFilter(StageType type) {
  return GetData_Int(PhotonKey("PhotonRoom_", type, "_TimeFilter"), 1440);
}
int32_t UserSecureDataManager::GetPhotonMaxRoomCount(StageType type) {
  return GetData_Int(PhotonKey("PhotonLobby_", type, "_MaxRoomCount"), 5);
}
// The setters store any number as given; a range has to be checked by the caller.
void UserSecureDataManager::SetPhotonMaxPlayerCount(StageType type, int32_t value) {
  SetData(PhotonKey("PhotonRoom_", type, "_MaxPlayerCount"), value);
}
void UserSecureDataManager::SetPhotonRoomTimeFilter(StageType type, int32_t value) {
  SetData(PhotonKey("PhotonRoom_", type, "_TimeFilter"), value);
}
void UserSecureDataManager::SetPhotonMaxRoomCount(StageType type, int32_t value) {
  SetData(PhotonKey("PhotonLobby_", type, "_MaxRoomCount"), value);
}

}  // namespace halvane
