#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"

namespace halvane {

class UIPopUpManagerLink;

// One entry of the back key's stack: a popup as it was shown.
struct Data_BackKeyManager {
  std::string location;
  std::string popupName;
  engine::Ref<engine::GameObject> go;
};

// The phone's back key (Escape): closes the popup shown last when its row in the back-key table
// allows it; with nothing open it offers to quit in the lobby and pauses a running stage.
class BackKeyManager final : public engine::Component {
 public:
  enum class Kind { Close, Never, HomeClose, Home, Own, OwnClose, Conditional };
  struct Row {
    std::string name;
    Kind kind = Kind::Close;
    std::string operation;  // own and conditional rows
    bool ifOpen = true;     // own rows: the operation runs only when the popup is open
  };
  using Table = std::map<std::string, Row, std::less<>>;

  static constexpr std::string_view TableFile = "ui/backkey.json";
  static constexpr int32_t MaxEntriesPerPress = 100;

  // The table of a file's text; none (with the reason) on a malformed file, a repeated name, an
  // unknown kind, or an own or conditional row without its operation.
  static std::optional<Table> ParseTable(std::string_view text, std::string* error = nullptr);
  static std::optional<Table> LoadTable(const std::filesystem::path& file, std::string* error = nullptr);
  // The table every new manager starts with (the content's, loaded by the framework's install).
  static Table& DefaultTable();

  // A popup's own operation the table names, run on the open popup's object.
  using Operation = std::function<void(engine::GameObject& popup)>;
  static void RegisterOperation(std::string popupName, std::string operation, Operation run);
  static void UnregisterOperation(std::string_view popupName, std::string_view operation);
  static bool HasOperation(std::string_view popupName, std::string_view operation);

  void Awake() override;
  void Start() override;

  // A shown popup goes on top of the stack (an entry of that name moves).
  void AddList(std::string_view location, std::string_view popupName, engine::GameObject* go);
  // One press of the key.
  void BackKeyProcess();
  // The entry's rule; a rule that fails counts as false.
  bool IsCloseable(const Data_BackKeyManager& entry);

  std::vector<Data_BackKeyManager> popupList;  // bottom to top
  Table popupFuncs;

 private:
  bool RunRule(const Row& row, UIPopUpManagerLink& popUps);
  engine::Subscription keyWatch_;
};

// The reveal state the random-box popups share with the back key: the key is ignored until the
// reveal has reached CanBackKey.
class RandomBoxRevealLink {
 public:
  static constexpr int32_t CanBackKey = 32;
  virtual ~RandomBoxRevealLink() = default;
  virtual int32_t skipState() const = 0;
};

// The stage start's hero pick as the back key treats it: a pick in progress is cancelled first.
class StageStartSelectHeroLink {
 public:
  virtual ~StageStartSelectHeroLink() = default;
  virtual bool CheckSelect() const = 0;
  virtual void SelectCancel() = 0;
  virtual void OnCloseButtonClicked() = 0;
};

}  // namespace halvane
