#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace halvane::server {

// A failed statement or an unusable database file.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a stored player record is: a hero (tab unused, slot = hero index) or an item.
enum PlayerRecordKind : int32_t { HeroRecord = 0, ItemRecord = 1 };

struct Account {
  int32_t userId = 0;
  std::string instantId;     // the install the account was made for
  std::string realDeviceId;  // the device it was made on
  int32_t serverId = 0;
  int64_t createdTicks = 0;
};

// An answer given to a request id, kept so that a repeated request gets it again instead of a
// second effect. It belongs to the install (and account) that asked.
struct AppliedRequest {
  std::string instantId;
  int32_t userId = 0;
  int32_t protocol = 0;
  int32_t rCode = 0;
  std::optional<std::string> json;
  std::optional<std::string> error;
  int32_t loginUserId = 0;  // the account the request logged in, 0 for none
};

// The local server's accounts, their social links, the requests already applied and the
// server's settings, in one SQLite file. Every statement is prepared once per connection, with
// bound parameters. Not thread-safe: its owner serialises the calls.
class AccountStore {
 public:
  // ":memory:" for a store that lives only as long as the object. A file is the server's own: it
  // is made readable by its owner only, and written through SQLite's write-ahead journal, so a
  // commit is one append and a read costs no sync.
  // A second connection to a store's file may only read (Access::Reads): it opens the file the
  // writing connection made and refuses every change with a StoreError (RefusedAsReadOnly then
  // holds). In write-ahead mode it reads the last committed state while the writer writes.
  enum class Access { ReadWrite, Reads };
  explicit AccountStore(const std::string& path, Access access = Access::ReadWrite);
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  // A request's transaction: deferred, so one that only reads takes no write lock and its commit
  // writes nothing.
  void Begin();
  void Commit();
  void Rollback();  // never throws
  // One request's part of a transaction that holds several: undone alone when the request fails.
  void BeginPart();
  void EndPart();
  void RollbackPart();  // never throws
  // Prepares every statement the store runs that this connection has not prepared yet, so that
  // its first requests find them ready (a statement is otherwise prepared on its first use): for
  // an owner with a thread to spare before they come. One that does not prepare is left for its
  // use, which then fails naming it.
  void PrepareAll();
  // Rows changed through this store since it opened: whether a request changed anything.
  int64_t TotalChanges() const;
  // Whether a statement of the transaction begun last was refused because this connection only
  // reads (even when the caller caught that refusal).
  bool RefusedAsReadOnly() const;

  std::optional<Account> FindAccount(int32_t userId);
  std::optional<Account> FindAccountByInstall(const std::string& instantId);
  std::optional<Account> FindAccountBySocial(const std::string& socialType, const std::string& socialId);
  Account CreateAccount(const std::string& instantId, const std::string& realDeviceId, int32_t serverId,
                        int64_t createdTicks);
  void LinkSocial(int32_t userId, const std::string& socialType, const std::string& socialId);
  std::map<std::string, std::string> SocialLinks(int32_t userId);
  // An install that logged into the account with a verified social sign-in.
  void AddSignedInInstall(int32_t userId, const std::string& instantId);
  bool IsSignedInInstall(int32_t userId, const std::string& instantId);
  int64_t AccountCount();
  // Moves the account to another game server.
  void SetAccountServer(int32_t userId, int32_t serverId);

  std::optional<AppliedRequest> FindApplied(const std::string& guid);
  void StoreApplied(const std::string& guid, const AppliedRequest& applied, int64_t ticks);
  // Forgets the applied requests older than olderThan, and those of the account (and install)
  // beyond its newest keep.
  void PruneApplied(int32_t userId, const std::string& instantId, int64_t olderThan, int64_t keep);
  int64_t AppliedCount();

  // ---- a player's own data: user-data values and records (heroes, items) ----
  std::optional<std::string> PlayerData(int32_t userId, const std::string& key);
  void SetPlayerData(int32_t userId, const std::string& key, const std::string& value);
  // Every value whose key starts with prefix, by key.
  std::map<std::string, std::string> PlayerDataWithPrefix(int32_t userId, const std::string& prefix);
  // Some account other than userId holding exactly this value under the key.
  bool OtherAccountHoldsPlayerData(int32_t userId, const std::string& key, const std::string& value);
  // One stored record: its kind (PlayerRecordKind), place and bytes as Base64 text.
  struct PlayerRecord {
    int32_t tab = 0;
    int32_t slot = 0;
    std::string data;
  };
  std::vector<PlayerRecord> PlayerRecords(int32_t userId, int32_t kind);
  void SetPlayerRecord(int32_t userId, int32_t kind, const PlayerRecord& record);
  void DeletePlayerRecord(int32_t userId, int32_t kind, int32_t tab, int32_t slot);

  // ---- stage entries: one open entry per account, opened as a stage is entered ----
  // Opens an entry of the stage (closing the account's other open entry) and gives its id.
  int64_t OpenStageEntry(int32_t userId, int32_t chapter, int32_t stage, int64_t ticks);
  // One item rolled at entry for the monster key, as Base64 text of the item record.
  void AddStageEntryDrop(int64_t entryId, const std::string& monsterKey, const std::string& item);
  std::optional<int64_t> FindOpenStageEntry(int32_t userId, int32_t chapter, int32_t stage);
  // The account's open entry, whatever its stage; none when no stage is running.
  std::optional<int64_t> FindOpenStageEntry(int32_t userId);
  // The chapter of the account's open entry: the stage it plays now. None outside a stage.
  std::optional<int32_t> OpenStageChapter(int32_t userId);
  // The monster key's drops not claimed yet, in order; they are claimed from now on.
  std::vector<std::string> ClaimStageEntryDrops(int64_t entryId, const std::string& monsterKey);
  void CloseStageEntry(int64_t entryId);
  // When (UTC ticks) the entry was opened; none for an entry the store does not hold.
  std::optional<int64_t> StageEntryOpenedTicks(int64_t entryId);

  // ---- mails: what the server keeps for a player until it is received or its holding time ends ----
  struct Mail {
    std::string uniqueId;        // the identity the client receives it by; made by the store when empty
    std::string groupKey;        // its "MailBox" row
    std::vector<uint8_t> items;  // the delivered items, one MessagePack list of item records
    std::string title;
    std::string message;
    int64_t sendTicks = 0;
    int32_t senderId = 0;
    std::string senderNickName;
  };
  // Posts a mail to the account and gives its identity. Purchases delivered by mail, operators'
  // gifts and tests post through here.
  std::string AddMail(int32_t userId, Mail mail);
  // The account's mails, oldest first (mails sent at the same tick in the order posted).
  std::vector<Mail> Mails(int32_t userId);
  // Removes one of the account's mails; another account's identity removes nothing.
  bool DeleteMail(int32_t userId, const std::string& uniqueId);

  std::optional<std::string> Setting(const std::string& key);
  void SetSetting(const std::string& key, const std::string& value);

 private:
  class Statement;
  struct Prepared;
  // Opens the connection with `flags`, or throws naming the file and SQLite's reason.
  void Open(const std::string& path, int flags);
  void Execute(const char* sql);
  sqlite3* db_ = nullptr;
  std::unique_ptr<Prepared> prepared_;  // the statements of this connection, prepared once each
  bool refusedAsReadOnly_ = false;
};

}  // namespace halvane::server
