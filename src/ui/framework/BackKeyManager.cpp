/*
 * Decides what a press of the Escape key does to the popup opened last. A table of rows, read from
 * JSON, gives each popup name a kind of rule, and a separate registry holds the operations some
 * rules run. AddList stacks opened popups; a press examines the stack from its newest entry, drops
 * inactive ones, and asks the active one's rule whether it may be hidden. An empty stack leads to
 * the quit or pause popup instead. The default table has to be filled before a manager wakes,
 * since Awake takes over its contents. Rules report failure by throwing, and IsCloseable turns
 * that into "not closeable".
 */
#include "ui/framework/BackKeyManager.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "common/GameUtilsLog.h"
#include "engine/input/Input.h"
#include "hub/Core.h"
#include "net/SignalRLoadingUI.h"
#include "ui/framework/UIEffectManager.h"

namespace halvane {

namespace {

using OperationKey = std::pair<std::string, std::string>;

// Being a function-local static, the map is built on first use, so registration works even from
// another file's static initialisers. All managers share it.
std::map<OperationKey, BackKeyManager::Operation, std::less<>>& Operations() {
  static std::map<OperationKey, BackKeyManager::Operation, std::less<>> operations;
  return operations;
}

// The match is exact and case-sensitive. Both table readers go through here, so they accept the
// same set of kinds.
std::optional<BackKeyManager::Kind> BackKeyKindOf(std::string_view text) {
  using Kind = BackKeyManager::Kind;
  static const std::pair<std::string_view, Kind> kinds[] = {{"close", Kind::Close},
                                                            {"never", Kind::Never},
                                                            {"home_close", Kind::HomeClose},
                                                            {"home", Kind::Home},
                                                            {"own", Kind::Own},
                                                            {"own_close", Kind::OwnClose},
                                                            {"conditional", Kind::Conditional}};
  for (const auto& [name, kind] : kinds)
    if (name == text) return kind;
  return std::nullopt;
}

// Callers may pass a null error when they don't need the reason. The empty result lets a failed
// check be returned in one statement.
std::optional<BackKeyManager::Table> RefuseTable(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

// The open popup's object, or a failure when the popup is not open.
engine::GameObject& OpenPopup(UIPopUpManagerLink& popUps, std::string_view name) {
  engine::GameObject* popup = popUps.GetOpen(name);
  if (!popup) throw std::runtime_error("the popup " + std::string(name) + " is not open");
  return *popup;
}

// A missing entry and an entry holding an empty function both throw. When called from a rule, the
// exception ends in IsCloseable, so the popup stays open.
void RunOperation(engine::GameObject& popup, std::string_view name, std::string_view operation) {
  const auto it = Operations().find(OperationKey(name, operation));
  if (it == Operations().end() || !it->second)
    throw std::runtime_error("no operation " + std::string(operation) + " is registered for " +
                             std::string(name));
  it->second(popup);
}

void LobbyHome() {
  MainMenuLink* lobby = MainMenuLink::Instance();
  if (!lobby) throw std::runtime_error("no lobby");
  lobby->Footer_OnMainButtonClicked();
}

// The reveal popup's state: it is open and has not reached the step where the key may close it.
bool RevealRunning(UIPopUpManagerLink& popUps, std::string_view name) {
  engine::GameObject* popup = popUps.GetOpen(name);
  // A popup that is not open counts as not running, so its rule lets the key through. An open one
  // without the reveal component throws instead.
  if (!popup) return false;
  if (const auto* reveal = popup->GetComponent<RandomBoxRevealLink>())
    return reveal->skipState() != RandomBoxRevealLink::CanBackKey;
  throw std::runtime_error("the popup " + std::string(name) + " has no reveal state");
}

// A scan of the table as the content writes it: an object whose "rows" is a list of flat rows
// of plain printable strings (name, kind, then an operation and an "if open" flag when given),
// beside other keys holding strings. Any other text, and any row the rules refuse, is left to
// the general reader (none here), so a broken table is worded as before. The general reader
// took about a millisecond of the start for a table of a few hundred rows.
class PlainTableScan {
 public:
  // The scan keeps pointers into text and cuts its keys and values as views of it, so text must
  // stay alive and unchanged until Scan returns.
  explicit PlainTableScan(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  std::optional<BackKeyManager::Table> Scan() {
    BackKeyManager::Table table;
    bool sawRows = false;
    Space();
    if (!Take('{')) return std::nullopt;
    Space();
    if (Take('}')) return std::nullopt;  // no rows
    for (;;) {
      std::string_view key;
      if (!PlainString(key)) return std::nullopt;
      Space();
      if (!Take(':')) return std::nullopt;
      Space();
      if (key == "rows") {
        // A second "rows" key ends the scan, leaving the general reader to decide what a repeated
        // key means.
        if (sawRows || !Rows(table)) return std::nullopt;
        sawRows = true;
      } else if (!SkipString()) {
        return std::nullopt;
      }
      Space();
      if (Take('}')) break;
      if (!Take(',')) return std::nullopt;
      Space();
    }
    Space();
    // Nothing but whitespace may follow the closing brace, and a document without "rows" is not
    // accepted here.
    if (p_ != end_ || !sawRows) return std::nullopt;
    return table;
  }

 private:
  bool Rows(BackKeyManager::Table& table) {
    if (!Take('[')) return false;
    Space();
    // An empty list is valid and gives an empty table, with which no popup is closeable by the
    // key.
    if (Take(']')) return true;
    for (;;) {
      if (!Row(table)) return false;
      Space();
      if (Take(']')) return true;
      if (!Take(',')) return false;
      Space();
    }
  }

  bool Row(BackKeyManager::Table& table) {
    using Kind = BackKeyManager::Kind;
    if (!Take('{')) return false;
    std::string_view name, kind, operation;
    bool ifOpen = true;
    // The name must come first and the kind second. A row with another key order is still valid
    // JSON and is accepted by the general reader, just more slowly.
    if (!Field("name", name) || !Comma() || !Field("kind", kind)) return false;
    Space();
    bool sawOperation = false, sawOpen = false;
    while (Take(',')) {
      Space();
      std::string_view key;
      if (!PlainString(key)) return false;
      Space();
      if (!Take(':')) return false;
      Space();
      // "operation" must come before "if open", and each may appear once. Any other key or order
      // gives up the whole scan, not just this row.
      if (key == "operation" && !sawOperation && !sawOpen) {
        if (!PlainString(operation)) return false;
        sawOperation = true;
      } else if (key == "if open" && !sawOpen) {
        if (Word("true"))
          ifOpen = true;
        else if (Word("false"))
          ifOpen = false;
        else
          return false;
        sawOpen = true;
      } else {
        return false;
      }
      Space();
    }
    if (!Take('}')) return false;
    const std::optional<Kind> known = BackKeyKindOf(kind);
    if (!known) return false;
    // These checks mirror those in ParseTable and must change together with them: a table accepted
    // here never reaches the general reader. For example, a row of kind "own" without an operation
    // fails here, and ParseTable then words the error.
    const bool needsOperation =
        *known == Kind::Own || *known == Kind::OwnClose || *known == Kind::Conditional;
    if (needsOperation && operation.empty()) return false;
    if (*known == Kind::Conditional && operation != "RandomBoxCostume" && operation != "RandomBoxEquipment" &&
        operation != "StageStartSelectHero")
      return false;
    // The views are copied into strings because the table outlives the text.
    BackKeyManager::Row row{std::string(name), *known, std::string(operation), ifOpen};
    // emplace reports false for a name already in the table, so a duplicate also fails the scan
    // and gets its message from ParseTable.
    return table.emplace(std::string(name), std::move(row)).second;
  }

  // `"key": "value"` with both plain strings.
  bool Field(std::string_view key, std::string_view& value) {
    Space();
    std::string_view found;
    if (!PlainString(found) || found != key) return false;
    Space();
    if (!Take(':')) return false;
    Space();
    return PlainString(value);
  }
  bool Comma() {
    Space();
    return Take(',');
  }

  // A string of printable ASCII without escapes: its text is the bytes between the quotes.
  bool PlainString(std::string_view& out) {
    if (!Take('"')) return false;
    const char* start = p_;
    while (p_ != end_ && *p_ != '"') {
      const auto c = static_cast<unsigned char>(*p_);
      // A backslash is refused because the raw bytes would then differ from the decoded text;
      // non-ASCII names go to the general reader as well.
      if (c < 0x20 || c > 0x7e || c == '\\') return false;
      ++p_;
    }
    if (p_ == end_) return false;
    out = std::string_view(start, static_cast<size_t>(p_ - start));
    ++p_;
    return true;
  }
  // A string whose text is not kept: printable ASCII and the one-letter escapes.
  bool SkipString() {
    if (!Take('"')) return false;
    while (p_ != end_ && *p_ != '"') {
      const auto c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c > 0x7e) return false;
      if (c == '\\') {
        if (++p_ == end_) return false;
        if (std::string_view(R"("\/bfnrt)").find(*p_) == std::string_view::npos) return false;
      }
      ++p_;
    }
    if (p_ == end_) return false;
    ++p_;
    return true;
  }
  bool Word(std::string_view word) {
    // The remaining length is compared first so that the view cannot reach past the end. Just a
    // prefix is matched: for "truex" the word is taken, and Row then fails on the x.
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    return true;
  }
  bool Take(char c) {
    // On a mismatch the position stays put, which lets callers try one character and then another,
    // as with ']' and ','.
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  void Space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // The next unread byte; it moves forward up to end_ and is compared with it before each read.
  const char* p_;
  const char* end_;
};

}  // namespace

std::optional<BackKeyManager::Table> BackKeyManager::ParseTable(std::string_view text, std::string* error) {
  // A scan that succeeds leaves error untouched. One that fails says nothing about why, so the
  // text is read again from the start below.
  if (std::optional<Table> table = PlainTableScan(text).Scan()) return table;
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // check catches.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("rows") || !doc["rows"].is_array())
    return RefuseTable(error, "the back-key table is not an object with a list of rows");
  Table table;
  for (const nlohmann::json& entry : doc["rows"]) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("kind") || !entry["kind"].is_string())
      return RefuseTable(error, "a back-key row without a name and a kind: " + entry.dump());
    Row row;
    row.name = entry["name"].get<std::string>();
    const std::optional<Kind> kind = BackKeyKindOf(entry["kind"].get<std::string>());
    if (!kind)
      return RefuseTable(error,
                         "the back-key row " + row.name + " has the unknown kind " + entry["kind"].dump());
    row.kind = *kind;
    // An operation that is not a string, or an "if open" that is not a boolean, is passed over and
    // the row keeps its default. For the kinds that need an operation, the check below then
    // refuses the row.
    if (const auto op = entry.find("operation"); op != entry.end() && op->is_string()) row.operation = *op;
    if (const auto open = entry.find("if open"); open != entry.end() && open->is_boolean())
      row.ifOpen = *open;
    const bool needsOperation =
        row.kind == Kind::Own || row.kind == Kind::OwnClose || row.kind == Kind::Conditional;
    if (needsOperation && row.operation.empty())
      return RefuseTable(error, "the back-key row " + row.name + " names no operation");
    if (row.kind == Kind::Conditional && row.operation != "RandomBoxCostume" &&
        row.operation != "RandomBoxEquipment" && row.operation != "StageStartSelectHero")
      return RefuseTable(error, "the back-key row " + row.name + " names the unknown rule " + row.operation);
    // The key is copied out before row is moved into the table. The message below reads the name
    // from entry again, since both name and row may have been moved from by then.
    std::string name = row.name;
    if (!table.emplace(std::move(name), std::move(row)).second)
      return RefuseTable(error, "the back-key table names " + entry["name"].get<std::string>() + " twice");
  }
  return table;
}

std::optional<BackKeyManager::Table> BackKeyManager::LoadTable(const std::filesystem::path& file,
                                                               std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return RefuseTable(error, "the back-key table " + file.string() + " does not read");
  std::string text;
  in.seekg(0, std::ios::end);
  // A size of zero or less means the stream is empty or cannot tell its length; the other branch
  // then reads it to its end byte by byte.
  if (const std::streamoff size = in.tellg(); size > 0) {
    text.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(text.data(), size);
    // Trims the buffer to what was really read, in case the file gave fewer bytes than its size
    // promised.
    text.resize(static_cast<size_t>(in.gcount()));
  } else {
    // A failed seek leaves the stream in an error state, in which further reads would return
    // nothing.
    in.clear();
    in.seekg(0);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::optional<Table> table = ParseTable(text, error);
  // The text's reader does not know where the text came from.
  if (!table && error) *error = file.string() + ": " + *error;
  return table;
}

BackKeyManager::Table& BackKeyManager::DefaultTable() {
  static Table table;
  return table;
}

void BackKeyManager::RegisterOperation(std::string popupName, std::string operation, Operation run) {
  // Registering the same popup and operation again replaces the earlier function.
  Operations()[OperationKey(std::move(popupName), std::move(operation))] = std::move(run);
}

void BackKeyManager::UnregisterOperation(std::string_view popupName, std::string_view operation) {
  if (const auto it = Operations().find(OperationKey(popupName, operation)); it != Operations().end())
    Operations().erase(it);
}

bool BackKeyManager::HasOperation(std::string_view popupName, std::string_view operation) {
  const auto it = Operations().find(OperationKey(popupName, operation));
  return it != Operations().end() && it->second;
}

// Changes made to the default table after this point do not reach this manager.
void BackKeyManager::Awake() { popupFuncs = DefaultTable(); }

void BackKeyManager::Start() {
  popupList.clear();
  // The callback captures this, so the subscription is tied to the component below.
  keyWatch_ = engine::EveryUpdate([this](int64_t) {
    if (engine::InputActions::Current().GetKeyDown(engine::Key::Escape)) BackKeyProcess();
  });
  keyWatch_.AddTo(this);
}

void BackKeyManager::AddList(std::string_view location, std::string_view popupName, engine::GameObject* go) {
  GameUtils::Log("AddList() / " + std::string(location) + " / " + std::string(popupName));
  // A name is held once, so showing a popup again moves it to the top: with A, B in the list,
  // adding A gives B, A.
  std::erase_if(popupList,
                [popupName](const Data_BackKeyManager& entry) { return entry.popupName == popupName; });
  popupList.push_back({std::string(location), std::string(popupName), go});
}

void BackKeyManager::BackKeyProcess() {
  Core* core = Core::Instance();
  MainMenuLink* lobby = MainMenuLink::Instance();
  if (!core || !lobby) return;
  // While either effect flag is set the press is dropped, not kept for later; the loading overlay
  // below does the same.
  if (const UIEffectManager* effects = core->uiEffectManager.Get();
      effects && (effects->IsNetworkRun || effects->IsViewPopUps))
    return;
  if (const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get());
      overlay && overlay->NowLoading())
    return;
  UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
  if (!popUps) return;
  // Each pass either returns or drops one inactive entry, and the bound limits how many a single
  // press may go through.
  for (int32_t examined = 0; examined < MaxEntriesPerPress; ++examined) {
    // This can also be reached after stale entries were dropped, so the same press that clears
    // them may open the quit or pause popup.
    if (popupList.empty()) {
      if (lobby->gameObject()->activeInHierarchy()) {
        popUps->ShowObject("UI_PopUp_GameQuit", true);
      } else if (InGameLink* inGame = InGameLink::Instance();
                 inGame && inGame->gameObject()->activeInHierarchy() && !inGame->CantPauseForPopUp()) {
        popUps->ShowObject("UI_Pause", true);
      }
      return;
    }
    // A copy, because the rule may run code that changes popupList, and the erase below still
    // needs the name.
    const Data_BackKeyManager entry = popupList.back();
    GameUtils::Log("BackKeyProcess() / " + entry.location + " / " + entry.popupName);
    if (entry.go && entry.go->activeSelf()) {
      // An active popup that may not close uses up the press, and the entries beneath it are not
      // tried.
      if (!IsCloseable(entry)) return;
      popUps->Hide(entry.popupName);
      // Erases by name instead of popping the last entry, since the rule or Hide may already have
      // altered the list.
      std::erase_if(popupList,
                    [&entry](const Data_BackKeyManager& e) { return e.popupName == entry.popupName; });
      return;
    }
    popupList.pop_back();
  }
}

bool BackKeyManager::IsCloseable(const Data_BackKeyManager& entry) {
  const auto row = popupFuncs.find(entry.popupName);
  // A popup without a row in the table cannot be closed by the key.
  if (row == popupFuncs.end()) return false;
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (!popUps) return false;
  try {
    return RunRule(row->second, *popUps);
  } catch (const std::exception& e) {
    GameUtils::ReportException(e);
    return false;
  }
}

// True tells BackKeyProcess to hide the popup and drop its entry; false leaves both. Some kinds
// act before answering: "home" and "home_close" both press the lobby's main button, but just the
// latter also closes.
bool BackKeyManager::RunRule(const Row& row, UIPopUpManagerLink& popUps) {
  switch (row.kind) {
    case Kind::Close:
      return true;
    case Kind::Never:
      return false;
    case Kind::HomeClose:
      LobbyHome();
      return true;
    case Kind::Home:
      LobbyHome();
      return false;
    case Kind::Own:
    case Kind::OwnClose: {
      // With ifOpen set, a popup that is not open skips its operation: "own_close" still answers
      // true and "own" false. Without it, OpenPopup throws and the answer becomes false.
      if (row.ifOpen && !popUps.GetOpen(row.name)) return row.kind == Kind::OwnClose;
      RunOperation(OpenPopup(popUps, row.name), row.name, row.operation);
      return row.kind == Kind::OwnClose;
    }
    case Kind::Conditional:
      break;
  }
  // For conditional rows the operation names one of the rules built in below, not an entry of the
  // registry. A new rule has to be added to both table readers too, or its rows are refused.
  if (row.operation == "RandomBoxCostume") return !RevealRunning(popUps, row.name);
  if (row.operation == "RandomBoxEquipment") {
    if (RevealRunning(popUps, row.name)) return false;
    // The received-items popup may lie over the reveal, so it is hidden first and one press closes
    // both. Its registered "Hide" operation takes precedence over the manager's plain Hide.
    if (popUps.GetOpen(row.name) && popUps.CheckIsView("UI_PopUp_Common_GetItems")) {
      const auto hide = Operations().find(OperationKey("UI_PopUp_Common_GetItems", "Hide"));
      if (hide != Operations().end()) {
        hide->second(OpenPopup(popUps, "UI_PopUp_Common_GetItems"));
      } else {
        popUps.Hide("UI_PopUp_Common_GetItems");
      }
    }
    return true;
  }
  // The stage start's hero pick.
  engine::GameObject* popup = popUps.GetOpen(row.name);
  if (!popup) return true;
  if (auto* pick = popup->GetComponent<StageStartSelectHeroLink>()) {
    // With a hero selected, the first press cancels the selection and keeps the popup; the next,
    // with nothing selected, closes it.
    if (pick->CheckSelect()) {
      pick->SelectCancel();
      return false;
    }
    pick->OnCloseButtonClicked();
    return true;
  }
  throw std::runtime_error("the popup " + row.name + " has no hero pick");
}

}  // namespace halvane
