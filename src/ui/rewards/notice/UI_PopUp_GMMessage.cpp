/*
 * Shows the game's notices as a list popup with a detail popup, and lets the player claim a
 * notice's reward or follow its link. The list's SetView keeps the answer in NoticeData and builds
 * pooled rows; a tapped row hands its notice and claimed state to the detail. A claim sends the
 * notice's ID, then shows the items, switches the detail to claimed, updates the hub's claimed set
 * and redraws the list if it is open. Closing the list with its toggle on stores the time, which
 * CheckShow later compares by date.
 */
#include "ui/rewards/notice/UI_PopUp_GMMessage.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "common/GameUtilsLog.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "core/GameUtilsTime.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/OutGameScreens.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/shop/UI_Popup_MiniShop_Halvane.h"
#include "ui/shop/UI_Shop_Halvane.h"

namespace halvane {

namespace {

UIPopUpManagerLink* NoticePopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

UserSecureDataManager* NoticeStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// An empty path means the button on `root` itself. A null root, a missing node or a node without a
// Button binds nothing and reports nothing.
void NoticeTap(engine::GameObject* root, std::string_view path, std::function<void()> action) {
  engine::Transform* node =
      root ? (path.empty() ? root->transform() : root->transform()->Find(path)) : nullptr;
  if (auto* button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(action));
}

void Shown(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

void SetText(const engine::Ref<engine::TextMeshText>& text, const std::string& value) {
  if (engine::TextMeshText* t = text.Get()) t->SetText(value);
}

// "Notice/" + name on the image; the image shows only when the sprite exists.
bool ShowNoticeSprite(const engine::Ref<engine::Image>& image, const base::Text& name) {
  engine::Image* target = image.Get();
  if (!target) return false;
  const GameUtils::SpritePtr sprite = name.IsNull() || name.str().empty()
                                          ? GameUtils::SpritePtr()
                                          : GameUtils::GetIcon("Notice/" + name.str());
  if (sprite) target->SetSprite(sprite->path);
  target->gameObject()->SetActive(sprite != nullptr);
  return sprite != nullptr;
}

engine::RectTransform* RectOf(const engine::Ref<engine::TextMeshText>& text) {
  engine::TextMeshText* t = text.Get();
  return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

// A notice's JSON list text; none for null, blank or a text that is no list.
std::optional<nlohmann::json> NoticeList(const Admin_Notice& notice, const base::Text& text,
                                         const char* what) {
  if (text.IsNull()) return std::nullopt;
  const std::string& raw = text.str();
  if (raw.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  nlohmann::json list = nlohmann::json::parse(raw, nullptr, false);
  if (!list.is_array()) {
    GameUtils::Error("UI_PopUp_GMMessage / notice " + std::to_string(notice.ID) + " / " + what +
                     " is no JSON list: " + raw);
    return std::nullopt;
  }
  return list;
}

}  // namespace

// ---- the list ----

bool UI_PopUp_GMMessage::CheckShow() {
  UserSecureDataManager* store = NoticeStore();
  const int64_t stored = store ? store->GetData_Long(ShowTodayKey, 0) : 0;
  const base::DateTime now = GameUtils::GetGameTime();
  // Yesterday at 23:59:59 is the earliest reference. Nothing stored (0) or an older stamp gives
  // yesterday and so true; a stamp from 08:00 today gives today and so false. A stamp later than
  // now also gives false until its date has passed.
  const base::DateTime beforeToday = now.Date().AddSeconds(-1);
  const base::DateTime reference = std::max(beforeToday, base::DateTime(stored, now.Kind()));
  const bool show = now.Date() > reference.Date();
  GameUtils::Log("UI_PopUp_GMMessage / CheckShow() / " + std::string(show ? "True" : "False"));
  return show;
}

void UI_PopUp_GMMessage::Awake() {
  NoticeTap(gameObject(), "Panel/Btn_Close", [this] { Hide(); });
}

void UI_PopUp_GMMessage::SetView(const RES_OutGame_MainMenu_Notice& notices) {
  // The toggle starts on the first time the list opens in a run, and stays on once dismissed.
  const bool on = !CheckShow() || Initalize;
  if (engine::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(on);
  Initalize = false;
  const RES_OutGame_MainMenu_Notice held = notices;  // the argument may be NoticeData itself
  NoticeData = held;

  engine::Transform* content = scrollViewContent.Get();
  OutGamePools* pool = OutGamePools::Find();
  // NoticeData is already set at this point, so a later RefreshView can still build the rows.
  if (!content || !pool) return;
  // Runs from the last child down, so removing one does not shift those still to be visited.
  // Children that did not come from the pool are left alone.
  for (int32_t i = content->childCount() - 1; i >= 0; --i) {
    engine::Transform* child = content->GetChild(i);
    if (pool->IsSpawned(child)) pool->Despawn(child);
  }
  if (!held.noticeList) return;
  const std::vector<Admin_Notice>& list = *held.noticeList;
  int32_t number = 1;
  // Numbers count from the list's end while each new row goes to the top. For {A, B, C}, C becomes
  // 1, B goes above it as 2 and A ends on top as 3, so the rows stand in list order with falling
  // numbers.
  for (auto it = list.rbegin(); it != list.rend(); ++it, ++number) {
    engine::Transform* row = pool->Spawn(RowTemplate, true, content);
    if (!row) continue;
    // Puts the row at the top whatever position the pool gave it; the order described above
    // depends on it.
    row->SetSiblingIndex(0);
    if (auto* item = row->gameObject()->GetComponent<Item_GMMessage>())
      item->SetData(*it, number, held.noticeRewardAcquiredIDSet.contains(it->ID));
  }
}

void UI_PopUp_GMMessage::RefreshView() {
  if (NoticeData) SetView(*NoticeData);
}

void UI_PopUp_GMMessage::Hide() {
  engine::Toggle* t = toggle.Get();
  UserSecureDataManager* store = NoticeStore();
  // The stamp is written just when the toggle is on. With it off nothing is stored, and CheckShow
  // goes on as before.
  if (t && t->isOn() && store) store->SetData(ShowTodayKey, GameUtils::GetGameTime().Ticks());
  if (UIPopUpManagerLink* popUps = NoticePopUps()) popUps->Hide(Name);
  Core* core = Core::Instance();
  // The store's defaults, chapter 1 and stage 0, stand for a player without saved progress.
  if (core && store)
    core->ShowSurveyPopup(store->GetData_Int("MaxClearedChapter", 1),
                          store->GetData_Int("MaxClearedStage", 0))
        .Forget();
  if (TutorialCheckLink* tutorial = TutorialCheckLink::Instance()) tutorial->CheckAndPlayTutorialAsync(false);
}

// ---- a row ----

void Item_GMMessage::Awake() {
  NoticeTap(gameObject(), "", [this] { ClickItem(); });
}

void Item_GMMessage::SetData(const Admin_Notice& notice, int32_t index, bool GetReward) {
  // The row keeps its own copy, since ClickItem passes the notice on long after the server's
  // answer was handled.
  data = notice;
  ShowNoticeSprite(BannerImg, notice.BannerImg);
  // A claimed notice counts as such only if its key list can be read and is not empty. RewardKeys
  // parses the JSON again on each call.
  if (!notice.Reward_Key_List.IsNull())
    IsGetReward = GetReward && !UI_PopUp_GMMessage_Detail::RewardKeys(notice).empty();
  SetText(text_No, std::to_string(index));
  SetText(text_Title, notice.Title.str());
  SetText(text_Date, notice.CreateDate.ToString("yy-MM-dd"));
}

void Item_GMMessage::ClickItem() {
  UIPopUpManagerLink* popUps = NoticePopUps();
  auto* detail =
      popUps ? popUps->ShowAndGet<UI_PopUp_GMMessage_Detail>(UI_PopUp_GMMessage_Detail::Name, true) : nullptr;
  // The claimed state travels with the notice, because the detail picks its claim or
  // already-claimed button from it.
  if (detail) detail->SetData(data, IsGetReward);
}

// ---- the detail ----

std::vector<std::string> UI_PopUp_GMMessage_Detail::RewardKeys(const Admin_Notice& notice) {
  std::vector<std::string> keys;
  const std::optional<nlohmann::json> list = NoticeList(notice, notice.Reward_Key_List, "Reward_Key_List");
  if (!list) return keys;
  for (const auto& key : *list) {
    if (!key.is_string()) {
      GameUtils::Error("UI_PopUp_GMMessage / notice " + std::to_string(notice.ID) +
                       " / Reward_Key_List holds a value that is no text");
      return {};
    }
    keys.push_back(key.get<std::string>());
  }
  return keys;
}

std::vector<MSP_ItemData> UI_PopUp_GMMessage_Detail::RewardItems(const Admin_Notice& notice) {
  const std::vector<std::string> keys = RewardKeys(notice);
  std::vector<int32_t> counts;
  // Counts are not read without keys, so a notice without rewards has two empty lists and logs no
  // mismatch.
  if (!keys.empty())
    if (const std::optional<nlohmann::json> list =
            NoticeList(notice, notice.Reward_Count_List, "Reward_Count_List"))
      for (const auto& count : *list) {
        // Stops at the first value that is no integer instead of skipping it, which keeps counts
        // and keys in step. Counts [10, "x", 5] for three keys give {10}: a mismatch is logged and
        // one item results.
        if (!count.is_number_integer()) break;
        counts.push_back(count.get<int32_t>());
      }
  if (counts.size() != keys.size())
    GameUtils::Error("UI_PopUp_GMMessage / notice " + std::to_string(notice.ID) + " / " +
                     std::to_string(keys.size()) + " reward keys but " + std::to_string(counts.size()) +
                     " counts; the shorter list counts");
  std::vector<MSP_ItemData> items;
  for (size_t i = 0; i < std::min(keys.size(), counts.size()); ++i) {
    MSP_ItemData item;
    item.Key = keys[i];
    item.Count = counts[i];
    // Notices name bare keys, so the items made here are given the Item_ETC schema.
    item.Schema = std::string("Item_ETC");
    items.push_back(std::move(item));
  }
  return items;
}

void UI_PopUp_GMMessage_Detail::Awake() {
  NoticeTap(gameObject(), "Panel/Btn_Close", [this] { Hide(); });
  NoticeTap(Btn_Link.Get(), "", [this] { Click_Link(); });
  NoticeTap(Btn_GetReward.Get(), "", [this] { Click_Recieve(); });
  // Remembers the layout's own text size before anything changes it. SetData and Hide both return
  // to it.
  if (engine::RectTransform* box = RectOf(textMessage)) Text_height = box->sizeDelta();
}

void UI_PopUp_GMMessage_Detail::SetData(const Admin_Notice& notice, bool isGetReward) {
  data = notice;
  engine::RectTransform* box = RectOf(textMessage);
  // Back to the full size first, because the height is reduced further down. With a layout height
  // of 600 and a 200 image the text gets 400; without this reset a second call would start from
  // 400 and leave 200.
  if (box) box->SetSizeDelta(Text_height);
  SetText(textTitle, notice.Title.str());
  SetText(textMessage, notice.Message.str());
  SetText(textDate, notice.CreateDate.ToString("yy-MM-dd"));

  // The popup is reused, so the previous notice's link must not carry over to one without a link.
  link.reset();
  const bool image = ShowNoticeSprite(PopupImg, notice.PopupImg);
  if (image)
    if (auto* rect = PopupImg->gameObject()->GetComponent<engine::RectTransform>())
      rect->SetSizeDelta(base::Vector2(ImageWidth, static_cast<float>(notice.popupImgHeight)));

  // Rewards: the row's grandparent shows them unless the list is empty or names "0" first.
  const std::vector<std::string> keys = RewardKeys(notice);
  const bool rewardRow = !keys.empty() && keys.front() != "0";
  engine::Transform* items = Item_List.Get();
  if (items && items->parent() && items->parent()->parent())
    items->parent()->parent()->gameObject()->SetActive(rewardRow);
  if (OutGamePools* pool = OutGamePools::Find(); pool && items) {
    // Cells of the previous notice go back to the pool before new ones are spawned. This happens
    // even when the new notice has no reward row.
    for (int32_t i = items->childCount() - 1; i >= 0; --i)
      if (pool->IsSpawned(items->GetChild(i))) pool->Despawn(items->GetChild(i));
    if (rewardRow)
      for (const MSP_ItemData& item : RewardItems(notice)) {
        engine::Transform* cell = pool->Spawn(Item_Item::TemplateName, true, items);
        if (auto* view = cell ? cell->gameObject()->GetComponent<Item_Item>() : nullptr)
          view->SetView(std::make_shared<MSP_ItemData>(item), true, nullptr);
      }
  }

  // A short text keeps the layout's height less the image and the reward row.
  if (box) {
    // Starts from the size restored above. The image height is subtracted only when its sprite was
    // found, so a missing picture leaves its room to the text.
    Text_FixedHeight = box->sizeDelta();
    if (image) Text_FixedHeight.y -= static_cast<float>(notice.popupImgHeight);
    if (rewardRow) Text_FixedHeight.y -= RewardRowHeight;
    box->SetSizeDelta(Text_FixedHeight);
  }

  // For a notice of type 3 the data text is a shop key, for one with HasLink it is an address.
  // Click_Link tells the two apart again.
  if (notice.NoticeType == 3 || notice.HasLink()) link = notice.Data.str();
  Shown(Btn_Link, link.has_value());
  Shown(Btn_GetReward, !isGetReward && !keys.empty());
  Shown(Btn_AlreadyGetReward, isGetReward && !keys.empty());
}

void UI_PopUp_GMMessage_Detail::Hide() {
  // Undoes SetData's reduction, so the text box has its layout size while the popup is closed.
  if (engine::RectTransform* box = RectOf(textMessage)) box->SetSizeDelta(Text_height);
  if (UIPopUpManagerLink* popUps = NoticePopUps()) popUps->Hide(Name);
}

void UI_PopUp_GMMessage_Detail::Click_Link() {
  if (!link) return;
  // HasLink is tested first, so a type 3 notice that also has a link opens the address and not the
  // shop.
  if (data.HasLink()) {
    // Only http and https addresses leave the game; the hub checks the notice's text.
    if (Core* core = Core::Instance()) core->OpenNoticeLink(data);
    Hide();
  } else if (data.NoticeType == 3) {
    OpenShopLink(*link).Forget();
  }
}

// Takes the key by value: Hide or SetData may change `link` while this coroutine waits for the
// shop.
engine::Task<void> UI_PopUp_GMMessage_Detail::OpenShopLink(std::string shopKey) {
  engine::Ref<UI_PopUp_GMMessage_Detail> self(this);
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  UIPopUpManagerLink* popUps = NoticePopUps();
  if (!balance || !popUps) co_return;
  const auto& rows = balance->Shop();
  const auto row = rows.find(shopKey);
  if (row == rows.end() || !row->second) {
    GameUtils::Error("UI_PopUp_GMMessage_Detail / Click_Link / no shop row " + shopKey);
    co_return;
  }
  // Copied out before the first await, so no iterator into the shop table is used after a
  // suspension.
  const int32_t shopType = row->second->ShopType;
  const std::vector<int32_t> tabs = core->GetLocalizedShopTabList();
  if (std::find(tabs.begin(), tabs.end(), shopType) != tabs.end()) {
    // The full shop is used when this player's tab list contains the type. The tab is stored
    // before the shop is shown and refreshed. A type outside the list opens in the mini shop
    // instead.
    if (core->userSecureDataManager) core->userSecureDataManager->SetLatestSelectedUpShopTabIndex(shopType);
    if (auto* shop = popUps->ShowAndGet<UI_Shop_Halvane>(UI_Shop_Halvane::Name, true)) {
      auto refresh = shop->RefreshView();
      co_await std::move(refresh);
    }
  } else if (auto* mini =
                 popUps->ShowAndGet<UI_Popup_MiniShop_Halvane>(UI_Popup_MiniShop_Halvane::Name, true)) {
    auto view = mini->SetView(shopType, std::nullopt);
    co_await std::move(view);
  }
  // The detail may have been closed while the shop loaded; then neither popup is hidden from here.
  if (!self) co_return;
  // A plain hide of the list: the jump is no closing that offers the survey.
  if (UIPopUpManagerLink* after = NoticePopUps()) after->Hide(UI_PopUp_GMMessage::Name);
  self->Hide();
}

void UI_PopUp_GMMessage_Detail::Click_Recieve() {
  // Drops further taps while a claim is under way, so one notice is not requested twice in
  // parallel.
  if (claiming_) return;
  Receive(data).Forget();
}

// Works on its own copy of the notice, because `data` can be replaced by another notice before the
// answer comes, and the items shown must belong to the one that was claimed.
engine::Task<void> UI_PopUp_GMMessage_Detail::Receive(Admin_Notice notice) {
  engine::Ref<UI_PopUp_GMMessage_Detail> self(this);
  Core* core = Core::Instance();
  OutGameServerLink* server = core ? core->outGameServer.Get() : nullptr;
  if (!server) co_return;
  // Set after the server check, so that a tap without a server does not leave the button blocked.
  claiming_ = true;
  REQ_OutGame_MainMenu_Notice request;
  request.reqType = REQ_OutGame_MainMenu_Notice::ReqType::GetReward;
  request.getRewardNoticeID = notice.ID;
  auto pending = server->Notice(std::move(request));
  const auto answer = co_await std::move(pending);
  if (!self) co_return;
  // Cleared before the answer is judged, so the player can try again after a failed claim.
  self->claiming_ = false;
  if (!answer.IsSuccess() || !answer.body.isGetRewardSuccess) co_return;
  UIPopUpManagerLink* popUps = NoticePopUps();
  if (auto* list = popUps ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true)
                          : nullptr)
    list->SetData(RewardItems(notice), nullptr);
  // Runs the full set-up again with the claimed flag, which swaps the claim button for the
  // already-claimed one.
  self->SetData(notice, true);
  if (Core* hub = Core::Instance()) hub->Set_RecieveRewardData(answer.body.noticeRewardAcquiredIDSet);
  // Fetches the list only if it is open, as a claim should not bring it up. Its SetView then takes
  // the new claimed set for the rows.
  engine::GameObject* open = popUps ? popUps->GetOpen(UI_PopUp_GMMessage::Name) : nullptr;
  if (auto* board = open ? open->GetComponent<UI_PopUp_GMMessage>() : nullptr) board->SetView(answer.body);
}

// ---- registration ----

namespace {

// Adapter that lets code holding a GMMessageShowTodayLink ask CheckShow without knowing the popup
// class.
class NoticeShowToday final : public GMMessageShowTodayLink {
 public:
  bool CheckShow() override { return UI_PopUp_GMMessage::CheckShow(); }
};

void ShowNoticeList(const RES_OutGame_MainMenu_Notice& notices) {
  UIPopUpManagerLink* popUps = NoticePopUps();
  if (auto* board = popUps ? popUps->ShowAndGet<UI_PopUp_GMMessage>(UI_PopUp_GMMessage::Name, true) : nullptr)
    board->SetView(notices);
}

}  // namespace

void RegisterNoticeComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_PopUp_GMMessage>("UI_PopUp_GMMessage")
      .ComponentRef("toggle", &UI_PopUp_GMMessage::toggle)
      .ComponentRef("scrollViewContent", &UI_PopUp_GMMessage::scrollViewContent);
  types.Register<Item_GMMessage>("Item_GMMessage")
      .ComponentRef("BannerImg", &Item_GMMessage::BannerImg)
      .ComponentRef("text_No", &Item_GMMessage::text_No)
      .ComponentRef("text_Title", &Item_GMMessage::text_Title)
      .ComponentRef("text_Date", &Item_GMMessage::text_Date);
  using D = UI_PopUp_GMMessage_Detail;
  types.Register<D>("UI_PopUp_GMMessage_Detail")
      .ComponentRef("textTitle", &D::textTitle)
      .ComponentRef("textDate", &D::textDate)
      .ComponentRef("textMessage", &D::textMessage)
      .Reference("Btn_Link", &D::Btn_Link)
      .Reference("Btn_GetReward", &D::Btn_GetReward)
      .Reference("Btn_AlreadyGetReward", &D::Btn_AlreadyGetReward)
      .ComponentRef("PopupImg", &D::PopupImg)
      .ComponentRef("Item_List", &D::Item_List);
  // Back-key closing runs the same Hide as the close button, so the list still stores its stamp
  // and the detail still restores its text size. The component is looked up on the popup at that
  // moment, and without one nothing happens.
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_GMMessage::Name), "Hide",
                                    [](engine::GameObject& popup) {
                                      if (auto* board = popup.GetComponent<UI_PopUp_GMMessage>())
                                        board->Hide();
                                    });
  BackKeyManager::RegisterOperation(std::string(D::Name), "Hide", [](engine::GameObject& popup) {
    if (auto* detail = popup.GetComponent<D>()) detail->Hide();
  });
}

void InstallNoticeScreens() {
  // The object is static because its address is kept in `registered` and has to stay valid after
  // this function returns.
  static NoticeShowToday showToday;
  GMMessageShowTodayLink::registered = &showToday;
  OutGameScreens::gmMessageScreen = ShowNoticeList;
}

}  // namespace halvane
