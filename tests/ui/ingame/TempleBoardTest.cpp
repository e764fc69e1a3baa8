// The temple board: the floor laid into rows, the fog and choices around the token, what each
// tile does when tapped, the fight's record and its application when the board is shown again.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/UiDriver.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/ingame/TempleScreens.h"
#include "window/GameWindow.h"
#include "world/stage/flow/StageClearLinks.h"

namespace halvane {
namespace templeboardtest {

using Type = Temple_TileType;
using State = Temple_TileState;

constexpr const char* BoardPath = "Core/UIPopUpManager/SafeArea/UI_PopUp_Mode_Temple/Panel/";

class TempleBoardTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // Taps go through the event system, as a finger's would.
    engine::Instantiate(UiFrameworkTemplates::EventSystem);
    clearBefore = StageClearScreensLink::registered;
    InstallTempleScreens();
    board = popUps->ShowAndGet<UI_PopUp_Mode_Temple>(UI_PopUp_Mode_Temple::Name, true);
    ASSERT_NE(nullptr, board);
  }
  void TearDown() override {
    StageClearScreensLink::registered = clearBefore;
    PopUpHubTest::TearDown();
  }
  void ShowBoard(int floor = 0) {
    opening = board->SetView({floor});
    host.Step();
    host.Step();
  }
  State At(int x, int y) const {
    auto tile = board->GetPlayerTileData({x, y});
    return tile ? tile->tileState : State::None;
  }
  bool Has(int x, int y, State flag) const { return HasState(At(x, y), flag); }
  Type KindAt(int x, int y) const { return board->GetPlayerTileData({x, y})->tileType; }
  bool Tap(int x, int y) {
    engine::UiDriver driver;
    return driver.Tap(std::string(BoardPath) + "ScrollView/Content/Row_" + std::to_string(y) + "/Tile_" +
                      std::to_string(x));
  }
  // The position of the first tile of that kind in the row.
  int Column(int y, Type kind) const {
    for (int x = 0; x < 3; ++x)
      if (board->GetPlayerTileData({x, y}) && KindAt(x, y) == kind) return x;
    return -1;
  }
  UI_PopUp_Common_YesNo* YesNo() const {
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_Common_YesNo::Name);
    return open && Open(UI_PopUp_Common_YesNo::Name) ? open->GetComponent<UI_PopUp_Common_YesNo>() : nullptr;
  }
  bool Open(std::string_view name) const { return popUps->CheckIsView(name); }
  UserSecureDataManager& Store() { return *core->userSecureDataManager; }
  // Puts the token on a tile directly, as a won fight would.
  void MoveTo(int x, int y) { board->PlayerMove({x, y}); }

  UI_PopUp_Mode_Temple* board = nullptr;
  engine::Task<void> opening;
  StageClearScreensLink* clearBefore = nullptr;
};

TEST_F(TempleBoardTest, TheFixedFloorLaysNineRowsFromThePubDownToTheStart) {
  const auto floor = UI_PopUp_Mode_Temple::TempleDBData().floorInfoData;
  ASSERT_EQ(5u, floor.size());
  EXPECT_EQ(9, UI_PopUp_Mode_Temple::GetFloorCount(&floor[0]));
  EXPECT_EQ(0, UI_PopUp_Mode_Temple::GetFloorCount(nullptr));
  const auto rows = UI_PopUp_Mode_Temple::LayFloor(&floor[0]);
  const std::vector<size_t> sizes = {1, 2, 3, 2, 3, 2, 3, 2, 1};
  ASSERT_EQ(sizes.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(sizes[r], rows[r].size()) << "row " << r;
  EXPECT_EQ(Type::Pub, rows[0][0]->tileType);
  EXPECT_EQ(Type::Goddess_Statue, rows[1][0]->tileType);
  EXPECT_EQ(Type::Carriage, rows[1][1]->tileType);
  EXPECT_EQ(Type::Boss, rows[2][0]->tileType);
  EXPECT_EQ(Type::Tent, rows[2][1]->tileType);
  EXPECT_EQ(Type::Start, rows[8][0]->tileType);
  // Monsters start fogged, services plain.
  EXPECT_EQ(State::Fog, rows[2][0]->tileState);
  EXPECT_EQ(State::None, rows[2][1]->tileState);
}

TEST_F(TempleBoardTest, AFloorListShorterThanItsRowsLeavesTheRestEmptyAndInvisible) {
  // Ten entries make 7 rows, which would take 15: the top rows fill, the bottom ones stay empty.
  std::vector<std::pair<int32_t, Type>> shortFloor;
  for (int i = 0; i < 10; ++i) shortFloor.emplace_back(i + 1, i == 0 ? Type::Start : Type::Tent);
  const auto rows = UI_PopUp_Mode_Temple::LayFloor(&shortFloor);
  ASSERT_EQ(7u, rows.size());
  size_t laid = 0;
  for (const auto& row : rows) laid += row.size();
  EXPECT_EQ(10u, laid);
  EXPECT_TRUE(rows[6].empty());
  EXPECT_EQ(Type::Start, rows[4].back()->tileType);
  // The board shows such a floor without reading past it: its empty rows' cells are invisible.
  board->_templeDBData->floorInfoData[0] = shortFloor;
  ShowBoard();
  ASSERT_EQ(7u, board->_tileGroups.size());
  Mode_Temple_TileGroup* last = board->_tileGroups[6].Get();
  ASSERT_NE(nullptr, last);
  for (int j = 0; j < last->Count(); ++j) {
    EXPECT_EQ(Type::None, (*last)[j]->tileData()->tileType);
    EXPECT_EQ(State::Invisible, (*last)[j]->tileData()->tileState);
  }
  EXPECT_EQ((TemplePos{static_cast<int32_t>(rows[4].size()) - 1, 4}), board->PlayerPos());
}

TEST_F(TempleBoardTest, TheFirstOpeningPutsTheTokenOnTheStartAndLiftsTheFogAboveIt) {
  ShowBoard();
  EXPECT_EQ((TemplePos{0, 8}), board->PlayerPos());
  EXPECT_EQ(State::Open | State::Clear | State::OnPlayer, At(0, 8));
  for (int x : {0, 1}) {
    EXPECT_TRUE(Has(x, 7, State::Open) && Has(x, 7, State::Choose)) << x;
    EXPECT_FALSE(Has(x, 7, State::Fog)) << x;
    EXPECT_FALSE(Has(x, 6, State::Fog)) << x;
  }
  EXPECT_EQ(Type::NormalMonster, KindAt(2, 6));
  EXPECT_TRUE(Has(2, 6, State::Fog));
  // No other tile is choosable.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_FALSE(Has(x, y, State::Choose)) << x << "," << y;
  // What is drawn follows: the token under the start tile, arrows on the choices.
  Mode_Temple_TileItem* start = board->GetPlayerTile({0, 8});
  EXPECT_EQ(start->transform(), board->_playerUnit->transform()->parent());
  EXPECT_TRUE(board->_playerUnit->activeSelf());
  EXPECT_TRUE(start->_image_HightLight->gameObject()->activeSelf());
  EXPECT_TRUE(board->GetPlayerTile({1, 7})->_obj_select_arrow->activeSelf());
  EXPECT_FALSE(board->GetPlayerTile({0, 6})->_obj_select_arrow->activeSelf());
  // The start row's unused cells are not drawn.
  EXPECT_FALSE(board->GetPlayerTile({1, 8})->_image_BG->enabled());
}

TEST_F(TempleBoardTest, ServiceTilesMoveTheTokenAfterYesThePubAtOnceAndMonstersNever) {
  ShowBoard();
  // Row 7 holds a tent and a monster (the climb's order).
  const int tent = Column(7, Type::Tent), monster = Column(7, Type::NormalMonster);
  ASSERT_GE(tent, 0);
  ASSERT_GE(monster, 0);
  ASSERT_TRUE(Tap(monster, 7));
  EXPECT_TRUE(Open(UI_PopUp_Mode_Temple_StageStart::Name));
  EXPECT_EQ((TemplePos{0, 8}), board->PlayerPos());
  popUps->Hide(UI_PopUp_Mode_Temple_StageStart::Name);

  ASSERT_TRUE(Tap(tent, 7));
  UI_PopUp_Common_YesNo* dialog = YesNo();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ((TemplePos{0, 8}), board->PlayerPos());
  dialog->Click_Yes();
  EXPECT_EQ((TemplePos{tent, 7}), board->PlayerPos());
  // The tent's own popup: the middle description with its argument, Yes and No.
  ASSERT_TRUE(Open(UI_PopUp_SpecificTile::Name));
  auto* tile = popUps->GetOpen(UI_PopUp_SpecificTile::Name)->GetComponent<UI_PopUp_SpecificTile>();
  EXPECT_TRUE(tile->_panel_middle_description->activeSelf());
  EXPECT_FALSE(tile->_panel_top_description->activeSelf());
  tile->OnClickedButton_Yes();
  EXPECT_FALSE(Open(UI_PopUp_SpecificTile::Name));
  // The rest of the reached row is gone and the monster no longer a choice.
  EXPECT_EQ(State::Invisible, At(monster, 7));
  Tap(monster, 7);
  board->GetPlayerTile({monster, 7})->OnClickedButton();
  EXPECT_FALSE(Open(UI_PopUp_Mode_Temple_StageStart::Name));
  EXPECT_EQ((TemplePos{tent, 7}), board->PlayerPos());
}

TEST_F(TempleBoardTest, NoOnAServiceTileLeavesTheTokenAndThePubMovesBeforeAnyAnswer) {
  ShowBoard();
  // The goddess statue and the carriage of row 1, the pub of row 0, reached from row 2.
  MoveTo(1, 2);
  // The top rows lie outside the view until the list is scrolled up.
  board->_scrollView->SetVerticalNormalizedPosition(1);
  const int statue = Column(1, Type::Goddess_Statue), carriage = Column(1, Type::Carriage);
  ASSERT_TRUE(Has(statue, 1, State::Choose));
  ASSERT_TRUE(Has(carriage, 1, State::Choose));
  ASSERT_TRUE(Tap(statue, 1));
  ASSERT_NE(nullptr, YesNo());
  YesNo()->Click_No();
  EXPECT_EQ((TemplePos{1, 2}), board->PlayerPos());
  ASSERT_TRUE(Tap(carriage, 1));
  YesNo()->Click_Yes();
  EXPECT_EQ((TemplePos{carriage, 1}), board->PlayerPos());
  // The carriage's popup: its buttons release the hold, so one No closes it.
  auto* tile = popUps->GetOpen(UI_PopUp_SpecificTile::Name)->GetComponent<UI_PopUp_SpecificTile>();
  tile->SetHideBlock(true);
  tile->OnClickedButton_No();
  EXPECT_FALSE(Open(UI_PopUp_SpecificTile::Name));
  ASSERT_TRUE(Has(0, 0, State::Choose));
  ASSERT_TRUE(Tap(0, 0));
  EXPECT_EQ((TemplePos{0, 0}), board->PlayerPos());
  EXPECT_NE(nullptr, YesNo());
}

TEST_F(TempleBoardTest, FogVisitedAndRevealedTilesAnswerWithoutMoving) {
  ShowBoard();
  // Fogged: the toast.
  ASSERT_TRUE(Has(2, 6, State::Fog));
  ASSERT_TRUE(Tap(2, 6));
  EXPECT_TRUE(Open(UI_Information::Name));
  popUps->Hide(UI_Information::Name);
  // A revealed monster that is not a choice: its card without the start button.
  const int monster = Column(6, Type::NormalMonster);
  ASSERT_GE(monster, 0);
  ASSERT_FALSE(Has(monster, 6, State::Fog));
  ASSERT_FALSE(Has(monster, 6, State::Choose));
  ASSERT_TRUE(Tap(monster, 6));
  ASSERT_TRUE(Open(UI_PopUp_Mode_Temple_StageStart::Name));
  auto* card =
      popUps->GetOpen(UI_PopUp_Mode_Temple_StageStart::Name)->GetComponent<UI_PopUp_Mode_Temple_StageStart>();
  EXPECT_FALSE(card->_panel_startButton->activeSelf());
  EXPECT_EQ("Chapter1_Stage8", card->_stageKey);
  card->OnCloseButtonClicked();
  // The visited start tile does nothing.
  ASSERT_TRUE(Tap(0, 8));
  EXPECT_FALSE(Open(UI_PopUp_Mode_Temple_StageStart::Name));
  EXPECT_FALSE(Open(UI_Information::Name));
  EXPECT_EQ((TemplePos{0, 8}), board->PlayerPos());
}

TEST_F(TempleBoardTest, TheFightIsRecordedAndAWonOneIsAppliedWhenTheBoardIsShownAgain) {
  ShowBoard();
  const int monster = Column(7, Type::NormalMonster);
  ASSERT_TRUE(Tap(monster, 7));
  auto* card =
      popUps->GetOpen(UI_PopUp_Mode_Temple_StageStart::Name)->GetComponent<UI_PopUp_Mode_Temple_StageStart>();
  EXPECT_TRUE(card->_panel_startButton->activeSelf());
  // Without a lobby the start records the try and both popups stay.
  card->OnClicked_StartStage();
  EXPECT_EQ(TempleTempData(true, false, static_cast<int16_t>(monster), 7), Store().GetTempleTempData());
  EXPECT_TRUE(Open(UI_PopUp_Mode_Temple_StageStart::Name));
  EXPECT_TRUE(Open(UI_PopUp_Mode_Temple::Name));
  // A try not won leaves the board.
  ShowBoard(0);
  EXPECT_EQ((TemplePos{0, 8}), board->PlayerPos());
  EXPECT_EQ(TempleTempData(true, false, static_cast<int16_t>(monster), 7), Store().GetTempleTempData());
  // A won try moves the token there as a visit and resets the record.
  Store().SetTempleTempData(true, true, static_cast<int16_t>(monster), 7);
  ShowBoard(0);
  EXPECT_EQ((TemplePos{monster, 7}), board->PlayerPos());
  EXPECT_TRUE(Has(monster, 7, State::Clear));
  EXPECT_EQ(TempleTempData(false, false, 0, 0), Store().GetTempleTempData());
}

TEST_F(TempleBoardTest, ASecondOpeningKeepsTheBoardAndChangesOnlyTheTitle) {
  ShowBoard(0);
  const std::string first = Shown(board->_text_Title.Get());
  MoveTo(0, 7);
  const size_t rows = board->_tileGroups.size();
  ShowBoard(3);
  EXPECT_EQ(rows, board->_tileGroups.size());
  EXPECT_EQ((TemplePos{0, 7}), board->PlayerPos());
  EXPECT_EQ(3, board->_templeData.CurrentFloor);
  EXPECT_NE(first, Shown(board->_text_Title.Get()));
  EXPECT_NE(std::string::npos, Shown(board->_text_Title.Get()).find('4'));
}

TEST_F(TempleBoardTest, TheCountdownRunsToTheGameDaysMidnightTwoDaysAhead) {
  const base::DateTime noon(2026, 3, 10, 12, 0, 0);
  EXPECT_EQ(36 * 3600, UI_PopUp_Mode_Temple::RemainSeconds(noon, 2));
  EXPECT_EQ(12 * 3600, UI_PopUp_Mode_Temple::RemainSeconds(noon, 1));
  // Hiding the board stops it.
  ShowBoard();
  popUps->Hide(UI_PopUp_Mode_Temple::Name);
  EXPECT_TRUE(board->_remainTimer.IsDisposed());
}

TEST_F(TempleBoardTest, TheBoardIsDrawnWithTheTokensRowAndItsChoices) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  ShowBoard();
  for (int i = 0; i < 5; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "temple-board.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // Near a tile's lower left corner, clear of its icon, highlight and arrow.
  auto pixel = [&](int x, int y) {
    const std::string path =
        std::string(BoardPath) + "ScrollView/Content/Row_" + std::to_string(y) + "/Tile_" + std::to_string(x);
    const auto rect = engine::UiDriver::ScreenRect(path);
    EXPECT_TRUE(rect) << path;
    const int px = rect ? static_cast<int>(rect->x + 4) : 0;
    const int py = rect ? picture->h - 1 - static_cast<int>(rect->y + 4) : 0;
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + py * picture->pitch + px * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(0, 7), pixel(1, 7)) << "the two choices look alike";
  EXPECT_NE(pixel(0, 8), pixel(1, 8)) << "the start tile is drawn, the rest of its row is not";
  SDL_FreeSurface(picture);
}

}  // namespace templeboardtest
}  // namespace halvane
