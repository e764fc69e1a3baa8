/*
 * Turns a random box and its weights into a list of chances grouped by grade, and feeds that list
 * to a recycling scroller. The popup's SetData divides each weight by their sum, has
 * TupleToItemData find the grade (asking the server for a missing weapon or costume row) and
 * publishes the groups in Datas at the end. The scroller then calls back for count, height and
 * cell, and GetCellView fills a UI_GachaPercent_ItemGroup, which spawns one Item_GachaItem per
 * result. Since filling waits on the server, a run counter lets a newer fill end an older one.
 */
#include "ui/shop/UI_PopUp_GachaPercent.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsSprite.h"
#include "core/GameUtilsText.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

constexpr std::string_view GachaArmorSchemas[] = {"Item_Armor_Body", "Item_Armor_Boot", "Item_Armor_Glove",
                                             "Item_Armor_Helmet", "Item_Armor_Pants"};

// Null while the hub or its balance store does not exist; the callers here test for that and treat
// it as a missing row.
MSPManager* GachaBalance() {
  Core* core = Core::Instance();
  return core && core->mspManager ? core->mspManager.Get() : nullptr;
}

RecordPtr<MSP_Game_Base> GachaBaseRow(std::string_view key) {
  MSPManager* balance = GachaBalance();
  return balance ? shoprules::FindRow(balance->Game_Base(), key) : nullptr;
}

// The grade and name key of a result's definition row; none when the row is not in the store.
struct GachaDefinition {
  int32_t grade = 0;
  std::string nameKey;
};

// Picks the table by the schema's text and looks the key up in it. An unknown schema and an absent
// row both give none, so a caller that must tell them apart has to check the schema itself, as
// TupleToItemData does.
std::optional<GachaDefinition> GachaDefinitionOf(const MSP_ItemData& item) {
  MSPManager* balance = GachaBalance();
  if (!balance) return std::nullopt;
  const std::string schema = item.Schema.str();
  const std::string key = item.Key.str();
  // One generic lambda serves the weapon and armour tables because their rows share these two
  // field names; Costume keeps its grade in another field and is read separately below.
  const auto of = [&key](const auto& rows) -> std::optional<GachaDefinition> {
    const auto row = shoprules::FindRow(rows, key);
    if (!row) return std::nullopt;
    return GachaDefinition{row->SpecialType_Grade, row->NameText_Key.str()};
  };
  if (schema == "Item_Weapon_Pistol") return of(balance->Item_Weapon_Pistol());
  if (schema == "Item_Armor_Body") return of(balance->Item_Armor_Body());
  if (schema == "Item_Armor_Boot") return of(balance->Item_Armor_Boot());
  if (schema == "Item_Armor_Glove") return of(balance->Item_Armor_Glove());
  if (schema == "Item_Armor_Helmet") return of(balance->Item_Armor_Helmet());
  if (schema == "Item_Armor_Pants") return of(balance->Item_Armor_Pants());
  if (schema == "Costume") {
    const RecordPtr<MSP_Costume> row = shoprules::FindRow(balance->Costume(), key);
    if (!row) return std::nullopt;
    return GachaDefinition{row->Grade, row->NameText_Key.str()};
  }
  return std::nullopt;
}

// Asks the server for one missing balance row and keeps it; the store is left as it was when
// the server does not deliver it.
engine::Task<void> FetchGachaRow(std::string schema, std::string key) {
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client) co_return;
  std::vector<REQ_General_GetData_Control> requests;
  requests.emplace_back(false, base::Text(schema), base::Text(key));
  // Runs when the answer arrives, so it looks the balance store up again instead of holding a
  // pointer across the wait.
  const auto keep = [schema, key](const RES_General_GetData& answer) {
    MSPManager* balance = GachaBalance();
    if (!balance) return;
    // The answer is searched for the entry asked for, and the first match with bytes ends the
    // search whether or not it decodes.
    for (const REQ_General_GetData_Control& entry : answer.data)
      if (!entry.isUserData && entry.schema.str() == schema && entry.key.str() == key && entry.balanceData &&
          !entry.balanceData->empty()) {
        if (!balance->SetRowFromBytes(schema, key, *entry.balanceData))
          GameUtils::Error("UI_PopUp_GachaPercent: a " + schema + " row that does not decode: " + key);
        return;
      }
  };
  // A failed request is logged and goes no further: the caller resumes as usual, finds the row
  // still missing and lists the result without it, so one bad row does not end the whole fill.
  try {
    (void)co_await client->GetDataAsync(requests, keep);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

}  // namespace

std::string GachaPercentText(float fraction) { return base::Format("{0:F2}%", fraction * 100.0f); }

// ---- a result row ----

std::string Item_GachaItem::GetI2Key(const MSP_ItemData& item) {
  const std::optional<GachaDefinition> definition = GachaDefinitionOf(item);
  return definition ? definition->nameKey : std::string();
}

void Item_GachaItem::SetData(const RecordPtr<MSP_ItemData>& item, float fraction, bool stripe) {
  if (BG) BG->SetActive(stripe);
  if (!item) return;
  const std::string nameKey = GetI2Key(*item);
  // Rows are pooled, so a result without a name key has its text blanked; otherwise the name from
  // the row's last use would stay beside the new chance.
  if (nameKey.empty())
    UiText::SetLocalizeText(Item_Name.Get(), "");
  else
    UiText::I2Format(Item_Name.Get(), nameKey);
  UiText::SetLocalizeText(Item_Probability.Get(), GachaPercentText(fraction));
  if (Item) Item->SetView(item, false, nullptr);
}

// ---- a grade group ----

void UI_GachaPercent_ItemGroup::SetData(const std::vector<GachaResult>& results, int32_t grade) {
  // The scroller reuses this cell for other grades, so the old rows go back to the pool before new
  // ones are spawned. cellDataSet must be set before SpawnItems, which reads it.
  DespawnItems();
  cellDataSet = results;
  SpawnItems();

  // The jewel row lists the grades; the colour row gives each one's colour at the same place.
  const RecordPtr<MSP_Game_Base> jewels = GachaBaseRow("Game_Base_Common_Grade_JewelImage");
  const RecordPtr<MSP_Game_Base> colours = GachaBaseRow("Game_Base_Common_Grade_Text_Color");
  // The index of the grade in the jewel row's Var_2, used for Var_3 of both rows. With Var_2
  // holding 1, 2, 3, grade 3 gives position 2, hence the third sprite name and the third colour.
  // Each use checks the length of its own list, as the lists may differ in size.
  std::optional<size_t> position;
  if (jewels && jewels->Var_2) {
    const auto& grades = *jewels->Var_2;
    if (const auto found = std::find(grades.begin(), grades.end(), grade); found != grades.end())
      position = static_cast<size_t>(found - grades.begin());
  }
  if (!position)
    GameUtils::Error("UI_GachaPercent_ItemGroup: no jewel of grade " + std::to_string(grade));
  if (Jewel) {
    // Emptied first so that a reused cell does not show the previous grade's jewel when this grade
    // has none.
    Jewel->SetSprite("");
    if (position && jewels->Var_3 && *position < jewels->Var_3->size()) {
      const std::string name = (*jewels->Var_3)[*position].str();
      const GameUtils::SpritePtr sprite = GameUtils::GetPropertyIcon(name);
      // When no sprite is found for the name, a path built from it is used instead.
      Jewel->SetSprite(sprite ? sprite->path : "Icons/Items/" + name);
    }
  }
  std::string name = GameUtils::I2Format(base::Format("Name_Grade{0}", grade));
  // A grade the rows give no colour shows its name as it is.
  if (position && colours && colours->Var_3 && *position < colours->Var_3->size())
    name = "<color=#" + (*colours->Var_3)[*position].str() + ">" + name + "</color>";
  UiText::SetLocalizeText(text_Grade.Get(), name);

  // Adds the fractions, not the rounded texts of the rows: 0.1 and 0.25 show as "35.00%". The
  // printed row values can therefore differ from this total in the last decimal.
  float sum = 0;
  for (const GachaResult& result : cellDataSet) sum += result.second;
  UiText::SetLocalizeText(text_probability.Get(), GachaPercentText(sum));
}

void UI_GachaPercent_ItemGroup::SpawnItems() {
  if (!Content) return;
  // Rows take the group's own width. Without a RectTransform, or before it has a width, this is 0
  // and the rows keep the size they came with.
  const float width = gameObject()->GetComponent<engine::RectTransform>()
                          ? gameObject()->GetComponent<engine::RectTransform>()->rect().width
                          : 0.0f;
  for (size_t j = 0; j < cellDataSet.size(); ++j) {
    engine::Transform* piece = SpawnRowCell(Content->transform(), Item_GachaItem::TemplateName);
    auto* row = piece ? piece->GetComponent<Item_GachaItem>() : nullptr;
    if (!row) {
      GameUtils::Error("UI_GachaPercent_ItemGroup: no " + std::string(Item_GachaItem::TemplateName));
      ReturnRowCell(piece);
      // A piece that cannot serve as a row is skipped, and the remaining results still get theirs.
      continue;
    }
    piece->gameObject()->SetActive(true);
    // Named by place, so a test or the automated play reaches each row by its path.
    piece->gameObject()->SetName(std::string(Item_GachaItem::TemplateName) + "_" + std::to_string(j));
    // Stripes go to the even places 0, 2, 4, counted within the group, so each grade starts with a
    // striped row.
    row->SetData(cellDataSet[j].first, cellDataSet[j].second, j % 2 == 0);
    if (auto* rect = piece->GetComponent<engine::RectTransform>(); rect && width > 0)
      rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    scrollItemList.emplace_back(row);
  }
}

void UI_GachaPercent_ItemGroup::DespawnItems() {
  // The list is moved out before any row is returned, so the member no longer refers to rows that
  // are already back in the pool. The clear gives the moved-from vector a defined, empty state.
  const std::vector<engine::Ref<Item_GachaItem>> rows = std::move(scrollItemList);
  scrollItemList.clear();
  for (const auto& row : rows) DespawnItem(row.Get());
}

void UI_GachaPercent_ItemGroup::DespawnItem(Item_GachaItem* row) {
  if (row) ReturnRowCell(row->transform());
}

// ---- the popup ----

void UI_PopUp_GachaPercent::Awake() {
  // Makes this popup the source of the list: the scroller asks GetNumberOfCells, GetCellViewSize
  // and GetCellView below, which all read Datas.
  if (_scroller) _scroller->SetDelegate(this);
  if (engine::Transform* close = transform()->Find("Panel/Button_Close"))
    if (auto* button = close->GetComponent<engine::Button>()) button->onClick.Subscribe([this] { Hide(); });
  UiText::I2Format(Text_Title.Get(), "UI_PopUp_GachaPercent_Title");
  UiText::I2Format(Text_Close.Get(), "UI_Common_Button_Close");
}

void UI_PopUp_GachaPercent::Hide() {
  // The popup manager is addressed by name, so the suffix of an instantiated object is cut off:
  // "UI_PopUp_GachaPercent(Clone)" becomes "UI_PopUp_GachaPercent".
  std::string name = gameObject()->name();
  if (const auto clone = name.rfind("(Clone)"); clone != std::string::npos) name.erase(clone);
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Hide(name);
}

engine::Task<RecordPtr<MSP_ItemData>> UI_PopUp_GachaPercent::TupleToItemData(std::string key,
                                                                                std::string schema) {
  // The item is returned even when no definition is found, so callers may use it without a null
  // test; it then carries just key and schema and keeps its initial grade.
  auto item = std::make_shared<MSP_ItemData>();
  item->Key = base::Text(key);
  item->Schema = base::Text(schema);
  MSPManager* balance = GachaBalance();
  // Weapon and hero rows come from the server on first need; armour rows are always shipped.
  if ((schema == "Item_Weapon_Pistol" || schema == "Costume") && balance && !balance->CheckExistKey(schema, key))
    co_await FetchGachaRow(schema, key);
  // Separates a known schema whose row is missing, which is logged, from a schema outside these
  // seven, which passes without a message.
  const bool known = schema == "Item_Weapon_Pistol" || schema == "Costume" ||
                     std::find(std::begin(GachaArmorSchemas), std::end(GachaArmorSchemas), schema) != std::end(GachaArmorSchemas);
  if (known) {
    if (const std::optional<GachaDefinition> definition = GachaDefinitionOf(*item))
      item->Grade = definition->grade;
    else
      GameUtils::Error("UI_PopUp_GachaPercent: no " + schema + " row " + key + "; listed at grade 0");
  }
  co_return item;
}

engine::Task<void> UI_PopUp_GachaPercent::SetData(RecordPtr<MSP_RandomBox> box) {
  // Lets the code after the wait see whether the popup still exists. It is tested ahead of
  // fillRun_, because fillRun_ is a member and may not be read once the popup is gone.
  engine::Ref<UI_PopUp_GachaPercent> self(this);
  const int64_t run = ++fillRun_;
  // Emptied before the first wait, so a scroller that asks in the meantime gets no groups instead
  // of those of the previous box.
  Datas.clear();
  Core* core = Core::Instance();
  if (!box || !core) {
    if (_scroller) _scroller->ReloadData();
    co_return;
  }
  const std::vector<int32_t> weights = core->GetVersionRandomBoxChance(box->Key.str());
  // Every weight counts toward the sum, also those beyond the results.
  float sum = 0;
  for (const int32_t weight : weights) sum += static_cast<float>(weight);
  const std::vector<base::Text> keys = base::Items(box->Mixed_ChangeRandom_ID_List);
  const std::vector<base::Text> types = base::Items(box->Mixed_ChangeRandom_ID_Type);
  const std::string boxKey = box->Key.str();
  if (weights.size() < keys.size())
    GameUtils::Error(base::Format("UI_PopUp_GachaPercent: {0} has {1} weights for {2} results; the rest are not listed",
                                  boxKey, static_cast<int32_t>(weights.size()), static_cast<int32_t>(keys.size())));
  // Collected locally and moved into Datas in one step after the loop. Were Datas filled directly,
  // the scroller could see a half-built list during a wait, and an abandoned fill would leave its
  // results behind.
  GachaGroups groups;
  std::string log = "UI_PopUp_GachaPercent / SetData() / " + boxKey;
  // Guards the division below; the popup then ends up with an empty list.
  if (sum <= 0) {
    GameUtils::Error("UI_PopUp_GachaPercent: the weights of " + boxKey + " sum to nothing");
  } else {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i >= weights.size()) break;
      if (weights[i] == 0) continue;
      // Weights 3, 0 and 1 sum to 4: the first result gets 0.75, the second was skipped above, and
      // the third gets 0.25.
      const float fraction = static_cast<float>(weights[i]) / sum;
      log += base::Format("\n{0} : {1}", keys[i].str(), fraction * 100.0f);
      const std::string type = i < types.size() ? types[i].str() : std::string();
      if (i >= types.size())
        GameUtils::Error("UI_PopUp_GachaPercent: no schema for result " + keys[i].str() + " of " + boxKey);
      // Results are resolved one after another, which keeps the box's own order within each grade.
      // A result without a type goes in with an empty schema and is still listed.
      RecordPtr<MSP_ItemData> item = co_await TupleToItemData(keys[i].str(), type);
      // Closed, destroyed or filled again while the server answered: this fill is over.
      if (!self || run != fillRun_) co_return;
      groups[item->Grade].emplace_back(std::move(item), fraction);
    }
  }
  GameUtils::Log(log);
  Datas = std::move(groups);
  if (_scroller) _scroller->ReloadData();
}

// Walks the map from its highest grade, as a map has no access by position: with grades 5, 3 and
// 1, index 1 answers the results of grade 3. The pointer leads into Datas and is good only until
// the next fill.
const std::vector<GachaResult>* UI_PopUp_GachaPercent::GroupAt(int32_t index, int32_t* grade) const {
  if (index < 0 || static_cast<size_t>(index) >= Datas.size()) return nullptr;
  auto it = Datas.begin();
  std::advance(it, index);
  if (grade) *grade = it->first;
  return &it->second;
}

int32_t UI_PopUp_GachaPercent::GetNumberOfCells(engine::RecyclingScroller&) {
  return static_cast<int32_t>(Datas.size());
}

// Must match the rows SpawnItems lays out. Four results give 72 x 4 + 72 = 360; an index without a
// group gets the head's 72 alone.
float UI_PopUp_GachaPercent::GetCellViewSize(engine::RecyclingScroller&, int32_t dataIndex) {
  const std::vector<GachaResult>* group = GroupAt(dataIndex, nullptr);
  return GroupHeight(group ? group->size() : 0);
}

engine::RecyclingCellView* UI_PopUp_GachaPercent::GetCellView(engine::RecyclingScroller& scroller,
                                                              int32_t dataIndex, int32_t) {
  auto* cell = dynamic_cast<UI_GachaPercent_ItemGroup*>(scroller.GetCellView(ItemGroup));
  int32_t grade = 0;
  const std::vector<GachaResult>* group = GroupAt(dataIndex, &grade);
  // Filled on every request, since the scroller may hand back a cell that last showed another
  // grade.
  if (cell && group) cell->SetData(*group, grade);
  return cell;
}

// The quoted strings are the names by which templates refer to types and fields, so a renamed
// member must keep its string or the templates must change with it.
void RegisterGachaPercentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_PopUp_GachaPercent>("UI_PopUp_GachaPercent")
      .ComponentRef("_scroller", &UI_PopUp_GachaPercent::_scroller)
      .Text("ItemGroup", &UI_PopUp_GachaPercent::ItemGroup)
      .ComponentRef("Text_Title", &UI_PopUp_GachaPercent::Text_Title)
      .ComponentRef("Text_Close", &UI_PopUp_GachaPercent::Text_Close);
  types.Register<UI_GachaPercent_ItemGroup>("UI_GachaPercent_ItemGroup")
      .ComponentRef("Jewel", &UI_GachaPercent_ItemGroup::Jewel)
      .ComponentRef("text_Grade", &UI_GachaPercent_ItemGroup::text_Grade)
      .ComponentRef("text_probability", &UI_GachaPercent_ItemGroup::text_probability)
      .ComponentRef("Content", &UI_GachaPercent_ItemGroup::Content);
  types.Register<Item_GachaItem>("Item_GachaItem")
      .ComponentRef("Item", &Item_GachaItem::Item)
      .ComponentRef("Item_Name", &Item_GachaItem::Item_Name)
      .ComponentRef("Item_Probability", &Item_GachaItem::Item_Probability)
      .Reference("BG", &Item_GachaItem::BG);
}

}  // namespace halvane
