/*
 * Lays out the shop's products as groups of three-column rows and shows them behind a bar of tabs
 * in a recycling scroller. RefreshView builds the tab bar on first use, asks the game server for
 * buy records and video state, then SetView picks the tab and SetTab turns its products into
 * dataSet through LayoutShopTab. The window is the scroller's delegate, so the scroller reads
 * dataSet back for the count, height and content of its cells, and a change of dataSet has to be
 * followed by ReloadData. A group cell draws its rows from the shared pool, and a row instantiates
 * its product cells.
 */
#include "ui/shop/UI_Shop_Halvane.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string>

#include "common/BuyType.h"
#include "core/GameUtils.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/FooterPage.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"

namespace halvane {

namespace {

// Width of one row, in the units of ShopItemSize: three single products, or one double and one
// single.
constexpr float CellUnits = 3;

UIPopUpManagerLink* ShopPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

MSPManager* ShopBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

// Null when the hub or its balance data is not there; the callers pass that on to PositionsOf,
// which answers with an empty list.
RecordPtr<MSP_Game_Base> GameBaseRow(std::string_view key) {
  MSPManager* balance = ShopBalance();
  return balance ? shoprules::FindRow(balance->Game_Base(), key) : nullptr;
}

// The positions of a value in a Game_Base row's Var_2.
std::vector<size_t> PositionsOf(const MSP_Game_Base* row, int32_t value) {
  std::vector<size_t> at;
  if (!row || !row->Var_2) return at;
  for (size_t i = 0; i < row->Var_2->size(); ++i)
    if ((*row->Var_2)[i] == value) at.push_back(i);
  return at;
}

// Var_2 and Var_3 are read as parallel lists: a position found in Var_2 selects the text in Var_3.
// Var_3 may be the shorter one, so a position past its end gives no value instead of a read out of
// range.
std::optional<std::string> Var3At(const MSP_Game_Base* row, size_t index) {
  if (!row || !row->Var_3 || index >= row->Var_3->size()) return std::nullopt;
  return (*row->Var_3)[index].str();
}

bool Has(const std::vector<int32_t>& list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string PrefabOf(const MSP_Shop& product) { return product.PrefabName.str(); }

engine::Transform* Child(engine::GameObject* root, std::string_view path) {
  return root ? root->transform()->Find(path) : nullptr;
}

// Null when the root, the node at the path or the component on it is missing, so callers test one
// result.
template <class T>
T* ChildComponent(engine::GameObject* root, std::string_view path) {
  engine::Transform* node = Child(root, path);
  return node ? node->gameObject()->GetComponent<T>() : nullptr;
}

InGamePoolsLink* ShopPools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

// The hub holds the client under another type; the cast gives null when the object behind it is
// not a SignalRManager, and the callers then go on without the server.
SignalRManager* ShopClient() {
  Core* core = Core::Instance();
  return core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------------

bool IsThreeUnitCell(const MSP_Shop& product) {
  // Decided by the prefab's name, not by ShopItemSize; it affects heights only, while the columns
  // a product takes come from ShopItemSize.
  return PrefabOf(product).find("Size_3") != std::string::npos;
}

bool IsShopProductListed(const MSP_Shop& product) {
  // A non-zero value keeps the product listed whatever its buy count or video state, so neither is
  // looked up.
  if (product.SoldOutViewType != 0) return true;
  // No record is a product never bought.
  const RES_OutGame_Shop_GetItemBuyInfoData record = shoprules::BuyRecordOf(product.Key.str());
  // Any value but none hides a sold-out row, a kind this build does not know included.
  if (record.buyCount >= product.BuyCount && product.BuyType != BuyTypeValue(BuyType::None)) return false;
  // Empty and "0" both mean that the product has no video. With a video, both checks below must
  // return true for the product to be listed, and without the hub it is not.
  const std::string adKey = product.AD_MovieID.str();
  if (adKey.empty() || adKey == "0") return true;
  Core* core = Core::Instance();
  return core && core->CheckShowAds_Video_Exhausted_AllTicks(adKey) &&
         core->CheckShowAds_Video_Exhausted_CurrentTick(adKey);
}

// Places products in the order given, each in the group of its GroupType; a product whose group is
// not in the list is dropped. A row's count is its number of columns taken, so null entries stand
// for columns without a product of their own. With sizes 1, 1, 2 the first row becomes product,
// product, null, and the double starts a second row as product, null.
std::vector<ShopGroupRows> LayoutShopTab(const std::vector<int32_t>& groups,
                                         const std::vector<ShopEntry>& products,
                                         const std::function<bool(const MSP_Shop&)>& isShown) {
  // The sets run parallel to groups, so a group's position there is also its position in sets, and
  // the output keeps the order of groups.
  std::vector<ShopGroupRows> sets(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) sets[i].groupType = groups[i];
  for (const ShopEntry& product : products) {
    if (!product) continue;
    const auto group = std::find(groups.begin(), groups.end(), product->GroupType);
    if (group == groups.end()) continue;
    ShopRows& rows = sets[static_cast<size_t>(group - groups.begin())].rows;
    ShopRow* row = &rows.GetLastOrAdd();
    float used = 0;
    for (const ShopEntry& entry : row->_data)
      if (entry) used += entry->ShopItemSize;
    // The sizes are summed afresh from the row's products, nulls counting nothing. When the
    // newcomer would pass three units, the row is filled up with nulls to three entries, which
    // makes GetLastOrAdd hand out a fresh row.
    if (used + product->ShopItemSize > CellUnits && row->Count() <= 2) {
      while (row->Count() < 3) row->Add(nullptr);
      row = &rows.GetLastOrAdd();
    }
    if (isShown && !isShown(*product)) continue;
    row->Add(product);
    // A wide product reserves its further columns: size 2 adds one null, size 3 adds two. The
    // count test keeps the row from growing past three entries.
    if (product->ShopItemSize > 1 && row->Count() <= 2) row->Add(nullptr);
    if (product->ShopItemSize > 2 && row->Count() <= 2) row->Add(nullptr);
  }
  // Groups for which no row was begun are left out, so a position in the result is not a position
  // in groups.
  std::vector<ShopGroupRows> shown;
  for (ShopGroupRows& set : sets)
    if (set.rows.Count() > 0) shown.push_back(std::move(set));
  return shown;
}

// One three-unit cell anywhere in the row makes the whole row 283 high instead of 270.
float ShopRowHeight(const ShopRow& row) {
  for (const ShopEntry& entry : row._data)
    if (entry && IsThreeUnitCell(*entry)) return 283;
  return 270;
}

// Must agree with what the group really draws, because the scroller places its cells by this
// number. Each row counts 275, a row that begins with a three-unit cell 13 more (the difference
// between 283 and 270), and the group a fixed 71. Two rows, one of them three-unit, give 550 + 13
// + 71 = 634.
float ShopGroupHeight(const ShopRows& rows) {
  float height = static_cast<float>(rows.Count()) * 275;
  for (int32_t i = 0; i < rows.Count(); ++i) {
    const ShopRow& row = rows.Item(i);
    if (row.Count() > 0 && row.Item(0) && IsThreeUnitCell(*row.Item(0))) height += 13;
  }
  return height + 71;
}

// ---- tab button -----------------------------------------------------------------------------------

void UI_Shop_TabButton_Halvane::Awake() {
  engine::GameObject* root = gameObject();
  // References that are already set are kept; the lookup by path fills in just the missing ones.
  if (!normal)
    if (engine::Transform* n = Child(root, "Normal")) normal = n->gameObject();
  if (!selected)
    if (engine::Transform* s = Child(root, "Selected")) selected = s->gameObject();
  if (!normal_text) normal_text = ChildComponent<engine::TextMeshText>(root, "Normal/Text");
  if (!selected_text) selected_text = ChildComponent<engine::TextMeshText>(root, "Selected/Text");
  if (auto* button = root->GetComponent<engine::Button>())
    button->onClick.Subscribe([this] { OnButtonClicked(); });
}

// The text key is built from the number, for example "UI_Shop_Btn_ShopType_4" for type 4, unless
// the localizing row lists the type; then the Var_3 entry at its first position replaces it. Both
// faces of the button get the same key, so the label does not change with the selection.
void UI_Shop_TabButton_Halvane::SetView(int32_t shopType) {
  _shopType = shopType;
  gameObject()->SetName("Btn_ShopType_" + std::to_string(shopType));
  std::string key = "UI_Shop_Btn_ShopType_" + std::to_string(shopType);
  const auto names = GameBaseRow("Game_Base_Shop_Tab_Localizing");
  if (const std::vector<size_t> at = PositionsOf(names.get(), shopType); !at.empty())
    if (auto named = Var3At(names.get(), at.front())) key = *named;
  UiText::I2Format(normal_text.Get(), key);
  UiText::I2Format(selected_text.Get(), key);
}

// The two conditions are opposites, so one face shows at a time; SetTab calls this on each button
// with the same type.
void UI_Shop_TabButton_Halvane::SetOn(int32_t selectedShopType) {
  if (engine::GameObject* s = selected.Get()) s->SetActive(selectedShopType == _shopType);
  if (engine::GameObject* n = normal.Get()) n->SetActive(selectedShopType != _shopType);
}

// The button keeps no pointer to its window but looks the open shop up by name at each click; with
// no shop open the click does nothing.
void UI_Shop_TabButton_Halvane::OnButtonClicked() {
  UIPopUpManagerLink* popUps = ShopPopUps();
  engine::GameObject* open = popUps ? popUps->GetOpen(UI_Shop_Halvane::Name) : nullptr;
  if (auto* shop = open ? open->GetComponent<UI_Shop_Halvane>() : nullptr) shop->Click_TabButton(_shopType);
}

// ---- row ------------------------------------------------------------------------------------------

void UI_Shop_ItemRow_Halvane::SetView(const ShopRow& row) {
  // Rows are reused from the pool, so this has to replace whatever an earlier product set left:
  // the height, the cells and the active state.
  engine::Transform* self = gameObject()->transform();
  if (auto* rect = gameObject()->GetComponent<engine::RectTransform>())
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, ShopRowHeight(row));
  // Child 0 is read anew each turn, so detaching it is what brings the next one to the front. The
  // count bounds the loop at ten removals.
  for (int32_t removed = 0; removed < 10 && self->childCount() > 0; ++removed) {
    engine::GameObject* child = self->GetChild(0)->gameObject();
    child->transform()->SetParent(nullptr, false);
    engine::Destroy(child);
  }
  const int32_t shown = std::min(row.Count(), 3);
  for (int32_t i = 0; i < shown; ++i) {
    const ShopEntry& product = row.Item(i);
    // A null entry spawns nothing: it is either a column covered by the wide product before it or
    // the filler of a row that was closed early.
    if (!product) continue;
    // Such a product is a deliberate gap: it takes its place in the layout but is drawn as a blank
    // slot.
    if (product->Key.str().find("Shop_EmptySlot_") != std::string::npos) {
      SpawnEmptySlot();
      continue;
    }
    const std::string prefab = PrefabOf(*product);
    if (prefab.empty() || prefab == "0") continue;
    if (UI_Shop_Item_Halvane* cell = SpawnItem(prefab)) {
      cell->SetView(product);
      cell->gameObject()->SetActive(true);
    }
  }
  // Columns the row never reached get blank slots. A single product of size 1 leaves a count of 1
  // and so two slots; a lone double leaves a count of 2 and one slot.
  for (int32_t i = row.Count(); i < 3; ++i) SpawnEmptySlot();
  gameObject()->SetActive(true);
}

// Null when the template is missing or carries no UI_Shop_Item_Halvane; SetView then leaves that
// place without a cell.
UI_Shop_Item_Halvane* UI_Shop_ItemRow_Halvane::SpawnItem(std::string_view name) {
  engine::GameObject* made =
      engine::Instantiate("PopUpPools/" + std::string(name), gameObject()->transform());
  if (!made) {
    GameUtils::Error("UI_Shop_ItemRow_Halvane / SpawnItem / no cell template " + std::string(name));
    return nullptr;
  }
  made->transform()->SetLocalPosition({0, 0, 0});
  made->transform()->SetLocalRotation(base::Quaternion::identity());
  made->transform()->SetLocalScale({1, 1, 1});
  return made->GetComponent<UI_Shop_Item_Halvane>();
}

// A bare object with just a size, which holds a column open without drawing anything.
void UI_Shop_ItemRow_Halvane::SpawnEmptySlot() {
  engine::GameObject* slot = engine::GameObject::Create(std::string(EmptySlotName));
  auto* rect = slot->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({158, 260});
  slot->transform()->SetParent(gameObject()->transform(), false);
}

// ---- group ----------------------------------------------------------------------------------------

void UI_Shop_ItemGroup_Halvane::Awake() {
  // SetView runs this again for each fill, so each step acts on unset references alone and
  // subscribes to nothing. Without a "Content" node the rows go directly under the group's root.
  engine::GameObject* root = gameObject();
  if (!Obj_TabInfo)
    if (engine::Transform* bar = Child(root, "Obj_TabInfo")) Obj_TabInfo = bar->gameObject();
  if (!text_ShopTabName)
    text_ShopTabName = ChildComponent<engine::TextMeshText>(root, "Obj_TabInfo/Text_ShopTabName");
  if (!Img_ShopTab) Img_ShopTab = ChildComponent<engine::Image>(root, "Obj_TabInfo/Img_ShopTab");
  if (!contentParent) contentParent = Child(root, "Content");
  if (!contentParent) contentParent = root->transform();
}

void UI_Shop_ItemGroup_Halvane::SetView(int32_t groupType, const ShopRows& rows) {
  // A recycled or new element may be filled before it wakes.
  Awake();
  _groupType = groupType;
  SetGroupInfo();
  // The rows of the previous fill go back before new ones are taken, so the pool can hand the same
  // rows out again.
  DespawnItems();
  cellDataSet = rows;
  SpawnItems();
}

// The title bar is hidden first because a recycled group may still show the title of its former
// content. A group type that the localizing row does not list leaves it hidden.
void UI_Shop_ItemGroup_Halvane::SetGroupInfo() {
  engine::GameObject* bar = Obj_TabInfo.Get();
  if (bar) bar->SetActive(false);
  const auto names = GameBaseRow("Game_Base_Shop_Group_Localizing");
  const std::vector<size_t> at = PositionsOf(names.get(), _groupType);
  if (at.empty()) return;
  if (bar) bar->SetActive(true);
  const std::string key = Var3At(names.get(), at.front()).value_or("");
  const auto icons = GameBaseRow("Game_Base_Shop_Group_ImageType");
  std::string icon;
  // Unlike the title key, which takes the first position, the last listed position with a name
  // decides the icon.
  for (const size_t i : PositionsOf(icons.get(), _groupType))
    if (auto name = Var3At(icons.get(), i)) icon = *name;
  if (!icon.empty())
    if (engine::Image* image = Img_ShopTab.Get()) image->SetSprite("Icons/" + icon);
  // A key without a translation is shown as it is.
  std::string title = platform::Localization::Instance().GetTranslation(key).value_or(key);
  const auto colours = GameBaseRow("Game_Base_Shop_Group_ImageColor");
  // The colour is put around the title as rich text: "FF0000" gives
  // "<color=#FF0000>Title</color>". If the type is listed more than once the tags nest, the last
  // one outermost.
  for (const size_t i : PositionsOf(colours.get(), _groupType))
    if (auto hex = Var3At(colours.get(), i)) title = "<color=#" + *hex + ">" + title + "</color>";
  UiText::SetLocalizeText(text_ShopTabName.Get(), title);
}

// Has to come after SetView, since SetGroupInfo turns the bar on again for a listed group.
void UI_Shop_ItemGroup_Halvane::TitleOFF() {
  if (engine::GameObject* bar = Obj_TabInfo.Get()) bar->SetActive(false);
}

void UI_Shop_ItemGroup_Halvane::SpawnItems() {
  engine::Transform* parent = contentParent.Get();
  if (!parent) return;
  // Measured once for all rows. Without a RectTransform it is 0, and the rows then keep the width
  // they have.
  const float width = [this] {
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    return rect ? rect->rect().width : 0.0f;
  }();
  InGamePoolsLink* pools = ShopPools();
  if (!pools) return;
  for (int32_t i = 0; i < cellDataSet.Count(); ++i) {
    // Rows come from the hub's shared pool, so paging through tabs reuses them instead of making
    // and destroying a row template each time.
    engine::Transform* spawned = pools->OutGameSpawn(UI_Shop_ItemRow_Halvane::TemplateName, true, parent);
    auto* row = spawned ? spawned->gameObject()->GetComponent<UI_Shop_ItemRow_Halvane>() : nullptr;
    if (!row) {
      // A spawned object without the row component goes back to the pool, and the fill stops there
      // with the rows made so far.
      if (spawned) pools->Despawn(spawned);
      GameUtils::Error("UI_Shop_ItemGroup_Halvane / SpawnItems / no row template");
      return;
    }
    engine::GameObject* made = spawned->gameObject();
    row->SetView(cellDataSet.Item(i));
    if (auto* rect = made->GetComponent<engine::RectTransform>(); rect && width > 0)
      rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    // scrollItemList and rowHandOuts_ grow together: entry i of the second is the pool's
    // generation number for row i, which DespawnItems compares later.
    scrollItemList.emplace_back(row);
    rowHandOuts_.push_back(pools->SpawnGeneration(spawned));
  }
}

void UI_Shop_ItemGroup_Halvane::DespawnItems() {
  // Both lists are emptied by the swap before the pool is touched, so the group forgets its rows
  // even when there is no pool to return them to.
  std::vector<engine::Ref<UI_Shop_ItemRow_Halvane>> rows;
  std::vector<uint64_t> handOuts;
  rows.swap(scrollItemList);
  handOuts.swap(rowHandOuts_);
  InGamePoolsLink* pools = ShopPools();
  if (!pools) return;
  // Only rows still out in the hand-out this group got go back: one the pool took back already
  // may since belong to another group.
  for (size_t i = 0; i < rows.size(); ++i)
    if (UI_Shop_ItemRow_Halvane* live = rows[i].Get()) {
      engine::Transform* t = live->gameObject()->transform();
      if (pools->IsSpawned(t) && i < handOuts.size() && pools->SpawnGeneration(t) == handOuts[i])
        pools->Despawn(t);
    }
}

// ---- window ---------------------------------------------------------------------------------------

void UI_Shop_Halvane::Awake() {
  engine::GameObject* root = gameObject();
  if (!parent_tab) parent_tab = Child(root, "Panel/Tabs");
  if (!origin_btn_tab)
    if (engine::Transform* tab = Child(root, "Panel/Tabs/Btn_ShopType")) origin_btn_tab = tab->gameObject();
  if (!scrollView) scrollView = ChildComponent<engine::RecyclingScroller>(root, "Panel/ScrollView");
  if (!profileImage) profileImage = ChildComponent<engine::Image>(root, "Panel/Img_Profile");
  if (auto* info = ChildComponent<engine::Button>(root, "Panel/Btn_ProbabilityOfDisclosure"))
    info->onClick.Subscribe([this] { Click_ProbabilityOfDisclosure(); });
  if (auto* close = ChildComponent<engine::Button>(root, "Panel/Btn_Close"))
    close->onClick.Subscribe([this] {
      if (UIPopUpManagerLink* popUps = ShopPopUps()) popUps->Hide(Name);
    });
  // Makes the next RefreshView build the tab bar.
  initialized = false;
  // From here on the scroller calls GetNumberOfCells, GetCellViewSize and GetCellView on this
  // window.
  if (engine::RecyclingScroller* list = scrollView.Get()) list->SetDelegate(this);
}

void UI_Shop_Halvane::OnEnable() { OnShown(); }

void UI_Shop_Halvane::LateUpdate() {
  // When the window serves as a lobby footer page, the fit is applied anew in each LateUpdate, so
  // it follows later changes of the layout.
  if (!IsFooterPage()) return;
  if (auto* page = GetComponent<engine::RectTransform>()) FitAboveLobbyFooter(*page);
}

void UI_Shop_Halvane::OnShown() {
  // A group of 0 or more is a jump left pending for the next showing; -1 means none. It is reset
  // after use, so the jump happens once.
  if (saveGroupType >= 0) {
    GameUtils::Log("LoadLastBuyGroupType() " + std::to_string(saveGroupType));
    JumpToGroup(saveGroupType);
    saveGroupType = -1;
  }
  // Copies the picture the lobby shows at this moment; if a link of the chain is missing, the
  // window keeps the picture it has.
  if (engine::Image* picture = profileImage.Get())
    if (MainMenuUITopLink* top = MainMenuUITopLink::Instance())
      if (engine::Transform* lobbyPicture = top->GetCharacterPosRect())
        if (auto* image = lobbyPicture->gameObject()->GetComponent<engine::Image>()) {
          picture->SetSprite(image->sprite());
          picture->SetSpriteSize(image->spriteSize());
        }
  if (TutorialCheckLink* tutorial = TutorialCheckLink::Instance()) tutorial->Check_Tutorial005_AfterGatcha();
}

// The stored text counts only if all of it parses as a number: "3" is taken, while "" and "3a"
// fall back to the first tab, or to 1 when there are no tabs. The value is not compared with the
// current tabs; InitializeTab and SetView do that.
int32_t UI_Shop_Halvane::StoredTab() const {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  const std::vector<int32_t> tabs = core ? core->GetLocalizedShopTabList() : std::vector<int32_t>{};
  if (store) {
    const std::string text = store->GetData(LastTabKey).str();
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size()) return value;
  }
  return tabs.empty() ? 1 : tabs.front();
}

void UI_Shop_Halvane::StoreTab(int32_t shopType) const {
  Core* core = Core::Instance();
  if (UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr)
    store->SetData(LastTabKey, base::Text(std::to_string(shopType)));
}

void UI_Shop_Halvane::InitializeTab() {
  tabButtons.clear();
  engine::Transform* container = parent_tab.Get();
  // The bar's sample button stays out of the bar, hidden; the buttons come from its template.
  if (engine::GameObject* origin = origin_btn_tab.Get();
      origin && container && origin->transform()->parent() == container) {
    // Has to happen before the bar is emptied below, or the sample would be destroyed with the old
    // buttons.
    origin->transform()->SetParent(container->parent(), false);
    origin->transform()->SetAsFirstSibling();
    origin->SetActive(false);
  }
  if (container) {
    // Each button is detached before Destroy, since the loop ends on the child count.
    while (container->childCount() > 0) {
      engine::GameObject* old = container->GetChild(0)->gameObject();
      old->transform()->SetParent(nullptr, false);
      engine::Destroy(old);
    }
  }
  Core* core = Core::Instance();
  const std::vector<int32_t> tabs = core ? core->GetLocalizedShopTabList() : std::vector<int32_t>{};
  if (container) {
    for (const int32_t shopType : tabs) {
      engine::GameObject* made = engine::Instantiate(TabButtonTemplate, container);
      auto* button = made ? made->GetComponent<UI_Shop_TabButton_Halvane>() : nullptr;
      if (!button) {
        GameUtils::Error("UI_Shop_Halvane / InitializeTab / no tab button template");
        // A template that fails once would fail for the other tabs too, so the loop ends after one
        // error line.
        break;
      }
      made->SetActive(true);
      button->SetView(shopType);
      tabButtons.emplace_back(button);
    }
    // With a single tab there is nothing to choose, so the bar is hidden.
    container->gameObject()->SetActive(tabs.size() > 1);
  }
  // A remembered tab that is no longer offered is replaced by the first one, so that SetView finds
  // a valid tab.
  if (!tabs.empty() && !Has(tabs, StoredTab())) StoreTab(tabs.front());
  initialized = true;
}

engine::Task<void> UI_Shop_Halvane::RefreshView() {
  // The window may be destroyed while the server answers; this reference is tested after the
  // waits, before a member is touched again.
  engine::Ref<UI_Shop_Halvane> self(this);
  if (!initialized) InitializeTab();
  // Empties the list at once, so the former products are not on show during the wait.
  dataSet.clear();
  if (engine::RecyclingScroller* list = scrollView.Get()) list->ReloadData();
  std::vector<std::string> keys;
  std::vector<std::string> adKeys;
  if (MSPManager* balance = ShopBalance()) {
    for (const auto& [key, row] : balance->Shop()) {
      keys.push_back(key);
      if (row && !row->AD_MovieID.str().empty() && row->AD_MovieID.str() != "0") {
        const std::string adKey = row->AD_MovieID.str();
        // Several products may share one video, so each video key is asked for once.
        if (std::find(adKeys.begin(), adKeys.end(), adKey) == adKeys.end()) adKeys.push_back(adKey);
      }
    }
  }
  // The layout consults the buy records and the video checks, so the answers are awaited before
  // SetView. The result of the first request is ignored, and without a client the tab is laid out
  // from what is already known.
  if (SignalRManager* client = ShopClient()) {
    engine::Task<bool> records = client->GetShopItemCountData(std::move(keys));
    engine::Task<void> ads = client->CheckCanShowAD(std::move(adKeys));
    (void)co_await std::move(records);
    co_await std::move(ads);
  }
  if (!self) co_return;
  SetView();
}

void UI_Shop_Halvane::SetView() {
  Core* core = Core::Instance();
  const std::vector<int32_t> tabs = core ? core->GetLocalizedShopTabList() : std::vector<int32_t>{};
  const int32_t stored = StoredTab();
  // If the remembered tab is not offered, tab 1 is taken.
  SetTab(Has(tabs, stored) ? stored : 1);
  if (shopAdActionCallback) {
    // The callback is moved out and cleared before it runs, so it runs once and may itself set a
    // new callback for the next SetView.
    auto action = std::move(shopAdActionCallback);
    shopAdActionCallback = nullptr;
    action(*this);
  }
}

// Remembers the tab, marks its button, lays its products out anew and reloads the list. The
// optional group type is simply handed on to GetShopData.
void UI_Shop_Halvane::SetTab(int32_t shopType, std::optional<int32_t> groupType) {
  StoreTab(shopType);
  for (const auto& button : tabButtons)
    if (UI_Shop_TabButton_Halvane* b = button.Get()) b->SetOn(shopType);
  Core* core = Core::Instance();
  std::vector<int32_t> groups;
  std::vector<ShopEntry> products;
  if (core) {
    groups = core->GetLocalizedShopGroupList();
    for (const auto& row : core->GetShopData(shopType, groupType)) products.push_back(row);
  }
  dataSet = LayoutShopTab(groups, products, IsShopProductListed);
  if (engine::RecyclingScroller* list = scrollView.Get()) list->ReloadData();
  // Click_TabButton compares with this value, so a click on the tab already shown changes nothing.
  prevTabIndex = shopType;
}

void UI_Shop_Halvane::Click_TabButton(int32_t shopType) {
  if (shopType == prevTabIndex) return;
  SetTab(shopType);
  engine::Ref<UI_Shop_Halvane> self(this);
  // A second reload follows from a timer of zero delay, after SetTab's own. The captured reference
  // and AddTo keep the callback from using a window that is gone by then.
  engine::Timer(
      0,
      [self] {
        if (self && self->scrollView) self->scrollView->ReloadData();
      },
      engine::TimeKind::Unscaled)
      .AddTo(this);
}

void UI_Shop_Halvane::UpdateGroupAsync(int32_t groupType) {
  GameUtils::Log("UI_Shop_Halvane / UpdateGroupAsync()");
  // The layout is renewed first, because JumpToGroup looks the group up in dataSet.
  SetView();
  JumpToGroup(groupType);
}

void UI_Shop_Halvane::JumpToGroup(int32_t groupType) {
  // Starts one past the end, which stands for not found and fails the range test before the jump.
  int32_t position = static_cast<int32_t>(dataSet.size());
  for (size_t i = 0; i < dataSet.size(); ++i) {
    if (dataSet[i].groupType == groupType) {
      position = static_cast<int32_t>(i);
      break;
    }
  }
  engine::RecyclingScroller* list = scrollView.Get();
  if (!list) return;
  // The reload takes place even when the group is not found; the jump also needs the window and
  // the list to be active.
  list->ReloadData();
  if (gameObject()->activeInHierarchy() && list->gameObject()->activeInHierarchy() &&
      position < static_cast<int32_t>(dataSet.size()))
    list->JumpToDataIndex(position);
}

// The index is a position in dataSet, not a group type. The list jumps to the start of that group,
// and only if one of its rows holds the key; the position within the group plays no part.
void UI_Shop_Halvane::JumpScrollByItemKey(int32_t index, std::string_view key) {
  GameUtils::Log("JumpScrollByItemKey " + std::to_string(index) + " " + std::string(key));
  if (index < 0 || index >= static_cast<int32_t>(dataSet.size())) return;
  const ShopRows& rows = dataSet[static_cast<size_t>(index)].rows;
  for (int32_t r = 0; r < rows.Count(); ++r) {
    for (const ShopEntry& entry : rows.Item(r)._data) {
      if (!entry) continue;
      GameUtils::Log("JumpScrollByItemKey / " + entry->Key.str());
      if (entry->Key.str() == key) {
        if (engine::RecyclingScroller* list = scrollView.Get()) list->JumpToDataIndex(index);
        return;
      }
    }
  }
}

// Searches just the cells that exist under the scroller now, so a listed product whose group has
// no cell at the moment gives null.
UI_Shop_Item_Halvane* UI_Shop_Halvane::GetInventoryItemUIByItemKey(std::string_view key) const {
  engine::RecyclingScroller* list = scrollView.Get();
  if (!list) return nullptr;
  for (UI_Shop_Item_Halvane* cell : list->gameObject()->GetComponentsInChildren<UI_Shop_Item_Halvane>(false))
    if (cell->_data && cell->_data->Key.str() == key) return cell;
  return nullptr;
}

// Refills the existing cells from the products they hold. The layout is not recomputed, so a
// product that should no longer be listed keeps its place until SetTab runs.
void UI_Shop_Halvane::UpdateItems() {
  engine::RecyclingScroller* list = scrollView.Get();
  if (!list) return;
  for (UI_Shop_Item_Halvane* cell : list->gameObject()->GetComponentsInChildren<UI_Shop_Item_Halvane>(true))
    if (cell->_data) cell->SetView(cell->_data);
}

void UI_Shop_Halvane::Click_ProbabilityOfDisclosure() {
  if (UIPopUpManagerLink* popUps = ShopPopUps()) popUps->Show("UI_PopUp_Shop_ProbabilityOfDisclosure");
}

int32_t UI_Shop_Halvane::GetNumberOfCells(engine::RecyclingScroller&) {
  return static_cast<int32_t>(dataSet.size());
}

// The size is computed from the data, not from a cell, so it is known before the group's cell is
// built.
float UI_Shop_Halvane::GetCellViewSize(engine::RecyclingScroller&, int32_t dataIndex) {
  if (dataIndex < 0 || dataIndex >= static_cast<int32_t>(dataSet.size())) return 0;
  return ShopGroupHeight(dataSet[static_cast<size_t>(dataIndex)].rows);
}

engine::RecyclingCellView* UI_Shop_Halvane::GetCellView(engine::RecyclingScroller& scroller,
                                                        int32_t dataIndex, int32_t) {
  // The scroller supplies the group cell, possibly one used before, so SetView replaces its whole
  // content. An index out of range returns the cell unfilled.
  auto* group =
      dynamic_cast<UI_Shop_ItemGroup_Halvane*>(scroller.GetCellView(UI_Shop_ItemGroup_Halvane::TemplatePath));
  if (!group || dataIndex < 0 || dataIndex >= static_cast<int32_t>(dataSet.size())) return group;
  const ShopGroupRows& entry = dataSet[static_cast<size_t>(dataIndex)];
  group->SetView(entry.groupType, entry.rows);
  if (!GroupTitle) group->TitleOFF();
  return group;
}

}  // namespace halvane
