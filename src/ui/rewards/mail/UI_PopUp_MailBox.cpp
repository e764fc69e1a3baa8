/*
 * Shows the player's mails, takes their items and reports what was taken. The server's answer
 * passes through DecodeMails into UpdateView, which replaces Datas, the list the recycled rows are
 * drawn from. Row confirmations, the receive-all button and the read view end in the static
 * UI_PopUp_MailBox::Receive, whose answer runs through UpdateView again. A mail counts as received
 * when Datas held it and the new list lacks it, so the old list must survive until that comparison
 * is done. The mail button stands apart and counts gifts from the device's store.
 */
#include "ui/rewards/mail/UI_PopUp_MailBox.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/GameUtilsLog.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// A tick is 100 ns, so an hour is 3,600 s times 10,000,000 ticks.
constexpr int64_t TicksPerHour = 36'000'000'000;
constexpr std::string_view GetItemsTitleKey = "UI_PopUp_GetItems_Title";
constexpr std::string_view SendTimeKey = "UI_PopUp_MailBox_SendTime";
constexpr std::string_view RemainTimeKey = "UI_PopUp_MailBox_RemainTime";

// Null while there is no hub or the hub has no popup manager. Callers test the result and then
// skip their popup work.
UIPopUpManagerLink* MailPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

MSPManager* MailBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

// Binds a tap to the button at `path` below `root`; an empty path means the button sits on `root`
// itself. A missing node or a node without a Button is passed over silently, so a renamed node
// shows up as a button that does nothing.
void MailTap(engine::GameObject* root, std::string_view path, std::function<void()> action) {
  engine::Transform* node =
      root ? (path.empty() ? root->transform() : root->transform()->Find(path)) : nullptr;
  if (auto* button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(action));
}

void MailShown(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

// Gives a copy of the mapped value, or a default-constructed one (a null row pointer here) for an
// unknown key. It uses find, so unlike operator[] a lookup never adds an entry to the balance
// table.
template <class Rows>
auto FindRow(Rows& rows, const std::string& key) -> typename Rows::mapped_type {
  const auto it = rows.find(key);
  return it != rows.end() ? it->second : typename Rows::mapped_type();
}

// Flattens the optional list of optional records into plain copies. A mail without a list gives an
// empty vector and null entries are dropped, so callers can index the result without further
// checks.
std::vector<MSP_ItemData> ItemsOf(const MSP_MailData& mail) {
  std::vector<MSP_ItemData> items;
  if (mail.ItemList)
    for (const RecordPtr<MSP_ItemData>& item : *mail.ItemList)
      if (item) items.push_back(*item);
  return items;
}

// Whole hours, truncated toward zero.
int64_t Hours(int64_t ticks) { return ticks / TicksPerHour; }

// The schemas whose arrival makes Receive reload the item set. Armour is matched by prefix, so
// Item_Armor_Body and Item_Armor_Boot both count, while the pistol schema must match exactly.
bool IsEquipment(std::string_view schema) {
  return schema == "Item_Weapon_Pistol" || schema.starts_with("Item_Armor_");
}

}  // namespace

std::vector<MSP_MailData> DecodeMails(const MailDatasetMap& items) {
  std::vector<MSP_MailData> mails;
  for (const auto& [group, numbered] : items)
    for (const auto& [number, bytes] : numbered) {
      // A null byte pointer is treated like bytes that fail to decode: one error line, and the
      // loop goes on, so one bad mail does not cost the player the rest of the list.
      std::optional<MSP_MailData> mail = bytes ? serialization::Decode<MSP_MailData>(*bytes) : std::nullopt;
      if (!mail) {
        GameUtils::Error("UI_PopUp_MailBox / a mail of " + group + " that does not decode");
        continue;
      }
      mails.push_back(std::move(*mail));
    }
  return mails;
}

// ---- the box ----

void UI_PopUp_MailBox::Awake() {
  if (scroller) scroller->SetDelegate(this);
  MailTap(gameObject(), "Panel/btn_ON", [this] { Click_GetALL(); });
  MailTap(gameObject(), "Panel/Btn_Close", [this] { Hide(); });
  // A tab's number is its child position under Panel/Tabs. The index is captured by value, since
  // the loop variable is gone by the time a tap comes.
  if (engine::Transform* tabs = transform()->Find("Panel/Tabs"))
    for (int32_t i = 0; i < tabs->childCount(); ++i)
      MailTap(tabs->GetChild(i)->gameObject(), "", [this, i] { Click_Tab(i); });
}

// With Datas empty, the next UpdateView finds no held mail to compare. Without this, mails left
// from an earlier opening that are gone from the server's list would be presented as just
// received.
void UI_PopUp_MailBox::Init() { Datas.clear(); }

engine::Task<void> UI_PopUp_MailBox::SetView(int32_t tabIndex) {
  (void)tabIndex;  // every tab shows the whole list
  // The popup can be destroyed while the request is out. The Ref is tested after the await, and
  // members are reached through it from there on.
  engine::Ref<UI_PopUp_MailBox> self(this);
  auto request = RequestBase::GetRequest<REQ_OutGame_Mail_GetDataset>();
  auto sending = CallProtocolAsync<RES_OutGame_Mail_GetDataset>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  // A failed call or an answer without a body leaves the shown list as it was.
  if (!self || code != NetworkDefine::ResponseCode::Success || !body) co_return;
  self->UpdateView(DecodeMails(body->Items));
}

void UI_PopUp_MailBox::Click_Tab(int32_t TabIndex) { SetView(TabIndex).Forget(); }

// Asks for the mails in Datas, that is, those of the last list the box took in. A mail that
// reached the server since then is not in the request and stays there.
void UI_PopUp_MailBox::Click_GetALL() {
  std::vector<std::string> ids;
  for (const MSP_MailData& mail : Datas) ids.push_back(mail.UniqueID.str());
  Receive(std::move(ids)).Forget();
}

// Compares by UniqueID before replacing Datas, then shows the rewards and redraws. Receive uses
// the returned mails to decide which data sets to reload.
std::vector<MSP_MailData> UI_PopUp_MailBox::UpdateView(
    const std::optional<std::vector<MSP_MailData>>& mailList) {
  std::vector<MSP_MailData> received;
  // With Datas {A, B, C} and a new list {A, D}, B and C go into `received`, and D simply appears
  // as a new row. Without a list nothing counts as received, Datas stays, and just the buttons and
  // rows are refreshed.
  if (mailList) {
    for (const MSP_MailData& held : Datas) {
      const bool kept = std::any_of(mailList->begin(), mailList->end(),
                                    [&held](const MSP_MailData& m) { return m.UniqueID == held.UniqueID; });
      if (!kept) received.push_back(held);
    }
    // Must follow the loop above, which still reads the old list. `received` holds copies, so it
    // outlives this assignment.
    Datas = *mailList;
  }
  if (!received.empty()) {
    // The items of several mails are joined into one reward list in mail order. Equal items are
    // not merged: two mails with the same key give two entries.
    std::vector<MSP_ItemData> items;
    for (const MSP_MailData& mail : received)
      for (MSP_ItemData& item : ItemsOf(mail)) items.push_back(std::move(item));
    UIPopUpManagerLink* popUps = MailPopUps();
    if (auto* list = popUps
                         ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true)
                         : nullptr)
      list->SetData(items, nullptr);
  }
  MailShown(emptyMessage.Get(), Datas.empty());
  MailShown(btn_ON.Get(), !Datas.empty());
  MailShown(btn_OFF.Get(), Datas.empty());
  // Comes after Datas has changed, because the scroller takes its row count and row contents from
  // Datas through the delegate methods below.
  if (scroller) scroller->ReloadData();
  return received;
}

void UI_PopUp_MailBox::Hide() {
  UIPopUpManagerLink* popUps = MailPopUps();
  if (!popUps) return;
  // The box is hidden before the check for open popups, or it could itself be counted as open and
  // the tutorial check would be skipped.
  popUps->Hide(PopUpNameOf(*gameObject()));
  if (!popUps->IsViewPopUps())
    if (TutorialCheckLink* tutorial = TutorialCheckLink::Instance())
      tutorial->CheckAndPlayTutorialAsync(false);
}

int32_t UI_PopUp_MailBox::GetNumberOfCells(engine::RecyclingScroller&) {
  return static_cast<int32_t>(Datas.size());
}

float UI_PopUp_MailBox::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return CellSize; }

engine::RecyclingCellView* UI_PopUp_MailBox::GetCellView(engine::RecyclingScroller& list, int32_t dataIndex,
                                                         int32_t) {
  // The cast gives null when the template is no Item_MailBox. The index check guards Datas against
  // a request that no longer fits its size; such a row is handed back unfilled.
  auto* row = dynamic_cast<Item_MailBox*>(list.GetCellView(RowTemplate));
  if (row && dataIndex >= 0 && dataIndex < static_cast<int32_t>(Datas.size()))
    row->SetDatas(Datas[dataIndex]);
  return row;
}

// Static, so that a row or the read view can start it without holding the box. The ids are taken
// by value because the coroutine outlives the caller's list.
engine::Task<bool> UI_PopUp_MailBox::Receive(std::vector<std::string> ids) {
  auto request = RequestBase::GetRequest<REQ_OutGame_Mail_ReceiveItem>();
  request.ReceiveIDList = std::move(ids);
  auto sending = CallProtocolAsync<RES_OutGame_Mail_ReceiveItem>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  if (code != NetworkDefine::ResponseCode::Success || !body) co_return false;
  UIPopUpManagerLink* popUps = MailPopUps();
  // Looks the box up by name after the answer instead of keeping a pointer across the await, since
  // the player may have closed it meanwhile. Without a box the result is still true, as the server
  // did accept the receive.
  auto* box = popUps ? popUps->Get<UI_PopUp_MailBox>(Name) : nullptr;
  if (!box) co_return true;
  box->LastResultType = static_cast<int32_t>(body->ResultType);
  GameUtils::Log("UI_PopUp_MailBox / Receive / ResultType = " + std::to_string(box->LastResultType));
  // The body lists the mails that are left, so the ones UpdateView returns are those this answer
  // removed from the box.
  const std::vector<MSP_MailData> received = box->UpdateView(DecodeMails(body->Items));
  // The answer carries no totals the hub applies: received heroes and equipment are loaded from
  // the server now, so the hero and item sets hold them before the player looks.
  bool heroes = false, equipment = false;
  for (const MSP_MailData& mail : received)
    for (const MSP_ItemData& item : ItemsOf(mail)) {
      heroes = heroes || item.Schema == "Costume";
      equipment = equipment || IsEquipment(item.Schema.str());
    }
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client) co_return true;
  // The two loads run one after the other and are awaited, so whoever awaits Receive resumes after
  // both. A mail with a costume and a pistol triggers both loads, and ten costumes still trigger
  // one.
  if (heroes) {
    auto load = client->Protocol_OutGame_GetHeroDataset();
    co_await std::move(load);
  }
  if (equipment) {
    auto load = client->Protocol_OutGame_GetItemDataSet();
    co_await std::move(load);
  }
  co_return true;
}

// ---- a row ----

void Item_MailBox::Awake() {
  MailTap(gameObject(), "", [this] { ReadMail(); });
}

// Fills a recycled row, so the visible parts are set again for the new mail. A copy of the mail is
// kept because Reload and ReadMail use it later, when the caller's reference may be gone.
void Item_MailBox::SetDatas(const MSP_MailData& data) {
  _data = data;
  MSPManager* balance = MailBalance();
  const std::string groupKey = data.GroupKey.str();
  RecordPtr<MSP_MailBox> group = balance ? FindRow(balance->MailBox(), groupKey) : RecordPtr<MSP_MailBox>();
  // A mail whose group has no balance row is still listed: its icon and remaining time are hidden
  // and the title falls back as below.
  if (!group)
    GameUtils::Error("Item_MailBox / SetDatas / no MailBox row " + groupKey + " for mail " +
                     data.UniqueID.str());

  if (engine::Image* icon = Icon.Get()) {
    icon->gameObject()->SetActive(group != nullptr);
    if (group) icon->SetSprite("Icons/" + group->Icon.str());
  }
  // The title comes from the mail's own text first, then the group's name, and last the raw group
  // key, so that a row is not left with the title of the mail it showed before.
  if (!data.Title.str().empty())
    UiText::SetLocalizeText(Text_Title.Get(), data.Title.str());
  else if (group)
    UiText::I2Format(Text_Title.Get(), group->Name.str());
  else
    UiText::SetLocalizeText(Text_Title.Get(), groupKey);

  const int64_t now = GameUtils::GetGameTime().Ticks();
  // Age in whole hours: a mail sent 90 minutes ago is 54,000,000,000 ticks old and shows 1, one
  // sent 59 minutes ago shows 0.
  UiText::I2Format(Text_SendTime.Get(), SendTimeKey, {Hours(now - data.SendDateTicks)});
  if (engine::TextMeshText* remain = Text_RemainTime.Get()) {
    // End of holding less now. With HoldTime 72 and a mail sent 10.5 hours ago, 61.5 hours are
    // left and 61 is shown.
    const int64_t left =
        group ? Hours(data.SendDateTicks + int64_t{group->HoldTime} * TicksPerHour - now) : 0;
    // The label appears below 14 * 24 = 336 whole hours. At exactly 336 it is still hidden; 335
    // shows it.
    remain->gameObject()->SetActive(group && left < ShownRemainingHours);
    UiText::I2Format(remain, RemainTimeKey, {left});
  }
  Reload();
}

// Uses the stored mail, or no items when none was set, which hides the existing cells. Cells made
// for an earlier mail are reused: after a mail with five items, one with two leaves three cells
// inactive.
void Item_MailBox::Reload() {
  engine::Transform* strip = ItemContent.Get();
  if (!strip) return;
  const std::vector<MSP_ItemData> items = _data ? ItemsOf(*_data) : std::vector<MSP_ItemData>();
  // The strip only grows; surplus cells are hidden.
  while (strip->childCount() < static_cast<int32_t>(items.size()))
    if (!engine::Instantiate("PopUpPools/" + std::string(Item_Item::TemplateName), strip)) break;
  for (int32_t i = 0; i < strip->childCount(); ++i) {
    engine::GameObject* cell = strip->GetChild(i)->gameObject();
    const bool shown = i < static_cast<int32_t>(items.size());
    cell->SetActive(shown);
    if (!shown) continue;
    if (auto* view = cell->GetComponent<Item_Item>())
      view->SetView(std::make_shared<MSP_ItemData>(items[i]), true, nullptr);
    cell->transform()->SetLocalScale(base::Vector3(ItemScale, ItemScale, 1));
    // Laid out by hand: a layout group would space the cells by their unscaled width.
    if (auto* rect = cell->GetComponent<engine::RectTransform>()) {
      rect->SetAnchorMin(base::Vector2(0, 0.5f));
      rect->SetAnchorMax(base::Vector2(0, 0.5f));
      // Anchored to the strip's left edge at mid height, with centres half a step in: cell 0 at
      // 24, cell 1 at 72, cell 2 at 120.
      rect->SetAnchoredPosition(base::Vector2(ItemStep * (static_cast<float>(i) + 0.5f), 0));
    }
  }
}

void Item_MailBox::ReadMail() {
  if (!_data) return;
  const std::vector<MSP_ItemData> items = ItemsOf(*_data);
  // A mail without items opens no dialog, so a tap on its row sends nothing.
  if (items.empty()) return;
  UIPopUpManagerLink* popUps = MailPopUps();
  auto* dialog =
      popUps ? popUps->ShowAndGet<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name, true) : nullptr;
  if (!dialog) return;
  std::vector<std::shared_ptr<MSP_ItemData>> list;
  for (const MSP_ItemData& item : items) list.push_back(std::make_shared<MSP_ItemData>(item));
  // The id is copied into the callback instead of reading _data there. The row can be recycled for
  // another mail while the dialog is open, and Yes must still receive the mail the player was
  // asked about.
  const std::string id = _data->UniqueID.str();
  dialog->SetData(list, std::string(GetItemsTitleKey), true)
      .SetButtonMode(UI_PopUp_Common_YesNo::Yes_No)
      .SetYesCallBack([id] { UI_PopUp_MailBox::Receive({id}).Forget(); });
}

// ---- an item cell ----

bool Item_MailBox_Item::IsNonCompressionCost(const MSP_ItemData& item) {
  return item.Schema == "Item_ETC" && (item.Key == "Item_ETC_Diamond" || item.Key == "Item_ETC_MileagePoint");
}

// The icon column differs by schema: ItemIcon for Item_ETC, Icon for costumes and ItemIcon_0 for
// pistols and armour. An unknown schema or a row that is not in the store gives an empty string.
std::string Item_MailBox_Item::IconPath(const MSP_ItemData& item) {
  const std::string schema = item.Schema.str();
  if (schema == "Item_ETC") {
    const auto row = item.Item_ETC();
    return row ? row->ItemIcon.str() : std::string();
  }
  if (schema == "Item_Weapon_Pistol") {
    const auto row = item.Item_Weapon_Pistol();
    return row ? row->ItemIcon_0.str() : std::string();
  }
  if (schema == "Costume") {
    const auto row = item.Costume();
    return row ? row->Icon.str() : std::string();
  }
  // Generic, because each armour accessor yields its own row type while the column name is shared.
  const auto icon = [](const auto& row) { return row ? row->ItemIcon_0.str() : std::string(); };
  if (schema == "Item_Armor_Body") return icon(item.Item_Armor_Body());
  if (schema == "Item_Armor_Boot") return icon(item.Item_Armor_Boot());
  if (schema == "Item_Armor_Glove") return icon(item.Item_Armor_Glove());
  if (schema == "Item_Armor_Helmet") return icon(item.Item_Armor_Helmet());
  if (schema == "Item_Armor_Pants") return icon(item.Item_Armor_Pants());
  return {};
}

// Sets the cell at once when the item's balance row is at hand, otherwise after fetching it. Data
// is taken by value, since the caller's list may change while the request is out.
engine::Task<void> Item_MailBox_Item::SetView(MSP_ItemData Data, float scale) {
  engine::Ref<Item_MailBox_Item> self(this);
  transform()->SetLocalScale(base::Vector3(scale, scale, 1));
  const std::string schema = Data.Schema.str();
  // For these two schemas a row may have to be requested first. Other schemas go straight to
  // IconPath.
  const bool fetched = schema == "Item_Weapon_Pistol" || schema == "Costume";
  MSPManager* balance = MailBalance();
  const bool missing = fetched && balance && !balance->CheckExistKey(schema, Data.Key.str());
  if (missing) {
    Core* core = Core::Instance();
    auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
    if (!client) co_return;
    std::vector<REQ_General_GetData_Control> requests;
    requests.emplace_back(false, base::Text(schema), Data.Key);
    bool stored = false;
    const std::string key = Data.Key.str();
    // `stored` is captured by reference. It lives in this coroutine's frame and is read after the
    // await, which is how the callback's result gets back here.
    const auto keep = [schema, key, &stored](const RES_General_GetData& answer) {
      MSPManager* rows = MailBalance();
      if (!rows) return;
      // Takes the first balance entry with the requested schema and key and some bytes, and stops
      // there even when it does not decode. In that case `stored` stays false.
      for (const REQ_General_GetData_Control& entry : answer.data)
        if (!entry.isUserData && entry.schema.str() == schema && entry.key.str() == key &&
            entry.balanceData && !entry.balanceData->empty()) {
          stored = rows->SetRowFromBytes(schema, key, *entry.balanceData);
          if (!stored)
            GameUtils::Error("Item_MailBox_Item / a " + schema + " row that does not decode: " + key);
          return;
        }
    };
    // A failed request is logged and then treated like a missing row, so the exception does not
    // leave the coroutine.
    try {
      (void)co_await client->GetDataAsync(requests, keep);
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
    }
    // A row the server does not return leaves the cell as it was.
    if (!self || !stored) co_return;
  }
  // Needs the row in the store, because IconPath reads it from there; hence the fetch comes first.
  if (engine::Image* icon = IconImage.Get()) icon->SetSprite("Icons/" + IconPath(Data));
  if (engine::TextMeshText* count = CountText.Get()) count->SetText(CurrencyUtils::ToCostString(Data.Count));
  MailShown(CountContainer.Get(), Data.Count > 0);
}

// True shows the parts, despite the name. The cell's own object stays active either way.
void Item_MailBox_Item::Invisible(bool visible) {
  MailShown(Background.Get(), visible);
  if (IconImage) MailShown(IconImage->gameObject(), visible);
  MailShown(CountContainer.Get(), visible);
}

// Collects the children that carry an item cell and passes over the others, so an index in Items
// can differ from the child index.
void Item_MailBox_Item_Row::Awake() {
  Items.clear();
  for (int32_t i = 0; i < transform()->childCount(); ++i)
    if (auto* cell = transform()->GetChild(i)->gameObject()->GetComponent<Item_MailBox_Item>())
      Items.emplace_back(cell);
}

// Cells beyond the data are emptied and data beyond the cells is not shown: with five cells, two
// items leave three unfilled, and seven items show the first five. A centred row deactivates
// unfilled cells; otherwise they stay active with their parts hidden.
void Item_MailBox_Item_Row::SetData(const std::vector<MSP_ItemData>& data, bool isCenter) {
  for (size_t i = 0; i < Items.size(); ++i) {
    Item_MailBox_Item* cell = Items[i].Get();
    if (!cell) continue;
    const bool filled = i < data.size();
    if (isCenter)
      cell->gameObject()->SetActive(filled);
    else
      cell->Invisible(filled);
    // Has to follow Invisible, which turns the count container on for a filled cell; SetView then
    // hides it again for a count of zero.
    if (filled) cell->SetView(data[i], 1).Forget();
  }
}

// ---- the read view ----

void UI_PopUp_MailBox_Read::Awake() {
  if (scroller) scroller->SetDelegate(this);
  MailTap(gameObject(), "Panel/Btn_Get", [this] { Click_GetItem(); });
  MailTap(gameObject(), "Panel/Btn_Close", [this] { Hide(); });
}

void UI_PopUp_MailBox_Read::SetView(const MSP_MailData& data) {
  UiText::SetLocalizeText(Text_Title.Get(), data.Title.str());
  UiText::SetLocalizeText(Text_Message.Get(), data.Message.str());
  // Filled before the reload, because the scroller asks the delegate methods for its cells from
  // ItemList.
  ItemList = ItemsOf(data);
  if (scroller) scroller->ReloadData();
  _data = data;
}

void UI_PopUp_MailBox_Read::Click_GetItem() {
  if (_data) GetItem(_data->UniqueID.str()).Forget();
}

engine::Task<void> UI_PopUp_MailBox_Read::GetItem(std::string id) {
  engine::Ref<UI_PopUp_MailBox_Read> self(this);
  // The receive updates the open box; the read view closes whatever the outcome.
  auto receiving = UI_PopUp_MailBox::Receive({std::move(id)});
  (void)co_await std::move(receiving);
  // Receive also awaits its reloads, so the view stays up until they are through. The player may
  // have closed it by then, hence the test.
  if (self) self->Hide();
}

void UI_PopUp_MailBox_Read::Hide() {
  if (UIPopUpManagerLink* popUps = MailPopUps()) popUps->Hide(PopUpNameOf(*gameObject()));
}

int32_t UI_PopUp_MailBox_Read::GetNumberOfCells(engine::RecyclingScroller&) {
  return static_cast<int32_t>(ItemList.size());
}

float UI_PopUp_MailBox_Read::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return CellSize; }

engine::RecyclingCellView* UI_PopUp_MailBox_Read::GetCellView(engine::RecyclingScroller& list,
                                                              int32_t dataIndex, int32_t) {
  auto* cell = dynamic_cast<Item_MailBox_Item*>(list.GetCellView(CellTemplate));
  if (cell && dataIndex >= 0 && dataIndex < static_cast<int32_t>(ItemList.size()))
    cell->SetView(ItemList[dataIndex], 1).Forget();
  return cell;
}

// ---- the summary cell ----

void Item_MaillBox_Get::Awake() {
  MailTap(gameObject(), "", [this] { Click_GetMailItem(); });
}

// Shows the number of item entries, not the sum of their counts: a mail with 500 of one item and 3
// of another shows 2.
void Item_MaillBox_Get::SetDatas(const MSP_MailData& data) {
  if (CountText) CountText->SetText(CurrencyUtils::ToCostString(static_cast<int32_t>(ItemsOf(data).size())));
}

void Item_MaillBox_Get::SetDatas(const MSP_ItemData& data) {
  const std::string count = CurrencyUtils::ToCostString(data.Count);
  if (CountText) CountText->SetText(count);
  MSPManager* balance = MailBalance();
  // Looks the key up in the Item_ETC table whatever the item's schema is. Without a row, Hero_EXP
  // gets a fixed icon and text; another key sets the count and leaves icon and comment as they
  // were.
  const RecordPtr<MSP_Item_ETC> row =
      balance ? FindRow(balance->Item_ETC(), data.Key.str()) : RecordPtr<MSP_Item_ETC>();
  if (row) {
    if (IconImage) IconImage->SetSprite(row->ItemIcon.str());
    UiText::I2Format(CommentText.Get(), "MailBox_Description_1",
                     {GameUtils::I2Format(row->NameText_Key.str()), count});
  } else if (data.Key == "Hero_EXP") {
    if (IconImage) IconImage->SetSprite("Icons/Items/Icon_Drop_EXP");
    UiText::I2Format(CommentText.Get(), "MailBox_Description_3", {count});
  }
}

void Item_MaillBox_Get::Click_GetMailItem() {
  auto request = RequestBase::GetRequest<REQ_OutGame_Mail_GetDataset>();
  CallProtocolAsync<RES_OutGame_Mail_GetDataset>(request, NetworkDefine::LoadingType::Semi).Forget();
}

// ---- the mail button ----

void UI_MailBox::Awake() {
  MailTap(gameObject(), "", [this] { ShowPopUp(); });
}

// The count has to run first, since it sets the badge itself and would undo the hiding on the
// first showing.
void UI_MailBox::OnEnable() {
  ShowMailCount();
  // The first showing never has a badge.
  if (!shownBefore_) MailShown(CountBadge.Get(), false);
  shownBefore_ = true;
}

void UI_MailBox::ShowMailCount() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  size_t count = 0;
  for (const char* key : {"ServerGiftData", "PushGiftData"}) {
    if (!store) break;
    // Parsing without exceptions turns malformed text into a discarded value, which is no array
    // and adds nothing. Two gifts under one key and three under the other give 5. Without a store
    // the count is 0 and the badge is hidden.
    const nlohmann::json list = nlohmann::json::parse(store->GetData(key).str(), nullptr, false);
    if (list.is_array()) count += list.size();
  }
  MailShown(CountBadge.Get(), count >= 1);
  if (CountText) CountText->SetText(std::to_string(count));
}

void UI_MailBox::ShowPopUp() {
  GameUtils::Log("UI_MailBox / ShowPopUp()");
  if (UIPopUpManagerLink* popUps = MailPopUps()) popUps->ShowObject(UI_PopUp_MailBox::Name, true);
}

// ---- registration ----

void RegisterMailBoxComponentTypes() {
  // Ties type and field names to the members they fill. Reference is used for game objects and
  // ComponentRef for components on them; a new bound field needs an entry here.
  // Item_MailBox_Item_Row has none because its Awake finds the cells.
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_PopUp_MailBox>("UI_PopUp_MailBox")
      .ComponentRef("scroller", &UI_PopUp_MailBox::scroller)
      .Reference("emptyMessage", &UI_PopUp_MailBox::emptyMessage)
      .Reference("btn_ON", &UI_PopUp_MailBox::btn_ON)
      .Reference("btn_OFF", &UI_PopUp_MailBox::btn_OFF);
  types.Register<Item_MailBox>("Item_MailBox")
      .ComponentRef("Icon", &Item_MailBox::Icon)
      .ComponentRef("Text_Title", &Item_MailBox::Text_Title)
      .ComponentRef("Text_RemainTime", &Item_MailBox::Text_RemainTime)
      .ComponentRef("Text_SendTime", &Item_MailBox::Text_SendTime)
      .ComponentRef("ItemContent", &Item_MailBox::ItemContent);
  types.Register<Item_MailBox_Item>("Item_MailBox_Item")
      .Reference("Background", &Item_MailBox_Item::Background)
      .Reference("CountContainer", &Item_MailBox_Item::CountContainer)
      .ComponentRef("IconImage", &Item_MailBox_Item::IconImage)
      .ComponentRef("CountText", &Item_MailBox_Item::CountText);
  types.Register<Item_MailBox_Item_Row>("Item_MailBox_Item_Row");
  types.Register<UI_PopUp_MailBox_Read>("UI_PopUp_MailBox_Read")
      .ComponentRef("Text_Title", &UI_PopUp_MailBox_Read::Text_Title)
      .ComponentRef("Text_Message", &UI_PopUp_MailBox_Read::Text_Message)
      .ComponentRef("scroller", &UI_PopUp_MailBox_Read::scroller);
  types.Register<Item_MaillBox_Get>("Item_MaillBox_Get")
      .Reference("Background", &Item_MaillBox_Get::Background)
      .ComponentRef("IconImage", &Item_MaillBox_Get::IconImage)
      .ComponentRef("CountText", &Item_MaillBox_Get::CountText)
      .ComponentRef("CommentText", &Item_MaillBox_Get::CommentText);
  types.Register<UI_MailBox>("UI_MailBox")
      .Reference("CountBadge", &UI_MailBox::CountBadge)
      .ComponentRef("CountText", &UI_MailBox::CountText);
}

}  // namespace halvane
