/*
 * Keeps accounts, social links, answered requests, player data, mails and stage entries in one
 * SQLite database. Each query takes a Statement, which borrows a prepared statement from the
 * connection's cache by its SQL text, binds, steps and gives it back when it goes out of scope; a
 * failure there is thrown as StoreError. The query methods open no transaction of their own, so a
 * caller that needs several calls to stand or fall together brackets them with Begin and Commit or
 * Rollback. The handle, the cache and the read-only flag belong to one connection, opened without
 * SQLite's own locking, so only one thread may use it at a time.
 */
#include "server/AccountStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace halvane::server {

// The statements a connection has prepared, by their text: each is prepared on its first use and
// reused from then on, reset and cleared between uses.
struct AccountStore::Prepared {
  // The statement belongs to the map and is finalized only by FinalizeAll. inUse is true while a
  // live Statement has borrowed it.
  struct Entry {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
  };
  // Looked up by the text as given, without copying it.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  // A live Statement keeps a pointer to its entry. Adding other texts does not move it, because
  // unordered_map keeps its elements in place when it rehashes, but erasing the entry would leave
  // the pointer dangling.
  std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> bySql;
  // Has to run before sqlite3_close, which refuses to close a connection that still has
  // unfinalized statements. No Statement may be alive at this point.
  void FinalizeAll() {
    for (auto& [sql, entry] : bySql) sqlite3_finalize(entry.statement);
    bySql.clear();
  }
};

// One prepared statement, taken from the connection's prepared ones (or prepared for this use
// alone while that one is in use); parameters are bound by position, from 1.
class AccountStore::Statement {
 public:
  // Ends in one of two states: entry_ set, with the cached statement borrowed, or entry_ null,
  // with a private statement that this object must finalize itself. The destructor tells the two
  // apart by entry_ alone.
  Statement(AccountStore& store, std::string_view sql) : store_(store), db_(store.db_) {
    auto found = store.prepared_->bySql.find(sql);
    if (found == store.prepared_->bySql.end())
      found = store.prepared_->bySql.try_emplace(std::string(sql)).first;
    auto& entry = found->second;
    if (!entry.statement) {
      if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &entry.statement, nullptr) !=
          SQLITE_OK) {
        entry.statement = nullptr;
        // The empty entry goes too, so a text that cannot be prepared leaves nothing in the cache.
        // Fail throws from the constructor, so the destructor will not run and nothing may be left
        // for it to release.
        store.prepared_->bySql.erase(found);
        Fail("prepare");
      }
    }
    // Two live Statements with the same text would share one cursor and one set of bindings, and
    // the inner one would reset the outer one in the middle of its rows. The second therefore gets
    // a statement of its own.
    if (entry.inUse) {
      if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
          SQLITE_OK)
        Fail("prepare");
      return;
    }
    entry.inUse = true;
    statement_ = entry.statement;
    entry_ = &entry;
  }
  ~Statement() {
    if (!entry_) {
      sqlite3_finalize(statement_);
      return;
    }
    // The reset ends the statement even when its rows were not read to the end, as after a single
    // Step in the Find methods; left open, it would hold its read of the database. Its return code
    // only repeats an error that Step has already thrown.
    sqlite3_reset(statement_);
    // A reset keeps the bound values. Without this line, a parameter left unbound in the next use
    // would silently carry the last user's value.
    sqlite3_clear_bindings(statement_);
    entry_->inUse = false;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value), "bind");
    return *this;
  }
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may be gone by the time the
  // statement is stepped. The length is passed explicitly, so zero bytes inside the text are kept.
  Statement& Bind(int index, const std::string& value) {
    Check(
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
        "bind");
    return *this;
  }
  // An absent value is stored as NULL and an empty string as an empty string; Text keeps the two
  // apart on the way back.
  Statement& Bind(int index, const std::optional<std::string>& value) {
    if (value) return Bind(index, *value);
    Check(sqlite3_bind_null(statement_, index), "bind");
    return *this;
  }
  Statement& Bind(int index, const std::vector<uint8_t>& value) {
    // A zero-length blob is bound as an empty blob, not as null.
    static const uint8_t none = 0;
    // An empty vector may return a null data pointer, which SQLite would bind as NULL and a NOT
    // NULL column such as mails.items would refuse.
    Check(sqlite3_bind_blob(statement_, index, value.empty() ? &none : value.data(),
                            static_cast<int>(value.size()), SQLITE_TRANSIENT),
          "bind");
    return *this;
  }
  // True while a row is there to read.
  bool Step() {
    // Columns may be read only after a true result and until the next Step. Every code other than
    // a row or the end throws, including a broken constraint or a lock still held when the busy
    // timeout runs out.
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    Fail("step");
  }
  // Steps to the end and drops any rows, since some statements run for their effect still return
  // one: setting journal_mode answers with the mode in force.
  void Run() {
    while (Step()) {
    }
  }
  int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  // The type is checked before the text is fetched, as fetching may convert the value. The byte
  // count is asked for after the text, so it measures the UTF-8 form just returned. The result is
  // a copy and outlives the next Step.
  std::optional<std::string> Text(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
  }
  std::string TextOrEmpty(int column) const { return Text(column).value_or(std::string()); }
  // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both come back as
  // an empty vector.
  std::vector<uint8_t> Blob(int column) const {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes && size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
  }

 private:
  void Check(int code, const char* what) {
    if (code != SQLITE_OK) Fail(what);
  }
  [[noreturn]] void Fail(const char* what) {
    // A connection with query_only set answers any write with this code. The flag outlives the
    // exception, so the caller can ask RefusedAsReadOnly whether the failure was only a write on a
    // reading connection.
    if (sqlite3_errcode(db_) == SQLITE_READONLY) store_.refusedAsReadOnly_ = true;
    // The file's path goes with the error: a server may keep more than one store.
    const char* file = sqlite3_db_filename(db_, "main");
    throw StoreError(std::string("database ") + what + " failed" +
                     (file && *file ? std::string(" (") + file + ")" : std::string()) + ": " + sqlite3_errmsg(db_));
  }
  AccountStore& store_;
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  Prepared::Entry* entry_ = nullptr;  // the connection's own, returned after use
};

namespace {

// Needs a row that Step has just reported. Result columns count from 0, while the parameters given
// to Bind count from 1.
Account ReadAccount(const auto& row) {
  Account account;
  account.userId = static_cast<int32_t>(row.Int(0));
  account.instantId = row.TextOrEmpty(1);
  account.realDeviceId = row.TextOrEmpty(2);
  account.serverId = static_cast<int32_t>(row.Int(3));
  account.createdTicks = row.Int(4);
  return account;
}

// The columns ReadAccount reads, in its order.
#define HALVANE_ACCOUNT_COLUMNS "user_id, instant_id, real_device_id, server_id, created_ticks"

}  // namespace

// Every statement the store runs, by what it does: listed once, so that a connection can prepare
// them all before its first request needs one (PrepareAll).
namespace sql {

constexpr std::string_view FindAccount =
    "SELECT " HALVANE_ACCOUNT_COLUMNS " FROM accounts WHERE user_id = ?1";
constexpr std::string_view FindAccountByInstall =
    "SELECT " HALVANE_ACCOUNT_COLUMNS " FROM accounts WHERE instant_id = ?1";
// The inner query searches the whole primary key of social_links, so it gives one user id or none;
// with none the comparison is against NULL and no account matches.
constexpr std::string_view FindAccountBySocial = "SELECT " HALVANE_ACCOUNT_COLUMNS
                                                 " FROM accounts WHERE user_id = (SELECT user_id FROM "
                                                 "social_links WHERE social_type = ?1 AND social_id = ?2)";
constexpr std::string_view CreateAccount =
    "INSERT INTO accounts (instant_id, real_device_id, server_id, created_ticks) VALUES (?1, ?2, ?3, ?4)";
// The primary key is the kind and id together, so linking an identity that already has an owner
// moves it to the new account without an error. A caller that must not take it over looks it up
// first, as the account requests do.
constexpr std::string_view LinkSocial =
    "INSERT OR REPLACE INTO social_links (social_type, social_id, user_id) VALUES (?1, ?2, ?3)";
// Repeating a known pair changes nothing. OR IGNORE does not cover foreign keys, so an unknown
// user id still fails.
constexpr std::string_view AddSignedInInstall =
    "INSERT OR IGNORE INTO signed_in_installs (user_id, instant_id) VALUES (?1, ?2)";
constexpr std::string_view IsSignedInInstall =
    "SELECT 1 FROM signed_in_installs WHERE user_id = ?1 AND instant_id = ?2";
constexpr std::string_view SocialLinks =
    "SELECT social_type, social_id FROM social_links WHERE user_id = ?1 ORDER BY social_type";
constexpr std::string_view AccountCount = "SELECT COUNT(*) FROM accounts";
constexpr std::string_view SetAccountServer = "UPDATE accounts SET server_id = ?2 WHERE user_id = ?1";
constexpr std::string_view FindApplied =
    "SELECT instant_id, user_id, protocol, r_code, json, error, login_user_id FROM applied_requests WHERE "
    "guid = ?1";
constexpr std::string_view StoreApplied =
    "INSERT INTO applied_requests (guid, instant_id, user_id, protocol, r_code, json, error, login_user_id, "
    "applied_ticks) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr std::string_view PruneAppliedOld = "DELETE FROM applied_requests WHERE applied_ticks < ?1";
// Skips the newest ?3 answers of one owner and returns the next. Answers with equal ticks are
// ordered by rowid, so the cut falls at one exact row.
constexpr std::string_view PruneAppliedFirst =
    "SELECT applied_ticks, rowid FROM applied_requests WHERE user_id = ?1 AND instant_id = ?2 ORDER BY "
    "applied_ticks DESC, rowid DESC LIMIT 1 OFFSET ?3";
// Deletes the row found by PruneAppliedFirst and everything before it in the same order. On equal
// ticks only rows up to its rowid go, so newer answers of the same tick stay.
constexpr std::string_view PruneAppliedSurplus =
    "DELETE FROM applied_requests WHERE user_id = ?1 AND instant_id = ?2 AND (applied_ticks < ?3 OR "
    "(applied_ticks = ?3 AND rowid <= ?4))";
constexpr std::string_view AppliedCount = "SELECT COUNT(*) FROM applied_requests";
constexpr std::string_view PlayerData = "SELECT value FROM player_data WHERE user_id = ?1 AND key = ?2";
// Updates the row in place when the key exists, where INSERT OR REPLACE would delete it and insert
// a new one.
constexpr std::string_view SetPlayerData =
    "INSERT INTO player_data (user_id, key, value) VALUES (?1, ?2, ?3) ON CONFLICT (user_id, key) DO UPDATE "
    "SET value = excluded.value";
constexpr std::string_view OtherAccountHoldsPlayerData =
    "SELECT 1 FROM player_data WHERE key = ?2 AND value = ?3 AND user_id <> ?1 LIMIT 1";
constexpr std::string_view PlayerDataWithPrefix =
    "SELECT key, value FROM player_data WHERE user_id = ?1 AND substr(key, 1, length(?2)) = ?2 ORDER BY key";
constexpr std::string_view PlayerRecords =
    "SELECT tab, slot, data FROM player_records WHERE user_id = ?1 AND kind = ?2 ORDER BY tab, slot";
constexpr std::string_view SetPlayerRecord =
    "INSERT INTO player_records (user_id, kind, tab, slot, data) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT "
    "(user_id, kind, tab, slot) DO UPDATE SET data = excluded.data";
constexpr std::string_view DeletePlayerRecord =
    "DELETE FROM player_records WHERE user_id = ?1 AND kind = ?2 AND tab = ?3 AND slot = ?4";
constexpr std::string_view AddMail =
    "INSERT INTO mails (user_id, unique_id, group_key, items, title, message, send_ticks, sender_id, "
    "sender_nickname) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr std::string_view AddMailName = "UPDATE mails SET unique_id = ?1 WHERE mail_id = ?2";
constexpr std::string_view Mails =
    "SELECT unique_id, group_key, items, title, message, send_ticks, sender_id, sender_nickname FROM mails "
    "WHERE user_id = ?1 ORDER BY send_ticks, mail_id";
constexpr std::string_view DeleteMail = "DELETE FROM mails WHERE user_id = ?1 AND unique_id = ?2";
constexpr std::string_view OpenStageEntryClose =
    "UPDATE stage_entries SET open = 0 WHERE user_id = ?1 AND open = 1";
constexpr std::string_view OpenStageEntry =
    "INSERT INTO stage_entries (user_id, chapter, stage, open, opened_ticks) VALUES (?1, ?2, ?3, 1, ?4)";
// MAX over no rows is NULL, which COALESCE turns into -1, so a monster key's first drop gets seq
// 0, the next 1 and so on. An aggregate without GROUP BY returns one row even when nothing
// matches, which is why the first drop is inserted at all.
constexpr std::string_view AddStageEntryDrop =
    "INSERT INTO stage_entry_drops (entry_id, monster_key, seq, item, claimed) SELECT ?1, ?2, "
    "COALESCE(MAX(seq), -1) + 1, ?3, 0 FROM stage_entry_drops WHERE entry_id = ?1 AND monster_key = ?2";
constexpr std::string_view FindOpenStageEntryOfStage =
    "SELECT entry_id FROM stage_entries WHERE user_id = ?1 AND chapter = ?2 AND stage = ?3 AND open = 1 "
    "ORDER BY entry_id DESC LIMIT 1";
constexpr std::string_view FindOpenStageEntry =
    "SELECT entry_id FROM stage_entries WHERE user_id = ?1 AND open = 1 ORDER BY entry_id DESC LIMIT 1";
constexpr std::string_view OpenStageChapter =
    "SELECT chapter FROM stage_entries WHERE user_id = ?1 AND open = 1 ORDER BY entry_id DESC LIMIT 1";
constexpr std::string_view ClaimStageEntryDrops =
    "SELECT item FROM stage_entry_drops WHERE entry_id = ?1 AND monster_key = ?2 AND claimed = 0 ORDER BY "
    "seq";
constexpr std::string_view ClaimStageEntryDropsClaim =
    "UPDATE stage_entry_drops SET claimed = 1 WHERE entry_id = ?1 AND monster_key = ?2";
constexpr std::string_view CloseStageEntry = "UPDATE stage_entries SET open = 0 WHERE entry_id = ?1";
constexpr std::string_view StageEntryOpenedTicks =
    "SELECT opened_ticks FROM stage_entries WHERE entry_id = ?1";
constexpr std::string_view Setting = "SELECT value FROM settings WHERE key = ?1";
constexpr std::string_view SetSetting = "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)";

// Filled by hand: a new statement needs a line here too. One left out still works, but is prepared
// on its first use instead of by PrepareAll. The order does not matter.
constexpr std::string_view All[] = {
    FindAccount,
    FindAccountByInstall,
    FindAccountBySocial,
    CreateAccount,
    LinkSocial,
    AddSignedInInstall,
    IsSignedInInstall,
    SocialLinks,
    AccountCount,
    SetAccountServer,
    FindApplied,
    StoreApplied,
    PruneAppliedOld,
    PruneAppliedFirst,
    PruneAppliedSurplus,
    AppliedCount,
    PlayerData,
    SetPlayerData,
    OtherAccountHoldsPlayerData,
    PlayerDataWithPrefix,
    PlayerRecords,
    SetPlayerRecord,
    DeletePlayerRecord,
    AddMail,
    AddMailName,
    Mails,
    DeleteMail,
    OpenStageEntryClose,
    OpenStageEntry,
    AddStageEntryDrop,
    FindOpenStageEntryOfStage,
    FindOpenStageEntry,
    OpenStageChapter,
    ClaimStageEntryDrops,
    ClaimStageEntryDropsClaim,
    CloseStageEntry,
    StageEntryOpenedTicks,
    Setting,
    SetSetting,
};

}  // namespace sql

// Leaves db_ either open or null. On failure nothing is left for the caller to close.
void AccountStore::Open(const std::string& path, int flags) {
  // SQLite counts every allocation of every connection under one process-wide mutex unless
  // told not to: reads on their own connections would queue on it. The counts are never read.
  // Only possible before SQLite starts; if it already has, the setting is simply refused.
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and the handle holds the error
    // text. The message is copied before the close that frees it; a null handle means the handle
    // itself could not be allocated.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open the database " + path + ": " + message);
  }
  // A statement that meets another connection's lock retries for up to 2000 milliseconds before it
  // fails as busy.
  sqlite3_busy_timeout(db_, 2000);
}

AccountStore::AccountStore(const std::string& path, Access access) : prepared_(std::make_unique<Prepared>()) {
  const bool inMemory = path.empty() || path == ":memory:";
  // An empty or in-memory path gives each connection a private database, so a reader would see an
  // empty one instead of the writer's.
  if (access == Access::Reads && inMemory) throw StoreError("a store in memory has no second connection");
  if (access == Access::Reads) {
    // The file the writing connection made, as it is: a reader creates and changes nothing.
    Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    try {
      Execute("PRAGMA foreign_keys = ON");
      Execute("PRAGMA query_only = ON");
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the statements and
      // the handle are released here.
      prepared_->FinalizeAll();
      sqlite3_close(db_);
      db_ = nullptr;
      throw;
    }
    return;
  }
  if (!inMemory) {
    // Made (or kept) owner-only before SQLite opens it; its journal files take the same mode.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The mode given to open applies only to a file it creates, so fchmod also narrows the
    // permissions of a file that was already there.
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
      // The reason is taken before close, which may overwrite errno.
      const std::string reason = std::strerror(errno);
      if (fd >= 0) ::close(fd);
      throw StoreError("cannot open the database " + path + ": " + reason);
    }
    ::close(fd);
  }
  Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  try {
    // This and the journal mode must be set outside a transaction: inside one SQLite ignores the
    // foreign_keys setting and cannot switch to WAL. Foreign keys are set per connection, so the
    // reading connection sets them as well.
    Execute("PRAGMA foreign_keys = ON");
    if (!inMemory) {
      // Every acknowledged change is synced before its answer leaves; reads sync nothing.
      Execute("PRAGMA journal_mode = WAL");
      Execute("PRAGMA synchronous = FULL");
    }
    // The tables a new file needs go in as one transaction: one sync for the whole schema
    // instead of one per table, and a crash while it is made leaves the file without any of it,
    // so the next start makes it again.
    Execute("BEGIN");
    // AUTOINCREMENT never hands out an id again, even after its row is deleted. UNIQUE allows one
    // account per install and also provides the index for finding an account by install.
    Execute(
        "CREATE TABLE IF NOT EXISTS accounts ("
        " user_id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " instant_id TEXT NOT NULL UNIQUE,"
        " real_device_id TEXT NOT NULL,"
        " server_id INTEGER NOT NULL,"
        " created_ticks INTEGER NOT NULL)");
    Execute(
        "CREATE TABLE IF NOT EXISTS social_links ("
        " social_type TEXT NOT NULL,"
        " social_id TEXT NOT NULL,"
        " user_id INTEGER NOT NULL REFERENCES accounts(user_id),"
        " PRIMARY KEY (social_type, social_id))");
    // Installs that proved a social sign-in of an account they were not made for: a reconnect
    // from one of them carries on as that account without the proof again.
    Execute(
        "CREATE TABLE IF NOT EXISTS signed_in_installs ("
        " user_id INTEGER NOT NULL REFERENCES accounts(user_id),"
        " instant_id TEXT NOT NULL,"
        " PRIMARY KEY (user_id, instant_id))");
    // The guid is the primary key, so a request's answer can be stored once and a second insert
    // fails. json and error may be NULL, which keeps an absent text apart from an empty one.
    // user_id has no foreign key here, so an answer may carry an id that has no account.
    Execute(
        "CREATE TABLE IF NOT EXISTS applied_requests ("
        " guid TEXT PRIMARY KEY,"
        " instant_id TEXT NOT NULL,"
        " user_id INTEGER NOT NULL,"
        " protocol INTEGER NOT NULL,"
        " r_code INTEGER NOT NULL,"
        " json TEXT,"
        " error TEXT,"
        " login_user_id INTEGER NOT NULL,"
        " applied_ticks INTEGER NOT NULL)");
    Execute("CREATE INDEX IF NOT EXISTS applied_requests_by_age ON applied_requests (applied_ticks)");
    // SQLite ends each entry of this index with the rowid, so walking it backwards gives the order
    // PruneAppliedFirst asks for without a sort.
    Execute(
        "CREATE INDEX IF NOT EXISTS applied_requests_by_owner"
        " ON applied_requests (user_id, instant_id, applied_ticks)");
    Execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    Execute(
        "CREATE TABLE IF NOT EXISTS player_data ("
        " user_id INTEGER NOT NULL REFERENCES accounts(user_id),"
        " key TEXT NOT NULL,"
        " value TEXT NOT NULL,"
        " PRIMARY KEY (user_id, key))");
    Execute(
        "CREATE TABLE IF NOT EXISTS player_records ("
        " user_id INTEGER NOT NULL REFERENCES accounts(user_id),"
        " kind INTEGER NOT NULL,"
        " tab INTEGER NOT NULL,"
        " slot INTEGER NOT NULL,"
        " data TEXT NOT NULL,"
        " PRIMARY KEY (user_id, kind, tab, slot))");
    // A stage entry: opened as the player enters a stage, with the drops rolled for each
    // monster key then; the stage's result report claims them and closes it.
    Execute(
        "CREATE TABLE IF NOT EXISTS stage_entries ("
        " entry_id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(user_id),"
        " chapter INTEGER NOT NULL,"
        " stage INTEGER NOT NULL,"
        " open INTEGER NOT NULL,"
        " opened_ticks INTEGER NOT NULL)");
    Execute(
        "CREATE TABLE IF NOT EXISTS stage_entry_drops ("
        " entry_id INTEGER NOT NULL REFERENCES stage_entries(entry_id),"
        " monster_key TEXT NOT NULL,"
        " seq INTEGER NOT NULL,"
        " item TEXT NOT NULL,"
        " claimed INTEGER NOT NULL,"
        " PRIMARY KEY (entry_id, monster_key, seq))");
    // Mails kept for a player. A table of its own, made when missing, so a database written before
    // mails existed opens as it was and gains an empty one.
    Execute(
        "CREATE TABLE IF NOT EXISTS mails ("
        " mail_id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(user_id),"
        " unique_id TEXT NOT NULL UNIQUE,"
        " group_key TEXT NOT NULL,"
        " items BLOB NOT NULL,"
        " title TEXT NOT NULL,"
        " message TEXT NOT NULL,"
        " send_ticks INTEGER NOT NULL,"
        " sender_id INTEGER NOT NULL,"
        " sender_nickname TEXT NOT NULL)");
    // Matches the filter and the order of the Mails query, so a player's mails are read already
    // sorted.
    Execute("CREATE INDEX IF NOT EXISTS mails_by_owner ON mails (user_id, send_ticks, mail_id)");
    Execute("COMMIT");
  } catch (...) {
    // Autocommit is off only inside a transaction, so this skips the rollback when the failure
    // came before BEGIN or SQLite has already rolled back. sqlite3_exec reports errors by its
    // return value, so nothing new is thrown while the first error is being handled.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    prepared_->FinalizeAll();
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

AccountStore::~AccountStore() {
  prepared_->FinalizeAll();
  sqlite3_close(db_);
}

bool AccountStore::RefusedAsReadOnly() const { return refusedAsReadOnly_; }

void AccountStore::Execute(const char* sql) { Statement(*this, sql).Run(); }

// A text that does not prepare is dropped without an error; the first Statement that needs it
// tries again and throws the reason there.
void AccountStore::PrepareAll() {
  for (const std::string_view text : sql::All) {
    Prepared::Entry& entry = prepared_->bySql.try_emplace(std::string(text)).first->second;
    if (entry.statement) continue;
    if (sqlite3_prepare_v2(db_, text.data(), static_cast<int>(text.size()), &entry.statement, nullptr) !=
        SQLITE_OK) {
      entry.statement = nullptr;
      prepared_->bySql.erase(std::string(text));
    }
  }
}

// DEFERRED takes no lock yet: the first read or write does, so a request that only reads never
// claims the write lock. Clearing the flag makes RefusedAsReadOnly speak of this transaction
// alone.
void AccountStore::Begin() {
  refusedAsReadOnly_ = false;
  Execute("BEGIN DEFERRED");
}
void AccountStore::Commit() { Execute("COMMIT"); }
// Marks a point inside the open transaction that RollbackPart can return to without losing what
// came before. Each call is matched by one EndPart or one RollbackPart.
void AccountStore::BeginPart() { Execute("SAVEPOINT request_part"); }
void AccountStore::EndPart() { Execute("RELEASE request_part"); }
void AccountStore::RollbackPart() {
  // On some errors, such as a full disk, SQLite rolls back the whole transaction itself. The
  // savepoint is then gone and there is nothing to undo.
  if (sqlite3_get_autocommit(db_)) return;
  sqlite3_exec(db_, "ROLLBACK TO request_part", nullptr, nullptr, nullptr);
  // ROLLBACK TO undoes the changes but leaves the savepoint in place, so it is released as well;
  // otherwise each failed part would leave one more on the stack.
  sqlite3_exec(db_, "RELEASE request_part", nullptr, nullptr, nullptr);
}

// Does nothing when no transaction is open, so it can be called after any failure, even one that
// has already ended the transaction.
void AccountStore::Rollback() {
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<Account> AccountStore::FindAccount(int32_t userId) {
  Statement s(*this, sql::FindAccount);
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

std::optional<Account> AccountStore::FindAccountByInstall(const std::string& instantId) {
  Statement s(*this, sql::FindAccountByInstall);
  s.Bind(1, instantId);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

std::optional<Account> AccountStore::FindAccountBySocial(const std::string& socialType,
                                                         const std::string& socialId) {
  Statement s(*this, sql::FindAccountBySocial);
  s.Bind(1, socialType).Bind(2, socialId);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

// An install that already has an account breaks the UNIQUE rule and throws, so callers look it up
// first.
Account AccountStore::CreateAccount(const std::string& instantId, const std::string& realDeviceId,
                                    int32_t serverId, int64_t createdTicks) {
  Statement s(*this, sql::CreateAccount);
  s.Bind(1, instantId).Bind(2, realDeviceId).Bind(3, serverId).Bind(4, createdTicks).Run();
  Account account;
  // user_id is the table's INTEGER PRIMARY KEY and therefore its rowid, so the last inserted rowid
  // is the new account's id.
  account.userId = static_cast<int32_t>(sqlite3_last_insert_rowid(db_));
  account.instantId = instantId;
  account.realDeviceId = realDeviceId;
  account.serverId = serverId;
  account.createdTicks = createdTicks;
  return account;
}

void AccountStore::LinkSocial(int32_t userId, const std::string& socialType, const std::string& socialId) {
  Statement s(*this, sql::LinkSocial);
  s.Bind(1, socialType).Bind(2, socialId).Bind(3, userId).Run();
}

void AccountStore::AddSignedInInstall(int32_t userId, const std::string& instantId) {
  Statement s(*this, sql::AddSignedInInstall);
  s.Bind(1, userId).Bind(2, instantId).Run();
}

bool AccountStore::IsSignedInInstall(int32_t userId, const std::string& instantId) {
  Statement s(*this, sql::IsSignedInInstall);
  s.Bind(1, userId).Bind(2, instantId);
  return s.Step();
}

std::map<std::string, std::string> AccountStore::SocialLinks(int32_t userId) {
  Statement s(*this, sql::SocialLinks);
  s.Bind(1, userId);
  std::map<std::string, std::string> links;
  while (s.Step()) links[s.TextOrEmpty(0)] = s.TextOrEmpty(1);
  return links;
}

int64_t AccountStore::AccountCount() {
  Statement s(*this, sql::AccountCount);
  return s.Step() ? s.Int(0) : 0;
}

void AccountStore::SetAccountServer(int32_t userId, int32_t serverId) {
  Statement s(*this, sql::SetAccountServer);
  s.Bind(1, userId).Bind(2, serverId).Run();
}

// Counts the rows changed since the connection was opened, so only the difference between two
// readings is useful: equal readings mean nothing was inserted, updated or deleted between them.
int64_t AccountStore::TotalChanges() const { return sqlite3_total_changes64(db_); }

std::optional<AppliedRequest> AccountStore::FindApplied(const std::string& guid) {
  Statement s(*this, sql::FindApplied);
  s.Bind(1, guid);
  if (!s.Step()) return std::nullopt;
  AppliedRequest applied;
  applied.instantId = s.TextOrEmpty(0);
  applied.userId = static_cast<int32_t>(s.Int(1));
  applied.protocol = static_cast<int32_t>(s.Int(2));
  applied.rCode = static_cast<int32_t>(s.Int(3));
  // Read with Text rather than TextOrEmpty, so a stored NULL comes back as no value and a repeated
  // answer matches the first.
  applied.json = s.Text(4);
  applied.error = s.Text(5);
  applied.loginUserId = static_cast<int32_t>(s.Int(6));
  return applied;
}

void AccountStore::StoreApplied(const std::string& guid, const AppliedRequest& applied, int64_t ticks) {
  Statement s(*this, sql::StoreApplied);
  s.Bind(1, guid)
      .Bind(2, applied.instantId)
      .Bind(3, applied.userId)
      .Bind(4, applied.protocol)
      .Bind(5, applied.rCode)
      .Bind(6, applied.json)
      .Bind(7, applied.error)
      .Bind(8, applied.loginUserId)
      .Bind(9, ticks)
      .Run();
}

// Trims by age for all accounts, then by number for this owner alone. With a keep of 3 and answers
// at ticks 10, 20, 30, 40 and 50, the lookup skips 50, 40 and 30 and finds 20, and the delete
// removes 20 and 10.
void AccountStore::PruneApplied(int32_t userId, const std::string& instantId, int64_t olderThan,
                                int64_t keep) {
  Statement old(*this, sql::PruneAppliedOld);
  old.Bind(1, olderThan).Run();
  // The newest answer beyond the keep, found along the owner's index: the usual account, below
  // its keep, finds none and deletes nothing; one at its keep deletes that answer and any older.
  int64_t ticks = 0, row = 0;
  {
    // The block ends the lookup's statement before the delete runs on the same table.
    Statement first(*this, sql::PruneAppliedFirst);
    first.Bind(1, userId).Bind(2, instantId).Bind(3, keep);
    if (!first.Step()) return;
    ticks = first.Int(0);
    row = first.Int(1);
  }
  Statement surplus(*this, sql::PruneAppliedSurplus);
  surplus.Bind(1, userId).Bind(2, instantId).Bind(3, ticks).Bind(4, row).Run();
}

int64_t AccountStore::AppliedCount() {
  Statement s(*this, sql::AppliedCount);
  return s.Step() ? s.Int(0) : 0;
}

// No value means the key was never stored; a stored empty text comes back as an empty string.
std::optional<std::string> AccountStore::PlayerData(int32_t userId, const std::string& key) {
  Statement s(*this, sql::PlayerData);
  s.Bind(1, userId).Bind(2, key);
  if (!s.Step()) return std::nullopt;
  return s.Text(0);
}

void AccountStore::SetPlayerData(int32_t userId, const std::string& key, const std::string& value) {
  Statement s(*this, sql::SetPlayerData);
  s.Bind(1, userId).Bind(2, key).Bind(3, value).Run();
}

bool AccountStore::OtherAccountHoldsPlayerData(int32_t userId, const std::string& key,
                                               const std::string& value) {
  Statement s(*this, sql::OtherAccountHoldsPlayerData);
  s.Bind(1, userId).Bind(2, key).Bind(3, value);
  return s.Step();
}

// Compares the first characters of each key with the prefix, so "Camp_" matches "Camp_0" but not
// "CampX0", which LIKE would accept because its underscore stands for any character. An empty
// prefix matches all of the account's keys.
std::map<std::string, std::string> AccountStore::PlayerDataWithPrefix(int32_t userId,
                                                                      const std::string& prefix) {
  // substr rather than LIKE: the prefix's own characters never act as patterns.
  Statement s(*this, sql::PlayerDataWithPrefix);
  s.Bind(1, userId).Bind(2, prefix);
  std::map<std::string, std::string> values;
  while (s.Step()) values[s.TextOrEmpty(0)] = s.TextOrEmpty(1);
  return values;
}

std::vector<AccountStore::PlayerRecord> AccountStore::PlayerRecords(int32_t userId, int32_t kind) {
  Statement s(*this, sql::PlayerRecords);
  s.Bind(1, userId).Bind(2, kind);
  std::vector<PlayerRecord> records;
  while (s.Step())
    records.push_back(
        PlayerRecord{static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)), s.TextOrEmpty(2)});
  return records;
}

void AccountStore::SetPlayerRecord(int32_t userId, int32_t kind, const PlayerRecord& record) {
  Statement s(*this, sql::SetPlayerRecord);
  s.Bind(1, userId).Bind(2, kind).Bind(3, record.tab).Bind(4, record.slot).Bind(5, record.data).Run();
}

void AccountStore::DeletePlayerRecord(int32_t userId, int32_t kind, int32_t tab, int32_t slot) {
  Statement s(*this, sql::DeletePlayerRecord);
  s.Bind(1, userId).Bind(2, kind).Bind(3, tab).Bind(4, slot).Run();
}

// Returns the name the mail is stored under. Names are unique across all players, so a given name
// that is already taken throws. For an unnamed mail the insert and the rename belong in one
// transaction, because a row left under the placeholder would make the next unnamed insert fail.
std::string AccountStore::AddMail(int32_t userId, Mail mail) {
  const bool named = !mail.uniqueId.empty();
  Statement s(*this, sql::AddMail);
  // An unnamed mail is stored under a name no client sends, then named after its row.
  const std::string placeholder = "#new";
  s.Bind(1, userId)
      .Bind(2, named ? mail.uniqueId : placeholder)
      .Bind(3, mail.groupKey)
      .Bind(4, mail.items)
      .Bind(5, mail.title)
      .Bind(6, mail.message)
      .Bind(7, mail.sendTicks)
      .Bind(8, mail.senderId)
      .Bind(9, mail.senderNickName)
      .Run();
  if (named) return mail.uniqueId;
  const int64_t id = sqlite3_last_insert_rowid(db_);
  // Row 7 becomes "Mail_7". mail_id is AUTOINCREMENT, so a deleted mail's generated name is not
  // handed out again.
  mail.uniqueId = "Mail_" + std::to_string(id);
  Statement name(*this, sql::AddMailName);
  name.Bind(1, mail.uniqueId).Bind(2, id).Run();
  return mail.uniqueId;
}

std::vector<AccountStore::Mail> AccountStore::Mails(int32_t userId) {
  Statement s(*this, sql::Mails);
  s.Bind(1, userId);
  std::vector<Mail> mails;
  while (s.Step()) {
    Mail mail;
    mail.uniqueId = s.TextOrEmpty(0);
    mail.groupKey = s.TextOrEmpty(1);
    mail.items = s.Blob(2);
    mail.title = s.TextOrEmpty(3);
    mail.message = s.TextOrEmpty(4);
    mail.sendTicks = s.Int(5);
    mail.senderId = static_cast<int32_t>(s.Int(6));
    mail.senderNickName = s.TextOrEmpty(7);
    mails.push_back(std::move(mail));
  }
  return mails;
}

// The user id is part of the condition, so a player can delete only their own mails. The result is
// false for an unknown name and for a second delete of the same mail.
bool AccountStore::DeleteMail(int32_t userId, const std::string& uniqueId) {
  Statement s(*this, sql::DeleteMail);
  s.Bind(1, userId).Bind(2, uniqueId).Run();
  return sqlite3_changes(db_) > 0;
}

// Closes whatever entry the player still had open before adding the new one, so an account has at
// most one open entry. Drops of the abandoned entry stay in their table but can no longer be found
// through it. Both steps belong in one transaction.
int64_t AccountStore::OpenStageEntry(int32_t userId, int32_t chapter, int32_t stage, int64_t ticks) {
  Statement close(*this, sql::OpenStageEntryClose);
  close.Bind(1, userId).Run();
  Statement s(*this, sql::OpenStageEntry);
  s.Bind(1, userId).Bind(2, chapter).Bind(3, stage).Bind(4, ticks).Run();
  return sqlite3_last_insert_rowid(db_);
}

void AccountStore::AddStageEntryDrop(int64_t entryId, const std::string& monsterKey,
                                     const std::string& item) {
  Statement s(*this, sql::AddStageEntryDrop);
  s.Bind(1, entryId).Bind(2, monsterKey).Bind(3, item).Run();
}

// Matches only if the open entry is for this very stage, so a report for another stage finds
// nothing.
std::optional<int64_t> AccountStore::FindOpenStageEntry(int32_t userId, int32_t chapter, int32_t stage) {
  Statement s(*this, sql::FindOpenStageEntryOfStage);
  s.Bind(1, userId).Bind(2, chapter).Bind(3, stage);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

std::optional<int64_t> AccountStore::FindOpenStageEntry(int32_t userId) {
  Statement s(*this, sql::FindOpenStageEntry);
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

std::optional<int32_t> AccountStore::OpenStageChapter(int32_t userId) {
  Statement s(*this, sql::OpenStageChapter);
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return static_cast<int32_t>(s.Int(0));
}

// Returns the drops not yet claimed, in the order they were added, and marks them. A second call
// for the same monster key returns an empty list, so drops are paid out once. The read and the
// mark belong in one transaction, or a failure between them could leave drops handed out but
// unmarked.
std::vector<std::string> AccountStore::ClaimStageEntryDrops(int64_t entryId, const std::string& monsterKey) {
  std::vector<std::string> items;
  {
    Statement s(*this, sql::ClaimStageEntryDrops);
    s.Bind(1, entryId).Bind(2, monsterKey);
    while (s.Step()) items.push_back(s.TextOrEmpty(0));
  }
  Statement claim(*this, sql::ClaimStageEntryDropsClaim);
  claim.Bind(1, entryId).Bind(2, monsterKey).Run();
  return items;
}

// Only the flag changes: the entry and its drops stay stored, and closing an entry twice does no
// harm.
void AccountStore::CloseStageEntry(int64_t entryId) {
  Statement s(*this, sql::CloseStageEntry);
  s.Bind(1, entryId).Run();
}

// Reads by entry id whether the entry is open or closed, so the opening time can still be asked
// for after CloseStageEntry.
std::optional<int64_t> AccountStore::StageEntryOpenedTicks(int64_t entryId) {
  Statement s(*this, sql::StageEntryOpenedTicks);
  s.Bind(1, entryId);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

std::optional<std::string> AccountStore::Setting(const std::string& key) {
  Statement s(*this, sql::Setting);
  s.Bind(1, key);
  if (!s.Step()) return std::nullopt;
  return s.Text(0);
}

// Replaces any earlier value of the key. Settings belong to the database as a whole, not to an
// account.
void AccountStore::SetSetting(const std::string& key, const std::string& value) {
  Statement s(*this, sql::SetSetting);
  s.Bind(1, key).Bind(2, value).Run();
}

}  // namespace halvane::server
