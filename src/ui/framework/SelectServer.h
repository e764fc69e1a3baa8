#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "net/ProtocolBodies.h"

namespace halvane {

// The game servers' regions: "Game_Base_ServerChange" gives each region its range of server
// numbers ([first, last] in Var_3), its open count (Var_4, the first servers of the range) and
// the size of a group of the full list (Var_0).
class SelectServerDefines {
 public:
  struct ServerName {
    int32_t regionCode = -1;
    std::string Full_name;
    std::string initial_name;
  };
  struct Region {
    int32_t first = 0;
    int32_t last = -1;  // a range that does not read holds no server
    int32_t count = 0;
    int32_t newest() const { return first + count - 1; }
  };

  SelectServerDefines();
  std::map<int32_t, ServerName> names;

  // The hub's region of the server; -1 for none.
  static int32_t GetRegion(int32_t server);
  // The name of the server's region; a region past the name table (or none) is named by its
  // number, logged.
  ServerName GetServerName(int32_t server);
  // Every region in order; empty without the row.
  static std::vector<Region> Regions();
  // The region of the server; none when it is in none.
  static std::optional<Region> RegionOf(int32_t server);
  // Servers per group; a size below 1 counts as 1, logged.
  static int32_t GroupSize();
  // "US_2" (full) or "U_2" (initial); a server in no region is labelled by its number.
  static std::string ServerLabel(int32_t server, bool initial);
  // "K20~K29": the group's first number within its region and that number + size - 1.
  static std::string GroupLabel(int32_t start);
};

using PlayerServerData = base::OrderedMap<int32_t, std::pair<base::Text, base::Text>>;

class UI_PopUp_SelectServer;

// One server row: its label, the new mark and the account's character on it.
class Item_SelectServer final : public engine::RecyclingCellView {
 public:
  static constexpr const char* Template = "UI/Item_SelectServer";
  static constexpr const char* DefaultIcon = "Icons_Costume_2_1000";
  void Awake() override;
  void SetData(int32_t server, const std::string& UserName, const std::string& UserIconPath, bool isNew,
               bool isInitalName);
  // Asks to move to this server (not the current one) and restarts once confirmed.
  void ClickedSelf();

  engine::Ref<engine::TextMeshText> UserNickname, Server_text;
  engine::Ref<engine::Image> CharacterImg, NewTag;
  engine::Ref<engine::GameObject> Icon;
  int32_t Server_Index = -1;
};

// One group row of the full list: the server numbers it opens.
class Item_SelectServerGroup final : public engine::RecyclingCellView {
 public:
  static constexpr const char* Template = "UI/Item_SelectServerGroup";
  void Awake() override;
  void SetData(int32_t startserverIndex);
  void Clicked();

  int32_t ServerIndex = 0;
  std::vector<int32_t> Range;
  engine::Ref<engine::TextMeshText> ServerRange;
};

// The recommended list: the region's newest server and the player's own.
class Panel_Recommend_Server final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  void SetView(const PlayerServerData& data);
  int32_t GetNumberOfCells(engine::RecyclingScroller&) override {
    return static_cast<int32_t>(ServerList.size());
  }
  float GetCellViewSize(engine::RecyclingScroller&, int32_t) override { return 100; }
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  engine::Ref<engine::RecyclingScroller> scroller;
  std::string item = Item_SelectServer::Template;
  PlayerServerData PlayerList;
  std::vector<int32_t> ServerList;
  std::string _userNickName, UserIconPath;
  int32_t _userServer = 0;
};

// The group list beside the full list.
class Panel_All_ServerGroup final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  void SetView();
  int32_t GetNumberOfCells(engine::RecyclingScroller&) override {
    return static_cast<int32_t>(ServerGroup.size());
  }
  float GetCellViewSize(engine::RecyclingScroller&, int32_t) override { return 60; }
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  engine::Ref<engine::RecyclingScroller> scroller;
  std::string item = Item_SelectServerGroup::Template;
  std::vector<int32_t> ServerGroup;
  std::string _userNickName, UserIconPath;
  int32_t _userServer = 0;
};

// The full list: the servers of the chosen group, the newer ones marked.
class Panel_All_Server final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  void SetView(const PlayerServerData& data);
  void ClickServerGroupButton(const std::vector<int32_t>& serverList);
  int32_t GetNumberOfCells(engine::RecyclingScroller&) override {
    return static_cast<int32_t>(TabIndex.size());
  }
  float GetCellViewSize(engine::RecyclingScroller&, int32_t) override { return 100; }
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  engine::Ref<Panel_All_ServerGroup> Tab;
  engine::Ref<engine::RecyclingScroller> scroller;
  std::string item = Item_SelectServer::Template;
  PlayerServerData PlayerList;
  std::vector<int32_t> TabIndex;  // kept between openings
  std::string _userNickName, UserIconPath;
  int32_t _userServer = 0;
  int32_t RecommendServer = 0;
};

// The server selection: the recommended and the full list on two tabs.
class UI_PopUp_SelectServer final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_SelectServer";
  void Awake() override;

  // Asks the game server for the account's characters; none without a Success answer.
  static engine::Task<std::optional<RES_Account_GetServerInfo>> SetData();
  // The options popup's server button: asks, shows the popup and its recommended tab.
  static engine::Task<void> OpenAsync();
  void setData(const std::optional<RES_Account_GetServerInfo>& resData);
  void Clicked_Recommend_Server();
  void Clicked_All_Server();
  void Hide();
  // Moves the account to the server once the player confirms (the cell's touch).
  void ConfirmChange(int32_t server, const std::string& label);

  engine::Ref<engine::GameObject> btn_Recommend_Server_On, btn_Recommend_Server_Off, btn_All_Server_On,
      btn_All_Server_Off;
  engine::Ref<Panel_Recommend_Server> Panel_Recommend_Server_;
  engine::Ref<Panel_All_Server> Panel_All_Server_;
  PlayerServerData Dic_ServerInfo;

  // The change request, then the restart, whatever its answer.
  static engine::Task<void> ChangeServerAsync(int32_t server);

 private:
  engine::Task<void> changing_;
};

// A server button's badge: nothing to show.
class Button_ServerChange final : public engine::Component {
 public:
  void OnEnable() override {}
  void SetType() {}
};

void RegisterSelectServerTypes();

}  // namespace halvane
