#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/balance/BalanceRecords.h"
#include "data/balance/ColumnTable.h"

using namespace halvane;

// Every named column of every record resolves by its own name to its own position and kind,
// and reads back what was set through it; the table has one entry per named column.
TEST(ColumnTable, EveryNamedColumnOfEveryRecordResolvesToItself) {
  ForEachSchemaType([]<class T>() {
    SCOPED_TRACE(std::string(T::SchemaName));
    int named = 0;
    for (int i = 0; i < T::ColumnCount; ++i) {
      const auto column = FindColumn<T>(T::ColumnNames[i]);
      if (T::ColumnIsUnnamed[i]) {
        EXPECT_FALSE(column.has_value()) << T::ColumnNames[i];
        continue;
      }
      ++named;
      ASSERT_TRUE(column.has_value()) << T::ColumnNames[i];
      EXPECT_EQ(i, column->index);
      EXPECT_EQ(T::ColumnKinds[i], column->kind);
    }
    EXPECT_EQ(named, static_cast<int>(SortedColumns<T>().size()));

    // Set each column to a value of its kind, then read every one back by name.
    T record;
    for (int i = 0; i < T::ColumnCount; ++i) {
      if (T::ColumnIsUnnamed[i]) continue;
      ColumnValue value;
      switch (T::ColumnKinds[i]) {
        case ColumnKind::Int:
          value = int32_t{i + 1};
          break;
        case ColumnKind::Float:
          value = static_cast<float>(i) + 0.25f;
          break;
        case ColumnKind::Text:
          value = base::Text(std::string(T::ColumnNames[i]));
          break;
        case ColumnKind::IntList:
          value = base::List<int32_t>{{i, -i}};
          break;
        case ColumnKind::FloatList:
          value = base::List<float>{{0.5f * static_cast<float>(i)}};
          break;
        case ColumnKind::TextList:
          value = base::List<base::Text>{{base::Text(), base::Text("")}};
          break;
      }
      ASSERT_TRUE(SetColumn(record, T::ColumnNames[i], value)) << T::ColumnNames[i];
    }
    for (int i = 0; i < T::ColumnCount; ++i) {
      if (T::ColumnIsUnnamed[i]) continue;
      const auto value = GetColumn(record, T::ColumnNames[i]);
      ASSERT_TRUE(value.has_value()) << T::ColumnNames[i];
      EXPECT_EQ(T::ColumnKinds[i], KindOf(*value)) << T::ColumnNames[i];
      if (T::ColumnKinds[i] == ColumnKind::Int) {
        EXPECT_EQ(i + 1, std::get<int32_t>(*value)) << T::ColumnNames[i];
      }
      if (T::ColumnKinds[i] == ColumnKind::Text) {
        EXPECT_EQ(T::ColumnNames[i], std::get<base::Text>(*value).str());
      }
    }
  });
}

TEST(ColumnTable, MapToolSlotColumnsByBuiltName) {
  MSP_MapTool_Mob row;
  row.Floor_2_Mob3_ID = "Mon_Normal_Land_8";
  row.Floor_2_Mob3_LvMin = 5;
  row.Floor_2_Mob3_LvMax = 8;
  row.Floor_1_BossHero_Grade = 4;
  row.Floor_3_BossHero_SkillATKRate = 1.5f;

  const int floor = 2, slot = 3;
  const std::string prefix = "Floor_" + std::to_string(floor) + "_Mob" + std::to_string(slot);
  const base::Text* id = ColumnPtr<base::Text>(std::as_const(row), prefix + "_ID");
  ASSERT_NE(nullptr, id);
  EXPECT_EQ("Mon_Normal_Land_8", *id);
  EXPECT_EQ(&row.Floor_2_Mob3_ID, id);
  EXPECT_EQ(5, *ColumnPtr<int32_t>(row, prefix + "_LvMin"));
  EXPECT_EQ(8, std::get<int32_t>(*GetColumn(row, prefix + "_LvMax")));
  EXPECT_EQ(4, std::get<int32_t>(*GetColumn(row, "Floor_1_BossHero_Grade")));
  EXPECT_EQ(1.5f, std::get<float>(*GetColumn(row, "Floor_3_BossHero_SkillATKRate")));

  // A typed pointer of the wrong type, or a name that is no column, gives null.
  EXPECT_EQ(nullptr, ColumnPtr<int32_t>(row, prefix + "_ID"));
  EXPECT_EQ(nullptr, ColumnPtr<base::Text>(row, "Floor_2_Mob6_ID"));
  EXPECT_FALSE(GetColumn(row, "Floor_0_Mob0_ID").has_value());

  // Writing through a built name reaches the member itself.
  int32_t* lv = ColumnPtr<int32_t>(row, "Floor_3_Hero4_LvMax");
  ASSERT_NE(nullptr, lv);
  *lv = 12;
  EXPECT_EQ(12, row.Floor_3_Hero4_LvMax);
}

// The shot cards' change lists name columns of the running copy; the write must reach the named
// column, keep the others, and refuse what does not fit.
TEST(ColumnTable, SetColumnOnShotCardsRefusesUnknownNamesAndWrongKinds) {
  MSP_Shot_Type pattern;
  pattern.Shot_Count = 1;
  pattern.Shot_Delay = 0.1f;
  const MSP_Shot_Type before = pattern;

  struct Case {
    std::string_view column;
    ColumnValue value;
    bool accepted;
  };
  const Case cases[] = {
      {"Shot_Count", int32_t{3}, true},
      {"Shot_Delay", 0.25f, true},
      {"ChangeValues", base::List<float>{{1.0f, 2.0f}}, true},
      {"Shot_Count", 3.0f, false},        // a float into an int column: the caller converts
      {"Shot_Delay", int32_t{1}, false},  // no widening either
      {"ChangeValues", base::Text("[[1]]"), false},
      {"shot_count", int32_t{3}, false},  // names match exactly
      {"Shot_Count ", int32_t{3}, false},
      {"", int32_t{3}, false},
      {"Key", base::Text("Shot_Type_1"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column));
    MSP_Shot_Type copy = before;
    EXPECT_EQ(c.accepted, SetColumn(copy, c.column, c.value));
    if (!c.accepted) {
      EXPECT_EQ(before, copy);
    } else {
      EXPECT_NE(before, copy);
      EXPECT_EQ(c.value, *GetColumn(copy, c.column));
    }
  }

  // The same name is another column with another kind in the bullet card.
  MSP_Shot_Bullet bullet;
  EXPECT_EQ(ColumnKind::Text, FindColumnKind<MSP_Shot_Bullet>("ChangeValues"));
  EXPECT_EQ(ColumnKind::FloatList, FindColumnKind<MSP_Shot_Flight>("ChangeValues"));
  EXPECT_TRUE(SetColumn(bullet, "ChangeValues", base::Text("[[2],[\"Bullet_01\"]]")));
  EXPECT_EQ("[[2],[\"Bullet_01\"]]", bullet.ChangeValues);
  EXPECT_FALSE(SetColumn(bullet, "ChangeValues", base::List<float>{{1.0f}}));
  static_assert(!FindColumnKind<MSP_Shot_Bullet>("ChangeValue").has_value());
}

// Null and empty stay apart through the table; a null list can be set back to null.
TEST(ColumnTable, NullAndEmptyStayApart) {
  MSP_Tutorial row;
  EXPECT_FALSE(std::get<base::List<base::Text>>(*GetColumn(row, "IgnoreTutorial_Key")).has_value());
  ASSERT_TRUE(SetColumn(row, "IgnoreTutorial_Key", base::List<base::Text>{std::vector<base::Text>{}}));
  ASSERT_TRUE(row.IgnoreTutorial_Key.has_value());
  EXPECT_TRUE(row.IgnoreTutorial_Key->empty());
  ASSERT_TRUE(SetColumn(row, "TutorialScript", base::Text("")));
  EXPECT_FALSE(row.TutorialScript.IsNull());
  ASSERT_TRUE(SetColumn(row, "IgnoreTutorial_Key", EmptyColumnValue(ColumnKind::TextList)));
  EXPECT_FALSE(row.IgnoreTutorial_Key.has_value());
}

// The unnamed elements are not reachable by name, whatever placeholder names they carry.
TEST(ColumnTable, UnnamedElementsAreNotColumns) {
  MSP_Shop shop;
  for (std::string_view name : {"Unnamed_24", "Unnamed_25", "Unnamed_26"}) {
    EXPECT_FALSE(HasColumn<MSP_Shop>(name)) << name;
    EXPECT_FALSE(GetColumn(shop, name).has_value()) << name;
    EXPECT_FALSE(SetColumn(shop, name, base::Text("x"))) << name;
  }
  EXPECT_FALSE(HasColumn<MSP_Item_ETC>("Unnamed_36"));
  EXPECT_EQ(27, FindColumn<MSP_Shop>("ShopItem_ChangeType")->index + 2);
}
