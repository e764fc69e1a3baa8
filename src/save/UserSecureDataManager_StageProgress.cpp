// The player's place on the chapter ladder: chapter, stage, floor, line and room per
// difficulty, the difficulties chosen and opened per stage type, chapter clears, the penance
// limit checks and the stars of each stage.
#include <algorithm>

#include "data/balance/GameBaseKey.h"
#include "data/balance/MSPManager.h"
#include "save/UserDataLog.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using GameDefine::DifficultyType;
using GameDefine::StageType;

constexpr std::string_view kChapterClearCount = "ChapterClearCount";
// A stage type without a stored opened difficulty has the first eight difficulties open.
constexpr int32_t kDefaultOpenDifficulty = 8;

// Saved keys carry the number of the enum value, not its name, so renumbering a difficulty or a
// stage type would cut players off from what they have stored.
std::string Number(DifficultyType d) { return std::to_string(ToInt(d)); }
std::string Number(StageType t) { return std::to_string(ToInt(t)); }
std::string ChapterLevelKey(DifficultyType d) { return "NormalChapterLevel_" + Number(d); }
std::string StageLevelKey(DifficultyType d) { return "NormalStageLevel_" + Number(d); }
// The normal difficulty's highest stage kept the key it had before difficulties existed.
std::string MaxReachedKey(DifficultyType d) {
  return d == DifficultyType::Normal ? "NormalStageMaxReachedLevel"
                                     : "NormalStageMaxReachedLevel_" + Number(d);
}
std::string FloorKey(DifficultyType d) { return "NormalStageLevelFloor_" + Number(d); }
std::string LineKey(DifficultyType d) { return "NormalStageLevelLine_" + Number(d); }
std::string RoomKey(DifficultyType d) { return "NormalStageLevelRoom_" + Number(d); }
std::string DifficultyKey(StageType t) { return "StageDifficultyType_" + Number(t); }
std::string DifficultyOpenKey(StageType t) { return "StageDifficultyOpen_" + Number(t); }
// The chapter stands before the difficulty: chapter 12 on difficulty 1 gives
// "NormalChapterClear_12_1".
std::string ChapterClearKey(DifficultyType d, int32_t chapter) {
  return "NormalChapterClear_" + std::to_string(chapter) + "_" + Number(d);
}
std::string StarKey(std::string_view stageKey) { return "StageStarClearData_" + std::string(stageKey); }
// A slot apart from StarKey, because GetNewStageStarClearData empties it on reading while the
// stars under StarKey have to stay.
std::string NewStarKey(std::string_view stageKey) { return "NewStageStarClearData_" + std::string(stageKey); }

// The number of the highest difficulty in play, not a count: the value is itself a valid
// difficulty.
constexpr int32_t kMaxDifficulty = ToInt(StageDataUtils::CurrentMaxDifficulty);

}  // namespace

// Levels count from 1. An absent entry takes the default 1, and a stored 0 or -3 is lifted to 1 as
// well, so callers never get a level below the first.
int32_t UserSecureDataManager::ReadLevel(std::string_view key) {
  const int32_t value = ReadStrictInt(key, 1);
  return value < 2 ? 1 : value;
}

// ---- current position ---------------------------------------------------------------------------

int32_t UserSecureDataManager::GetChapterLevel(DifficultyType d) { return ReadLevel(ChapterLevelKey(d)); }

// Stores the chapter as given; a value below 1 is only corrected by ReadLevel when it is read
// back.
void UserSecureDataManager::SetChapterLevel(DifficultyType d, int32_t chapter) {
  UserDataLog::Log("UserSecureData / SetChapterLevel / " + EnumToString(d) + " / " + std::to_string(chapter));
  SetData(ChapterLevelKey(d), chapter);
  StageManagerFlags::NeedUpdateChapter = true;
}

int32_t UserSecureDataManager::GetStageLevel(DifficultyType d) { return ReadLevel(StageLevelKey(d)); }

void UserSecureDataManager::SetStageLevel(DifficultyType d, int32_t stage) {
  StageManagerFlags::NeedUpdateStage = true;
  // The highest stage can only rise here. With 9 reached, going back to stage 4 writes 9 again as
  // the highest and 4 as the current stage.
  SetStageMaxReachedLevel(d, std::max(stage, GetStageMaxReachedLevel(d)));
  SetData(StageLevelKey(d), stage);
}

// There is no lower bound as in ReadLevel: the 1 is just the default, and a stored 0 comes back as
// 0.
int32_t UserSecureDataManager::GetStageMaxReachedLevel(DifficultyType d) {
  return ReadStrictInt(MaxReachedKey(d), 1);
}

// Writes without comparing, so a direct call can also lower the highest stage; SetStageLevel takes
// the maximum itself before it calls this.
void UserSecureDataManager::SetStageMaxReachedLevel(DifficultyType d, int32_t stage) {
  SetData(MaxReachedKey(d), stage);
}

int32_t UserSecureDataManager::GetStageMaxReachedLevel() {
  // Starting at 1 keeps the result at the first stage or above, even where a single difficulty has
  // a lower number stored.
  int32_t highest = 1;
  for (int32_t d = 0; d < kMaxDifficulty; ++d) {
    highest = std::max(highest, GetStageMaxReachedLevel(static_cast<DifficultyType>(d)));
  }
  return highest;
}

int32_t UserSecureDataManager::GetStageLevelFloor(DifficultyType d) { return ReadLevel(FloorKey(d)); }
void UserSecureDataManager::SetStageLevelFloor(DifficultyType d, int32_t floor) {
  SetData(FloorKey(d), floor);
}
// Resets the floor of the difficulty currently chosen for t, so that choice has to be stored
// before this call. The key holds the difficulty alone, which means stage types set to the same
// difficulty share one floor; line and room work the same way.
void UserSecureDataManager::InitStageLevelFloor(StageType t) { SetStageLevelFloor(GetStageDifficulty(t), 1); }

int32_t UserSecureDataManager::GetStageLevelLine(DifficultyType d) { return ReadLevel(LineKey(d)); }
void UserSecureDataManager::SetStageLevelLine(DifficultyType d, int32_t line) { SetData(LineKey(d), line); }
void UserSecureDataManager::InitStageLevelLine(StageType t) { SetStageLevelLine(GetStageDifficulty(t), 1); }

// The room is kept by name, so it is returned as stored, without the number check and the default
// that floor and line get from ReadLevel.
base::Text UserSecureDataManager::GetStageLevelRoom(DifficultyType d) { return GetData(RoomKey(d)); }
void UserSecureDataManager::SetStageLevelRoom(DifficultyType d, std::string_view roomName) {
  SetData(RoomKey(d), base::Text(std::string(roomName)));
}
void UserSecureDataManager::InitStageLevelRoom(StageType t) { SetStageLevelRoom(GetStageDifficulty(t), ""); }

DifficultyType UserSecureDataManager::GetStageDifficulty(StageType t) {
  // A choice outside the difficulties in play (None, or one no longer offered) falls back into
  // them: below Normal reads as Normal, above the highest as the highest.
  const int32_t stored = ReadStrictInt(DifficultyKey(t), 0);
  return static_cast<DifficultyType>(std::clamp(stored, 0, kMaxDifficulty));
}

void UserSecureDataManager::SetStageDifficulty(StageType t, DifficultyType d) {
  // Stored unchecked, since GetStageDifficulty applies the range on reading. A number beyond the
  // current range therefore survives in the save and counts again once the range includes it.
  SetData(DifficultyKey(t), ToInt(d));
}

DifficultyType UserSecureDataManager::GetStageDifficultyOpen(StageType t) {
  const int32_t stored = ReadStrictInt(DifficultyOpenKey(t), kDefaultOpenDifficulty);
  // Every difficulty in play is open on the normal stages.
  if (t == StageType::Normal) return StageDataUtils::CurrentMaxDifficulty;
  // Other stage types get the stored number without a clamp, unlike GetStageDifficulty, so callers
  // can't rely on it staying within the difficulties in play.
  return static_cast<DifficultyType>(stored);
}

void UserSecureDataManager::SetStageDifficultyOpen(StageType t, DifficultyType d) {
  // Writes only for a higher number: with 5 stored, 4 or 5 changes nothing and 6 replaces it.
  if (ToInt(d) > ReadStrictInt(DifficultyOpenKey(t), 0)) SetData(DifficultyOpenKey(t), ToInt(d));
}

int32_t UserSecureDataManager::GetChapterLevel(StageType t, DifficultyType d) {
  // The key starts with the stage type's name, so this number is separate from the
  // "NormalChapterLevel_" entries that the one-argument GetChapterLevel reads.
  return ReadLevel(EnumToString(t) + "_" + Number(d));
}
int32_t UserSecureDataManager::GetStageLevel(StageType t, DifficultyType d) { return GetChapterLevel(t, d); }
// The _Old methods use keys without a difficulty, one value for the whole save, and do not touch
// the per-difficulty entries.
int32_t UserSecureDataManager::GetStageLevel_Old() { return ReadLevel("StageLevel"); }
int32_t UserSecureDataManager::GetStageMaxReachedLevel_Old() {
  return ReadStrictInt("StageMaxReachedLevel", 1);
}
void UserSecureDataManager::SetStageMaxReachedLevel_Old(int32_t stage) {
  SetData("StageMaxReachedLevel", stage);
}

// ---- clears --------------------------------------------------------------------------------------

ChapterCountData UserSecureDataManager::GetChapterClearData() {
  // A damaged record is not overwritten here; the next change replaces it.
  const bool absent = GetData(kChapterClearCount).IsNullOrEmpty();
  if (auto record = ReadJson<ChapterCountData>(kChapterClearCount)) return std::move(*record);
  ChapterCountData fresh;
  // Only a record that never existed is created in the save. A present but unreadable one yields
  // an empty record for this call and keeps its stored text.
  if (!absent) return fresh;
  SetJson(kChapterClearCount, fresh);
  return fresh;
}

int32_t UserSecureDataManager::GetChapterClearCount(DifficultyType d, int32_t chapter) {
  return GetChapterClearData().GetCount(d, chapter);
}

void UserSecureDataManager::AddChapterClearCount(DifficultyType d, int32_t chapter) {
  // GetChapterClearData returns a copy of the whole record, so the change is lost unless the
  // record is written back. RemoveChapterClearCount follows the same read, change and write steps.
  ChapterCountData record = GetChapterClearData();
  record.AddCount(d, chapter);
  SetJson(kChapterClearCount, record);
}

void UserSecureDataManager::RemoveChapterClearCount(DifficultyType d, int32_t chapter) {
  ChapterCountData record = GetChapterClearData();
  record.RemoveCount(d, chapter);
  SetJson(kChapterClearCount, record);
}

// This flag is independent of the clear counts: AddChapterClearCount does not set it, and removing
// a count does not reset it.
bool UserSecureDataManager::GetNormalChapterClear(DifficultyType d, int32_t chapter) {
  return ReadBool(ChapterClearKey(d, chapter), false);
}

// Sets the clear flag only on difficulties the balance row marks with a nonzero entry. With Var_2
// = {0, 1}, difficulty 0 returns without writing and difficulty 1 gets its flag.
void UserSecureDataManager::SetNormalChapterClear(DifficultyType d, int32_t chapter) {
  // Stays null when there is no balance manager, no such key or an empty record, so one check
  // below handles all three.
  RecordPtr<MSP_Game_Base> row;
  if (MSPManager* balance = gameLinks_->Balance()) {
    const auto& rows = balance->Game_Base();
    const auto it = rows.find(std::string(GameBaseKey::NormalStage_ClearRewardOpenDifficultyType));
    if (it != rows.end()) row = it->second;
  }
  if (!row) {
    UserDataLog::Error("Key Not Found : " +
                       std::string(GameBaseKey::NormalStage_ClearRewardOpenDifficultyType));
    return;
  }
  const base::List<int32_t>& open = row->Var_2;
  const int32_t index = ToInt(d);
  // The null test has to come first because the size is read through the list, and the negative
  // test precedes the cast to an unsigned index.
  if (!open || index < 0 || static_cast<size_t>(index) >= open->size()) {
    UserDataLog::Error("UserSecureData / SetNormalChapterClear / no clear reward entry for difficulty " +
                       std::to_string(index));
    return;
  }
  if ((*open)[static_cast<size_t>(index)] == 0) return;
  // A flag already set is not written again, so repeated clears cause no further save changes.
  if (GetNormalChapterClear(d, chapter)) return;
  SetData(ChapterClearKey(d, chapter), base::Text(UserDataText::FormatBool(true)));
}

bool UserSecureDataManager::IsGreaterLimitPenance() {
  const auto [limitDifficulty, limitChapter] = stageQueries_->GetLimitPenance();
  // For the normal stages the open difficulty is the highest in play whatever is stored, so this
  // asks whether the game offers anything above the limit. Only then does a clear of the limit
  // chapter count.
  if (ToInt(GetStageDifficultyOpen(StageType::Normal)) <= ToInt(limitDifficulty)) return false;
  return GetChapterClearCount(limitDifficulty, limitChapter) > 0;
}

bool UserSecureDataManager::IsClearPrevStageToLimitPenance(DifficultyType d, int32_t chapter) {
  // Difficulties up to and including the limit need no earlier clear. With the limit on difficulty
  // 2, a chapter on 2 passes here, while one on 3 depends on the chapter before it.
  if (ToInt(stageQueries_->GetLimitPenance().first) >= ToInt(d)) return true;
  const auto [prevDifficulty, prevChapter] = stageQueries_->GetPrevStageDifAndChapter(d, chapter);
  return GetChapterClearCount(prevDifficulty, prevChapter) >= 1 && ToInt(prevDifficulty) <= kMaxDifficulty;
}

// ---- stars ---------------------------------------------------------------------------------------

void UserSecureDataManager::SetStageStarData(std::string_view stageKey, const OrderedSet<int32_t>& stars) {
  SetJson(StarKey(stageKey), stars);
}

Data_StageStar UserSecureDataManager::GetStageStarData(std::string_view stageKey) {
  const auto stars = ReadJson<OrderedSet<int32_t>>(StarKey(stageKey));
  return stars ? Data_StageStar(*stars) : Data_StageStar();
}

// The key is taken by value so that the coroutine owns it; a view could outlive the caller's
// string while the load is suspended.
engine::Task<Data_StageStar> UserSecureDataManager::GetStageStarDataAsync(std::string stageKey) {
  const auto stars =
      co_await GetData_JsonAsync<OrderedSet<int32_t>>(GetDataFirstType::LocalDataFirst, StarKey(stageKey));
  co_return stars ? Data_StageStar(*stars) : Data_StageStar();
}

namespace {
// No result means the chapter is unknown: no balance manager, no row or an empty row. A known
// chapter without a stage list gives an empty list instead, and the caller still sends that
// request.
std::optional<std::vector<std::string>> ChapterStarKeys(MSPManager* balance, const std::string& chapterKey) {
  if (!balance) return std::nullopt;
  const auto& rows = balance->MainChapter();
  const auto row = rows.find(chapterKey);
  if (row == rows.end() || !row->second) return std::nullopt;
  std::vector<std::string> keys;
  if (row->second->StageCnt) {
    // The keys must come from StarKey, as the refresh only helps GetStageStarData if both use the
    // same names.
    for (const base::Text& stage : *row->second->StageCnt) keys.push_back(StarKey(stage.str()));
  }
  return keys;
}
}  // namespace

engine::Task<void> UserSecureDataManager::MainChapterStarDataAsync(std::string chapterKey) {
  std::optional<std::vector<std::string>> keys = ChapterStarKeys(gameLinks_->Balance(), chapterKey);
  if (!keys) co_return;
  // Only the refresh of the buffered values matters here.
  (void)co_await GetDataListAsync(GetDataFirstType::LocalDataFirst, std::move(*keys));
}

void UserSecureDataManager::SetNewStageStarClearData(std::string_view stageKey, const Data_StageStar& star) {
  SetJson(NewStarKey(stageKey), star);
}

// Reading consumes the entry: the first call after SetNewStageStarClearData returns the star, the
// next one nothing.
std::optional<Data_StageStar> UserSecureDataManager::GetNewStageStarClearData(std::string_view stageKey) {
  const std::string key = NewStarKey(stageKey);
  if (GetData(key).IsNull()) return std::nullopt;
  std::optional<Data_StageStar> star = ReadJson<Data_StageStar>(key);
  // Cleared after the parse, since the text is needed until then. An unreadable record is cleared
  // too, so it is not tried again on each call.
  SetData(key, base::Text());
  return star;
}

}  // namespace halvane
