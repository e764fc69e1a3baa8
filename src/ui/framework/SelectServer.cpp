/*
 * Runs the server selection popup: it gets the account's characters from the game server, lists
 * servers in a recommended and a full view, and changes server after a confirmation. Region
 * bounds, server counts and the group size come from one Game_Base row, read again on each call.
 * OpenAsync stores the answer in the popup, which passes it to a panel's SetView; that prepares
 * the numbers and reloads the scroller, whose rows GetCellView fills. Cells reach back through the
 * popup manager: a server cell to ConfirmChange, a group cell to ClickServerGroupButton.
 */
#include "ui/framework/SelectServer.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "net/InstantDeviceID.h"
#include "net/RequestBase.h"
#include "platform/JsonNumbers.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

UIPopUpManagerLink* ServerPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

int32_t CurrentServer() {
  Core* core = Core::Instance();
  return core && core->userSecureDataManager ? core->userSecureDataManager->GetGameServer() : 0;
}

// The saved icon path, or an empty text, for which Item_SelectServer::SetData puts DefaultIcon.
std::string UserIconPath() {
  Core* core = Core::Instance();
  return core && core->userSecureDataManager ? core->userSecureDataManager->GetData("UserIconPath").str()
                                             : std::string();
}

std::string NickName() {
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  return identity ? identity->GetNickName() : std::string();
}

// The table row behind all region data here: Var_0 is the group size, Var_3 the bounds of each
// region as JSON text, Var_4 the server count of each region. The table keeps ownership of the
// row. A missing row is reported, while a missing Core or manager gives null silently, so callers
// must handle null.
const MSP_Game_Base* ServerChangeRow() {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return nullptr;
  const auto& rows = core->mspManager->Game_Base();
  const auto row = rows.find("Game_Base_ServerChange");
  if (row == rows.end() || !row->second) {
    GameUtils::ReportKeyNotFound("Game_Base_ServerChange");
    return nullptr;
  }
  return row->second.get();
}

// Leaves an object alone when it already has the wanted state, and ignores an unset reference.
void SetShown(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

// The pair the server info holds for a server, or two empty texts.
std::pair<std::string, std::string> CharacterOn(const PlayerServerData& data, int32_t server) {
  const auto it = data.find(server);
  if (it == data.end()) return {};
  return {it->second.first.str(), it->second.second.str()};
}

// The popup that holds a panel or a cell.
UI_PopUp_SelectServer* OwningPopUp() {
  UIPopUpManagerLink* popUps = ServerPopUps();
  return popUps ? popUps->Get<UI_PopUp_SelectServer>(UI_PopUp_SelectServer::Name) : nullptr;
}

}  // namespace

// ---- regions and names ----
SelectServerDefines::SelectServerDefines() {
  // The keys are region numbers as Core::GetRegion returns them, and the same numbers index the
  // list from Regions(), so a new region needs its entry here and its place in the table row to
  // agree.
  names = {{0, {0, "Korea", "K"}}, {1, {1, "US", "U"}}, {2, {2, "Japan", "J"}}, {3, {3, "China", "C"}}};
}

// Gives -1 without a Core; RegionOf turns that into no region, and GetServerName falls back to the
// number as text.
int32_t SelectServerDefines::GetRegion(int32_t server) {
  Core* core = Core::Instance();
  return core ? core->GetRegion(server) : -1;
}

SelectServerDefines::ServerName SelectServerDefines::GetServerName(int32_t server) {
  const int32_t region = GetRegion(server);
  if (const auto it = names.find(region); it != names.end()) return it->second;
  GameUtils::Warning(base::Format(
      "SelectServerDefines / GetServerName() / no name of region {0} (server {1})", region, server));
  const std::string number = std::to_string(region);
  return {region, number, number};
}

std::vector<SelectServerDefines::Region> SelectServerDefines::Regions() {
  std::vector<Region> regions;
  const MSP_Game_Base* row = ServerChangeRow();
  // Without region data the list is empty, so RegionOf finds nothing and callers take their
  // no-region paths.
  if (!row || !row->Var_3) return regions;
  for (size_t i = 0; i < row->Var_3->size(); ++i) {
    Region region;
    try {
      // Each entry is JSON text of at least two integers, the first and last server number:
      // "[1,100]" gives first 1 and last 100. A shorter list leaves the region's default bounds.
      const auto pair = platform::JsonIntegers<int32_t>(nlohmann::json::parse((*row->Var_3)[i].str()));
      if (pair.size() >= 2) {
        region.first = pair[0];
        region.last = pair[1];
      }
    } catch (const std::exception& e) {
      GameUtils::ReportException(e);  // the region keeps its place and holds no server
    }
    const float count = row->Var_4 && i < row->Var_4->size() ? (*row->Var_4)[i] : 0.0f;
    // The range check comes before the cast because converting a float outside int32_t's range is
    // undefined. A count below 1, a NaN or a huge value becomes 0, meaning no open server; 25.0
    // becomes 25.
    region.count = count >= 1 && count < 1e9f ? static_cast<int32_t>(count) : 0;
    // Added even after a parse error, since the position in this list is the region number;
    // skipping one would shift every later region.
    regions.push_back(region);
  }
  return regions;
}

std::optional<SelectServerDefines::Region> SelectServerDefines::RegionOf(int32_t server) {
  const int32_t region = GetRegion(server);
  const std::vector<Region> regions = Regions();
  // The negative test must come first: cast to size_t, -1 would become a huge index. A region
  // number past the end of the table also gives no region.
  if (region < 0 || static_cast<size_t>(region) >= regions.size()) return std::nullopt;
  return regions[static_cast<size_t>(region)];
}

// The result is at least 1, which the stepping loop in Panel_All_ServerGroup::SetView relies on to
// advance.
int32_t SelectServerDefines::GroupSize() {
  const MSP_Game_Base* row = ServerChangeRow();
  const int32_t size = row ? row->Var_0 : 1;
  if (size >= 1) return size;
  // A group of no servers would never end the group walk.
  GameUtils::Warning(
      base::Format("SelectServerDefines / GroupSize() / a group size of {0} counts as 1", size));
  return 1;
}

// The number shown counts from the region's first server, not from the global index. With region 0
// starting at 1, server 5 reads "Korea_4", or "K_4" with the initial. A server outside the regions
// shows its plain global number.
std::string SelectServerDefines::ServerLabel(int32_t server, bool initial) {
  const std::optional<Region> region = RegionOf(server);
  if (!region) {
    GameUtils::Warning(
        base::Format("SelectServerDefines / ServerLabel() / server {0} is in no region", server));
    return std::to_string(server);
  }
  const ServerName name = SelectServerDefines().GetServerName(server);
  return base::Format("{0}_{1}", initial ? name.initial_name : name.Full_name, server - region->first);
}

// Labels a whole group by its offsets in the region. With first 1 and a group size of 10, start 21
// gives "K20~K29" in region 0. The end follows from the group size alone, so it can lie past the
// newest server, whereas the group cell's Range stops there. Without a region the offsets count
// from 0.
std::string SelectServerDefines::GroupLabel(int32_t start) {
  const std::optional<Region> region = RegionOf(start);
  const int32_t first = region ? region->first : 0;
  const std::string initial = SelectServerDefines().GetServerName(start).initial_name;
  return base::Format("{0}{1}~{2}{3}", initial, start - first, initial, start - first + GroupSize() - 1);
}

// ---- the server row ----
void Item_SelectServer::Awake() {
  WireButton(gameObject(), "", [this] { ClickedSelf(); });
}

// Cells are recycled, so each call must set the shown state of the tag, nickname and icon both
// ways; otherwise a row could keep what its previous server showed. An empty UserName means no
// character on that server: the old nickname and picture stay in place but are hidden.
void Item_SelectServer::SetData(int32_t server, const std::string& UserName, const std::string& UserIconPath,
                                bool isNew, bool isInitalName) {
  Server_Index = server;
  UiText::SetLocalizeText(Server_text.Get(), SelectServerDefines::ServerLabel(server, isInitalName));
  if (NewTag) NewTag->gameObject()->SetActive(isNew);
  const bool hasCharacter = !UserName.empty();
  if (hasCharacter) {
    UiText::SetLocalizeText(UserNickname.Get(), UserName);
    const std::string icon = UserIconPath.empty() ? std::string(DefaultIcon) : UserIconPath;
    if (engine::Image* image = CharacterImg.Get()) {
      image->SetSprite(icon);
      Core* core = Core::Instance();
      if (core && core->addressableAssetManager)
        core->addressableAssetManager->LoadAndAttachSpriteQueuing(image, icon, 10);
    }
  }
  if (UserNickname) UserNickname->gameObject()->SetActive(hasCharacter);
  SetShown(Icon, hasCharacter);
}

void Item_SelectServer::ClickedSelf() {
  // Choosing the server already in use does nothing, so no confirmation opens for it.
  if (Server_Index == CurrentServer()) return;
  if (UI_PopUp_SelectServer* popup = OwningPopUp())
    popup->ConfirmChange(Server_Index, Server_text ? Server_text->text() : std::to_string(Server_Index));
}

// ---- the group row ----
void Item_SelectServerGroup::Awake() {
  WireButton(gameObject(), "", [this] { Clicked(); });
}

void Item_SelectServerGroup::SetData(int32_t startserverIndex) {
  // A recycled cell still holds its former group's servers. Clearing before the region check
  // leaves the list empty when the region is unknown.
  Range.clear();
  ServerIndex = startserverIndex;
  UiText::SetLocalizeText(ServerRange.Get(), SelectServerDefines::GroupLabel(startserverIndex));
  const std::optional<SelectServerDefines::Region> region = SelectServerDefines::RegionOf(startserverIndex);
  if (!region) return;
  const int32_t size = SelectServerDefines::GroupSize();
  for (int32_t i = 0; i < size; ++i) {
    // Cuts the last group at the newest server: start 21 with a group size of 10 and newest 25
    // gives 21 to 25.
    if (region->newest() < startserverIndex + i) break;
    Range.push_back(startserverIndex + i);
  }
}

void Item_SelectServerGroup::Clicked() {
  UI_PopUp_SelectServer* popup = OwningPopUp();
  if (popup && popup->Panel_All_Server_) popup->Panel_All_Server_->ClickServerGroupButton(Range);
}

// ---- the recommended list ----
void Panel_Recommend_Server::SetView(const PlayerServerData& data) {
  ServerList.clear();
  PlayerList = data;
  _userNickName = NickName();
  _userServer = CurrentServer();
  // The qualifier is needed because the member of the same name hides the helper function.
  UserIconPath = halvane::UserIconPath();
  // Recommends the newest server of the player's own region, plus the player's server when it is a
  // different one, so the list holds one or two rows without duplicates.
  if (const auto region = SelectServerDefines::RegionOf(_userServer); region && region->count > 0) {
    ServerList.push_back(region->newest());
    if (_userServer != region->newest()) ServerList.push_back(_userServer);
    // Ascending order puts the higher number last, and GetCellView relies on that when it gives
    // the new mark to the last row.
    std::sort(ServerList.begin(), ServerList.end());
  } else {
    GameUtils::Warning(base::Format(
        "Panel_Recommend_Server / SetView() / server {0} is in no region: only it is recommended",
        _userServer));
    ServerList.push_back(_userServer);
  }
  if (scroller) {
    scroller->SetDelegate(this);
    scroller->ReloadData();
  }
}

engine::RecyclingCellView* Panel_Recommend_Server::GetCellView(engine::RecyclingScroller& list,
                                                               int32_t dataIndex, int32_t) {
  auto* cell = dynamic_cast<Item_SelectServer*>(list.GetCellView(item));
  if (!cell) return nullptr;
  const int32_t server = ServerList[static_cast<size_t>(dataIndex)];
  const auto [name, icon] = CharacterOn(PlayerList, server);
  // The mark goes to the last row unless that is the player's own server. On server 3 with newest
  // 12, the rows are 3 and 12, and 12 is marked; on server 12 there is one row and no mark.
  const bool isNew = server != _userServer && dataIndex == static_cast<int32_t>(ServerList.size()) - 1;
  cell->SetData(server, name, icon, isNew, false);
  return cell;
}

// ---- the group list ----
void Panel_All_ServerGroup::SetView() {
  ServerGroup.clear();
  _userNickName = NickName();
  _userServer = CurrentServer();
  UserIconPath = halvane::UserIconPath();
  const int32_t size = SelectServerDefines::GroupSize();
  for (const SelectServerDefines::Region& region : SelectServerDefines::Regions()) {
    // 64-bit arithmetic keeps first + count, and the last step of start, from overflowing int32_t.
    const int64_t end = static_cast<int64_t>(region.first) + region.count;
    // One entry per group, holding its first server. With first 1, last 100, count 25 and size 10
    // the starts are 1, 11 and 21. A region with count 0 adds no group.
    for (int64_t start = region.first; start < region.last && start < end; start += size)
      ServerGroup.push_back(static_cast<int32_t>(start));
  }
  if (scroller) {
    scroller->SetDelegate(this);
    scroller->ReloadData();
  }
}

engine::RecyclingCellView* Panel_All_ServerGroup::GetCellView(engine::RecyclingScroller& list,
                                                              int32_t dataIndex, int32_t) {
  auto* cell = dynamic_cast<Item_SelectServerGroup*>(list.GetCellView(item));
  if (cell) cell->SetData(ServerGroup[static_cast<size_t>(dataIndex)]);
  return cell;
}

// ---- the full list ----
void Panel_All_Server::SetView(const PlayerServerData& data) {
  PlayerList = data;
  _userNickName = NickName();
  _userServer = CurrentServer();
  UserIconPath = halvane::UserIconPath();
  if (const auto region = SelectServerDefines::RegionOf(_userServer)) {
    // The threshold for the new mark: GetCellView marks servers at or above it. For a region with
    // a single server it moves one past that server, so the comparison fails there.
    RecommendServer = region->newest();
    // A region's only server carries no new mark.
    if (region->count == 1) RecommendServer = region->first + 1;
  } else {
    GameUtils::Warning(base::Format(
        "Panel_All_Server / SetView() / server {0} is in no region: no server is new", _userServer));
    // A threshold above any ordinary server number, so no row is marked.
    RecommendServer = INT32_MAX;
  }
  // Fills the group list beside the servers. The server rows themselves come from TabIndex, which
  // this method leaves as it is; ClickServerGroupButton replaces it.
  if (Tab) Tab->SetView();
  if (scroller) {
    scroller->SetDelegate(this);
    scroller->ReloadData();
  }
}

void Panel_All_Server::ClickServerGroupButton(const std::vector<int32_t>& serverList) {
  TabIndex = serverList;
  if (scroller) {
    scroller->SetDelegate(this);
    scroller->ReloadData();
  }
}

engine::RecyclingCellView* Panel_All_Server::GetCellView(engine::RecyclingScroller& list, int32_t dataIndex,
                                                         int32_t) {
  auto* cell = dynamic_cast<Item_SelectServer*>(list.GetCellView(item));
  if (!cell) return nullptr;
  const int32_t server = TabIndex[static_cast<size_t>(dataIndex)];
  const auto [name, icon] = CharacterOn(PlayerList, server);
  // This list uses the short label, such as "K_4", where the recommended list spells out the
  // region name.
  cell->SetData(server, name, icon, server >= RecommendServer, true);
  return cell;
}

// ---- the popup ----
void UI_PopUp_SelectServer::Awake() {
  WireButton(gameObject(), "Panel/Button_Recommend", [this] { Clicked_Recommend_Server(); });
  WireButton(gameObject(), "Panel/Button_All", [this] { Clicked_All_Server(); });
  WireButton(gameObject(), "Panel/Button_Close", [this] { Hide(); });
}

// Gives no value on any code other than Success; a successful answer may still carry no body, so
// callers have one empty case to handle.
engine::Task<std::optional<RES_Account_GetServerInfo>> UI_PopUp_SelectServer::SetData() {
  auto sending = CallProtocolAsync<RES_Account_GetServerInfo>(
      RequestBase::GetRequest<REQ_Account_GetServerInfo>(), NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  if (code != NetworkDefine::ResponseCode::Success) co_return std::nullopt;
  co_return body;
}

engine::Task<void> UI_PopUp_SelectServer::OpenAsync() {
  auto asking = SetData();
  const std::optional<RES_Account_GetServerInfo> info = co_await std::move(asking);
  // The manager is looked up after the wait, so no pointer to it is held while the request runs.
  // The popup is shown even when the request failed; its rows then have no characters.
  UIPopUpManagerLink* popUps = ServerPopUps();
  auto* popup = popUps ? popUps->ShowAndGet<UI_PopUp_SelectServer>(Name, true) : nullptr;
  if (!popup) co_return;
  // The data must be set before the tab is chosen, because choosing it passes Dic_ServerInfo to
  // the panel.
  popup->setData(info);
  popup->Clicked_Recommend_Server();
}

void UI_PopUp_SelectServer::setData(const std::optional<RES_Account_GetServerInfo>& resData) {
  // A failed request empties the map, so characters from an earlier opening do not remain.
  Dic_ServerInfo = resData ? resData->ServerInfo : PlayerServerData{};
}

void UI_PopUp_SelectServer::Clicked_Recommend_Server() {
  // All four tab objects are set on each click, which makes the result independent of the tab
  // shown before.
  SetShown(btn_Recommend_Server_On, true);
  SetShown(btn_All_Server_Off, true);
  SetShown(btn_Recommend_Server_Off, false);
  SetShown(btn_All_Server_On, false);
  if (Panel_All_Server_) Panel_All_Server_->gameObject()->SetActive(false);
  if (Panel_Recommend_Server_) {
    Panel_Recommend_Server_->gameObject()->SetActive(true);
    Panel_Recommend_Server_->SetView(Dic_ServerInfo);
  }
}

void UI_PopUp_SelectServer::Clicked_All_Server() {
  SetShown(btn_Recommend_Server_On, false);
  SetShown(btn_All_Server_Off, false);
  SetShown(btn_Recommend_Server_Off, true);
  SetShown(btn_All_Server_On, true);
  if (Panel_Recommend_Server_) Panel_Recommend_Server_->gameObject()->SetActive(false);
  if (Panel_All_Server_) {
    // Showing the tab runs SetView again, so its lists are rebuilt from the stored answer without
    // a new request.
    Panel_All_Server_->gameObject()->SetActive(true);
    Panel_All_Server_->SetView(Dic_ServerInfo);
  }
}

void UI_PopUp_SelectServer::Hide() {
  std::string_view name = gameObject()->name();
  // An instantiated object's name ends in "(Clone)", while popups are shown by their plain name;
  // "UI_PopUp_SelectServer(Clone)" must become "UI_PopUp_SelectServer" for the manager to hide it
  // by that name.
  if (constexpr std::string_view clone = "(Clone)"; name.ends_with(clone)) name.remove_suffix(clone.size());
  if (UIPopUpManagerLink* popUps = ServerPopUps()) popUps->Hide(name);
}

void UI_PopUp_SelectServer::ConfirmChange(int32_t server, const std::string& label) {
  UIPopUpManagerLink* popUps = ServerPopUps();
  CommonYesNoDialogLink* dialog = popUps ? popUps->ShowAndGetCommonYesNo() : nullptr;
  if (!dialog) {
    GameUtils::Error("UI_PopUp_SelectServer / ConfirmChange() / no confirmation dialog: the server stays");
    return;
  }
  // The dialog answers later, when the popup may be gone, so the callback holds a Ref and checks
  // it instead of capturing this. The running task is kept in changing_.
  engine::Ref<UI_PopUp_SelectServer> self(this);
  dialog->SetButtonMode(0)
      .SetData("UI_GameOption_ChangeServer", "UI_Popup_GameOption_SelectServer_Description", true, {label})
      .SetYesCallBack([self, server] {
        if (UI_PopUp_SelectServer* popup = self.Get()) popup->changing_ = ChangeServerAsync(server);
      });
}

engine::Task<void> UI_PopUp_SelectServer::ChangeServerAsync(int32_t server) {
  REQ_Account_ChangeServer request = RequestBase::GetRequest<REQ_Account_ChangeServer>();
  request.targetServerID = server;
  auto sending = CallProtocolAsync<RES_Account_ChangeServer>(request, NetworkDefine::LoadingType::Semi);
  const auto [code, body] = co_await std::move(sending);
  // The number in the answer takes precedence over the requested one.
  if (code == NetworkDefine::ResponseCode::Success && body) server = body->serverID;
  // Whatever the answer: the next boot's login names the server the game server keeps.
  Core* core = Core::Instance();
  // Saved before the start scene is loaded, so the boot that follows reads the new number.
  if (core && core->userSecureDataManager) core->userSecureDataManager->SetGameServer(server);
  if (core && core->gameSceneManager) core->gameSceneManager->LoadScene(GameSceneManager::StartLoaderScene);
}

// The strings are the keys the fields are bound by, separate from the C++ names:
// "Panel_All_Server" fills the member Panel_All_Server_. Renaming a member leaves its key
// unchanged.
void RegisterSelectServerTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<Item_SelectServer>("Item_SelectServer")
      .ComponentRef("UserNickname", &Item_SelectServer::UserNickname)
      .ComponentRef("CharacterImg", &Item_SelectServer::CharacterImg)
      .Reference("Icon", &Item_SelectServer::Icon)
      .ComponentRef("NewTag", &Item_SelectServer::NewTag)
      .ComponentRef("Server_text", &Item_SelectServer::Server_text);
  types.Register<Item_SelectServerGroup>("Item_SelectServerGroup")
      .ComponentRef("ServerRange", &Item_SelectServerGroup::ServerRange);
  types.Register<Panel_Recommend_Server>("Panel_Recommend_Server")
      .ComponentRef("scroller", &Panel_Recommend_Server::scroller)
      .Text("item", &Panel_Recommend_Server::item);
  types.Register<Panel_All_ServerGroup>("Panel_All_ServerGroup")
      .ComponentRef("scroller", &Panel_All_ServerGroup::scroller)
      .Text("item", &Panel_All_ServerGroup::item);
  types.Register<Panel_All_Server>("Panel_All_Server")
      .ComponentRef("Tab", &Panel_All_Server::Tab)
      .ComponentRef("scroller", &Panel_All_Server::scroller)
      .Text("item", &Panel_All_Server::item);
  types.Register<UI_PopUp_SelectServer>("UI_PopUp_SelectServer")
      .Reference("btn_Recommend_Server_On", &UI_PopUp_SelectServer::btn_Recommend_Server_On)
      .Reference("btn_Recommend_Server_Off", &UI_PopUp_SelectServer::btn_Recommend_Server_Off)
      .Reference("btn_All_Server_On", &UI_PopUp_SelectServer::btn_All_Server_On)
      .Reference("btn_All_Server_Off", &UI_PopUp_SelectServer::btn_All_Server_Off)
      .ComponentRef("Panel_Recommend_Server", &UI_PopUp_SelectServer::Panel_Recommend_Server_)
      .ComponentRef("Panel_All_Server", &UI_PopUp_SelectServer::Panel_All_Server_);
  types.Register<Button_ServerChange>("Button_ServerChange");
}

}  // namespace halvane
