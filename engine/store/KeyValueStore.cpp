#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/store/LegacySetLog.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

// The kind of value a row holds; a getter of the other kind reads the default.
constexpr int kIntType = 0;
constexpr int kTextType = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "ivalue INTEGER, svalue TEXT)";
const std::vector<std::string> kColumns = {"key", "type", "ivalue", "svalue"};

// The database's user_version once this version of the store has written it: no log of sets
// (an earlier version's) can belong to it any more.
constexpr int kSingleLogVersion = 1;

// The log may hold this many bytes after a checkpoint: a log that a long busy stretch grew to
// its cap is cut back, an ordinary one is reused as it is.
constexpr int kLogKeptBytes = 512 * 1024;

// One change of the store, as a setter hands it over: nothing is copied unless a transaction
// keeps it. (The same shape as the earlier versions' log of sets.)
using ChangeView = LegacySetLog::Change;

// A change kept while a transaction is open, until its commit writes the whole action.
struct Change {
  ChangeView::Kind kind = ChangeView::Kind::Put;
  std::string key;
  bool isText = false;
  int intValue = 0;
  std::string text;

  explicit Change(const ChangeView& c)
      : kind(c.kind), key(c.key), isText(c.isText), intValue(c.intValue), text(c.text) {}
  ChangeView View() const { return {kind, key, isText, intValue, text}; }
};

// A key's value as the store holds it, kept in memory once read or written: the rules the game
// runs every second read the same keys again and again.
struct Value {
  bool present = false;
  bool isText = false;
  int intValue = 0;
  std::string text;
};

using Values = std::map<std::string, Value, std::less<>>;

// What a rollback puts back: one key as it was in memory (or not there at all), or, for a delete
// of every key, everything memory knew.
struct Undo {
  std::string key;
  bool known = false;
  Value value;
  bool whole = false;
  Values values;
  bool everythingKnown = false;
};

struct StoreState {
  sqlite3* db = nullptr;  // the file's database, or an in-memory one while none is open
  bool fileBacked = false;
  std::string saveProblem;  // why this run is not saved; empty while it is
  fs::path damagedCopy;     // where the open moved a damaged database
  bool inTransaction = false;
  std::vector<Change> pending;  // the open transaction's changes
  std::vector<Undo> undo;       // and what its rollback puts back, in order
  // The reads and writes of `db`, prepared once each (keyed by their SQL text's address).
  std::map<const char*, sqlite3_stmt*> statements;
  Values values;  // keys read or written since the open
  // Every key is in `values` (after a delete of every key): a key not there has no value.
  bool everythingKnown = false;
  int logPages = 0;               // pages in SQLite's log since the last checkpoint
  bool checkpointFailed = false;  // said once in the log

  StoreState() = default;
  StoreState(StoreState&&) = default;
  StoreState& operator=(StoreState&&) = default;
  // At an exit without a close, too: the last connection copies the log into the file.
  ~StoreState() { CloseDb(); }
  void CloseDb();
};

// Test hooks outlive Open and Close: a test sets them before the run it crashes or faults.
struct Hooks {
  std::function<void(KeyValueStore::Point, std::string_view)> point;
  KeyValueStore::Fault fault = KeyValueStore::Fault::None;
  std::function<void(const std::string&)> saveProblemListener;
};

Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}

StoreState& State() {
  static StoreState state;
  return state;
}

void At(KeyValueStore::Point point, std::string_view key = {}) {
  if (TheHooks().point) TheHooks().point(point, key);
}

bool Faulted(KeyValueStore::Fault fault) {
  return TheHooks().fault == fault;
}

using StatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
using DatabasePtr = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

// Each connection is used by one thread only, so SQLite needs no locks of its own around it and
// no count of its memory: both are work on every write. Only possible before SQLite starts; a
// process that started it already keeps its settings.
void ConfigureLibrary() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
}

StatementPtr Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  return StatementPtr(stmt, &sqlite3_finalize);
}

// A statement of the store's database, prepared on its first use and kept: the caller's pointer
// resets it rather than finalising it. Other databases (copies being made) prepare afresh.
StatementPtr Reused(sqlite3* db, const char* sql) {
  StoreState& state = State();
  if (db != state.db) return Prepare(db, sql);
  sqlite3_stmt*& stmt = state.statements[sql];
  if (!stmt && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  if (!stmt) return StatementPtr(nullptr, &sqlite3_finalize);
  sqlite3_clear_bindings(stmt);
  return StatementPtr(stmt, &sqlite3_reset);
}

// A statement left unfinalised would keep the database open.
void StoreState::CloseDb() {
  for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
  statements.clear();
  if (db) sqlite3_close_v2(db);  // the last connection: copies the log into the file first
  db = nullptr;
}

// An empty view may have no data pointer, which SQLite would bind as NULL rather than "".
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                    SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

// Runs one statement without parameters; the first column of every row goes to rows.
int Run(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  StatementPtr stmt = Prepare(db, sql);
  if (!stmt) return sqlite3_errcode(db);
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    if (rows) rows->push_back(ColumnText(stmt.get(), 0));
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int UserVersion(sqlite3* db) {
  std::vector<std::string> rows;
  if (Run(db, "PRAGMA user_version", &rows) != SQLITE_OK || rows.size() != 1) return -1;
  return std::atoi(rows[0].c_str());
}

// Only contents that are not a store's make a file damaged. Everything else (read-only,
// unreadable, locked, busy, full, failing reads) is a condition of the machine: the file may be
// fine, so it is left where it is.
bool IsDamage(int rc) {
  return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

struct OpenFailure {
  std::string problem;
  bool damaged = false;
};

// A file that is not empty and does not begin with SQLite's header is no database. Checked by
// reading it ourselves, so that SQLite never touches (or "recovers" the -wal of) such a file.
bool HasDatabaseHeader(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return true;  // missing, or not readable: SQLite's open says which
  static constexpr std::string_view kHeader("SQLite format 3\0", 16);
  char start[16] = {};
  in.read(start, sizeof start);
  return in.gcount() == 0 || std::string_view(start, static_cast<size_t>(in.gcount())) == kHeader;
}

// Checks an open database is a store: intact, with our table (or no table at all).
bool CheckStore(sqlite3* db, const std::function<void(int, std::string)>& fail) {
  std::vector<std::string> check;
  int rc;
  if ((rc = Run(db, "PRAGMA quick_check", &check)) != SQLITE_OK) {
    fail(rc, sqlite3_errmsg(db));
    return false;
  }
  if (check.size() != 1 || check[0] != "ok") {
    fail(SQLITE_CORRUPT,
         "it fails the integrity check: " + (check.empty() ? std::string() : check[0]));
    return false;
  }
  std::vector<std::string> columns;
  if ((rc = Run(db, "SELECT name FROM pragma_table_info('kv') ORDER BY cid", &columns)) !=
      SQLITE_OK) {
    fail(rc, sqlite3_errmsg(db));
    return false;
  }
  if (columns.empty()) {
    std::vector<std::string> others;
    rc = Run(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
             &others);
    if (rc != SQLITE_OK) {
      fail(rc, sqlite3_errmsg(db));
      return false;
    }
    if (!others.empty()) {
      fail(SQLITE_CORRUPT, "it is another database, not a store");
      return false;
    }
  } else if (columns != kColumns) {
    fail(SQLITE_CORRUPT, "its kv table has other columns than a store's");
    return false;
  }
  return true;
}

// The log is SQLite's own (WAL) with normal syncing: a commit is in the log when it returns, so
// a kill of the game loses nothing, and a power cut may lose the last commits, never part of
// one; no commit waits for the disk. The lock is exclusive: held from the first read to the
// close, so a second running copy of the game finds the file locked, and the log's index lives
// in the game's memory, not in a shared mapping (which the browser edition does not have).
// SQLite's own checkpoints are off: the store's hook counts the log's pages instead, and the
// window loop checkpoints in its quiet turns (see KeyValueStore::WantsCheckpoint). A new file gets
// small pages: a commit then writes a quarter of the bytes to the log (a lone set costs the frame
// about a tenth less); a file that has pages keeps them.
int UseOneLog(sqlite3* db) {
  int rc;
  if ((rc = Run(db, "PRAGMA page_size=1024")) != SQLITE_OK ||
      (rc = Run(db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK ||
      (rc = Run(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK ||
      (rc = Run(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK ||
      (rc = Run(db, "PRAGMA wal_autocheckpoint=0")) != SQLITE_OK ||
      (rc = Run(db, ("PRAGMA journal_size_limit=" + std::to_string(kLogKeptBytes)).c_str())) !=
          SQLITE_OK) {
    return rc;
  }
  return SQLITE_OK;
}

// Opens the file as a store for reading and writing and checks it is one. Nothing is written
// before the checks pass, so a file that fails them is moved aside unchanged.
sqlite3* OpenChecked(const fs::path& file, OpenFailure& failure) {
  auto fail = [&](int code, std::string problem) {
    failure.problem = std::move(problem);
    failure.damaged = IsDamage(code);
  };
  if (Faulted(KeyValueStore::Fault::Unreadable)) {
    fail(SQLITE_CANTOPEN, "it cannot be read: permission denied");
    return nullptr;
  }
  if (!HasDatabaseHeader(file)) {
    fail(SQLITE_NOTADB, "it is not a database");
    return nullptr;
  }
  // Checked before SQLite opens the file for writing: closing that connection again would copy a
  // killed run's log into the file.
  if (Faulted(KeyValueStore::Fault::ReadOnly)) {
    fail(SQLITE_READONLY, "it is read-only");
    return nullptr;
  }
  if (Faulted(KeyValueStore::Fault::DiskFull)) {
    fail(SQLITE_FULL, sqlite3_errstr(SQLITE_FULL));
    return nullptr;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DatabasePtr db(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    fail(rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), 1000);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    fail(SQLITE_READONLY, "it is read-only");
    return nullptr;
  }
  if ((rc = Run(db.get(), "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) {
    fail(rc, sqlite3_errmsg(db.get()));
    return nullptr;
  }
  if (!CheckStore(db.get(), fail)) return nullptr;
  if ((rc = UseOneLog(db.get())) != SQLITE_OK) {
    fail(rc, sqlite3_errmsg(db.get()));
    return nullptr;
  }
  return db.release();
}

sqlite3* NewMemoryStore() {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      Run(raw, kCreateTable) != SQLITE_OK) {
    sqlite3_close_v2(raw);
    return nullptr;
  }
  return raw;
}

// A memory store holding everything `source` has committed; none when it cannot be read.
sqlite3* CopyIntoMemory(sqlite3* source) {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(raw);
    return nullptr;
  }
  DatabasePtr memory(raw, &sqlite3_close_v2);
  sqlite3_backup* backup = sqlite3_backup_init(memory.get(), "main", source, "main");
  if (!backup) return nullptr;
  int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE || Run(memory.get(), kCreateTable) != SQLITE_OK) return nullptr;
  return memory.release();
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(fs::path path, std::string_view suffix) {
  path += std::string(suffix);
  return path;
}

bool ReadWhole(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

bool WriteWhole(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A folder of our own under the system's temporary folder, removed with the object.
class PrivateFolder {
 public:
  PrivateFolder() {
    static int made = 0;
    std::error_code ec;
    path_ = fs::temp_directory_path(ec) /
            ("tankmerge-records-" + std::to_string(getpid()) + "-" + std::to_string(++made));
    fs::remove_all(path_, ec);
    if (!fs::create_directories(path_, ec)) path_.clear();
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// What a file that must not be written holds, with the commits in its log: the two are copied to
// a private folder (the database read again after its log, so that a checkpoint of the copy of
// the game holding them cannot pair an old database with a newer log), opened there and copied
// into memory. Neither file is touched. None when they cannot be read or are no store.
sqlite3* ReadPrivateCopy(const fs::path& file, std::string& problem) {
  if (Faulted(KeyValueStore::Fault::Unreadable)) {
    problem = "it cannot be read: permission denied";
    return nullptr;
  }
  if (!HasDatabaseHeader(file)) {
    problem = "it is not a database";
    return nullptr;
  }
  const fs::path wal = WithSuffix(file, "-wal");
  std::string bytes, log, again;
  bool steady = false;
  for (int attempt = 0; attempt < 5 && !steady; ++attempt) {
    if (!ReadWhole(file, bytes)) {
      problem = "it cannot be read";
      return nullptr;
    }
    log.clear();
    if (Exists(wal) && !ReadWhole(wal, log)) {
      problem = "its log cannot be read";
      return nullptr;
    }
    steady = ReadWhole(file, again) && again == bytes;
  }
  if (!steady) {
    problem = "it kept changing while it was read";
    return nullptr;
  }
  PrivateFolder copy;
  const fs::path copied = copy.Path() / "records.db";
  if (copy.Path().empty() || !WriteWhole(copied, bytes) ||
      (!log.empty() && !WriteWhole(WithSuffix(copied, "-wal"), log))) {
    problem = "no room for a private copy of it";
    return nullptr;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(copied.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  DatabasePtr db(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    problem = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return nullptr;
  }
  Run(db.get(), "PRAGMA locking_mode=EXCLUSIVE");
  if (!CheckStore(db.get(), [&](int, std::string p) { problem = std::move(p); })) return nullptr;
  sqlite3* memory = CopyIntoMemory(db.get());
  if (!memory) problem = sqlite3_errmsg(db.get());
  return memory;
}

// Renames the file and its -wal/-shm/-journal/-sets companions to
// "<file>.corrupt-<yyyyMMdd-HHmmss>", never over an earlier one. A stale -wal or -journal left
// beside a fresh database would be replayed into it, so failing to move one counts as failing to
// move the database.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error,
               bool withCompanions = true) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
  aside = base;
  constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal", LegacySetLog::kSuffix};
  auto taken = [&](const fs::path& name) {
    if (Exists(name)) return true;
    for (std::string_view companion : kCompanions) {
      if (Exists(WithSuffix(name, companion))) return true;
    }
    return false;
  };
  for (int n = 2; taken(aside); ++n) {
    aside = WithSuffix(base, "-" + std::to_string(n));
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  if (!withCompanions) return true;
  for (std::string_view companion : kCompanions) {
    if (!Exists(WithSuffix(file, companion))) continue;
    fs::rename(WithSuffix(file, companion), WithSuffix(aside, companion), ec);
    if (ec) {
      error = "cannot move " + WithSuffix(file, companion).string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// The database behind the accessors: the open file, or a memory one made on first use.
sqlite3* Db() {
  ConfigureLibrary();
  StoreState& state = State();
  if (!state.db) state.db = NewMemoryStore();
  return state.db;
}

bool InTransaction(sqlite3* db) {
  return db && !sqlite3_get_autocommit(db);
}

// Runs a statement of the store's database without parameters, prepared once.
int Exec(sqlite3* db, const char* sql) {
  StatementPtr stmt = Reused(db, sql);
  if (!stmt) return sqlite3_errcode(db);
  const int rc = sqlite3_step(stmt.get());
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// Makes one change; SQLITE_DONE when it is made, else the code, with the reason in `error`.
int Make(sqlite3* db, const ChangeView& change, std::string& error) {
  if (db == State().db && State().fileBacked && Faulted(KeyValueStore::Fault::DiskFull)) {
    error = sqlite3_errstr(SQLITE_FULL);
    return SQLITE_FULL;
  }
  // A key set again is changed in place: its row's page is the only one the commit writes (a
  // replace would delete and insert the row, rewriting the key index's page as well).
  const char* sql =
      "INSERT INTO kv(key, type, ivalue, svalue) VALUES(?1, ?2, ?3, ?4) ON CONFLICT(key) DO "
      "UPDATE SET type = excluded.type, ivalue = excluded.ivalue, svalue = excluded.svalue";
  if (change.kind == ChangeView::Kind::Delete) sql = "DELETE FROM kv WHERE key = ?1";
  if (change.kind == ChangeView::Kind::DeleteAll) sql = "DELETE FROM kv";
  StatementPtr stmt = Reused(db, sql);
  int rc = sqlite3_errcode(db);
  if (stmt) {
    if (change.kind != ChangeView::Kind::DeleteAll) BindText(stmt.get(), 1, change.key);
    if (change.kind == ChangeView::Kind::Put) {
      sqlite3_bind_int(stmt.get(), 2, change.isText ? kTextType : kIntType);
      if (change.isText) {
        BindText(stmt.get(), 4, change.text);
      } else {
        sqlite3_bind_int(stmt.get(), 3, change.intValue);
      }
    }
    rc = sqlite3_step(stmt.get());
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
  return rc;
}

// Runs `work` (which makes changes, SQLITE_DONE when all were made) in one transaction of `db`.
// SQLITE_DONE when it committed; otherwise none of the changes is in it.
template <class Work>
int InOneTransaction(sqlite3* db, Work&& work, std::string& error) {
  if (Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return sqlite3_errcode(db);
  }
  int rc = work();
  if (rc == SQLITE_DONE && Exec(db, "COMMIT") != SQLITE_OK) {
    rc = sqlite3_errcode(db);
    error = sqlite3_errmsg(db);
  }
  if (rc != SQLITE_DONE && InTransaction(db)) Exec(db, "ROLLBACK");
  return rc;
}

// Writes one action: one change commits as its statement is made, more in one transaction.
int Write(sqlite3* db, std::span<const ChangeView> batch, std::string& error) {
  if (batch.size() == 1) return Make(db, batch[0], error);
  return InOneTransaction(
      db,
      [&] {
        int rc = SQLITE_DONE;
        for (const ChangeView& change : batch) {
          if (rc == SQLITE_DONE) rc = Make(db, change, error);
        }
        return rc;
      },
      error);
}

// SQLite calls this after each commit to the log with the pages the log holds. Setting it turns
// SQLite's own checkpoints off.
int CountLogPages(void*, sqlite3*, const char*, int pages) {
  State().logPages = pages;
  return SQLITE_OK;
}

// A passive checkpoint of the open file: copies the log's committed pages into the database.
void Checkpoint() {
  StoreState& state = State();
  if (!state.fileBacked || state.logPages == 0 || InTransaction(state.db)) return;
  int logged = 0, copied = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(state.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
  if (rc == SQLITE_OK && copied == logged) {
    state.logPages = 0;
    return;
  }
  // The log still holds every commit: nothing is lost, the file only lags behind it.
  if (!state.checkpointFailed) {
    Log::Warning(std::string("store: could not copy the log into the database (") +
                 sqlite3_errmsg(state.db) + "); the log keeps the commits");
  }
  state.checkpointFailed = true;
}

std::string Describe(std::span<const ChangeView> batch) {
  if (batch.size() != 1) return "a transaction of " + std::to_string(batch.size()) + " changes";
  switch (batch[0].kind) {
    case ChangeView::Kind::Put:
      return "key " + Log::Quote(batch[0].key);
    case ChangeView::Kind::Delete:
      return "the deletion of key " + Log::Quote(batch[0].key);
    case ChangeView::Kind::DeleteAll:
      break;
  }
  return "the deletion of every key";
}

// The file refused a write: the run goes on from a memory copy of what the file holds (every
// action before the refused one), and the file is left alone from now on.
void StopSaving(const std::string& reason) {
  StoreState& state = State();
  sqlite3* file = state.db;
  if (InTransaction(file)) Run(file, "ROLLBACK");
  sqlite3* memory = CopyIntoMemory(file);
  state.CloseDb();
  state.db = memory;
  state.fileBacked = false;
  state.saveProblem = reason;
  state.logPages = 0;
  if (!memory) {
    // The run starts again from an empty store.
    state.values.clear();
    state.everythingKnown = false;
  }
  Log::Warning("store: " + reason + "; the file is left as it is and nothing more is saved in " +
               "this run: values are kept in memory" +
               (memory ? "" : " (what the file held could not be read)"));
  if (TheHooks().saveProblemListener) TheHooks().saveProblemListener(reason);
}

// Makes one action the store's: committed to the file (or to memory when none is open). A write
// the file refuses stops saving, and the action is made in memory instead. False when nothing
// took it.
bool Persist(std::span<const ChangeView> batch) {
  StoreState& state = State();
  sqlite3* db = Db();
  if (!db) return false;
  std::string error;
  int rc = Write(db, batch, error);
  if (rc != SQLITE_DONE && state.fileBacked) {
    StopSaving("could not save " + Describe(batch) + ": " + error);
    db = Db();
    rc = db ? Write(db, batch, error) : rc;
  }
  if (rc != SQLITE_DONE) {
    Log::Warning("store: could not save " + Describe(batch) + ": " + error);
    return false;
  }
  // A log that no calm moment has emptied is copied now, so it never grows without bound.
  if (state.logPages >= KeyValueStore::kLogCapPages) Checkpoint();
  return true;
}

// Remembers a change made: a set may run every second, so a key already known is updated in
// place.
void Remember(const ChangeView& change) {
  StoreState& state = State();
  auto& values = state.values;
  if (change.kind == ChangeView::Kind::DeleteAll) {
    values.clear();
    state.everythingKnown = true;
    return;
  }
  auto it = values.find(change.key);
  if (it == values.end()) it = values.emplace(std::string(change.key), Value{}).first;
  Value& value = it->second;
  value.present = change.kind == ChangeView::Kind::Put;
  value.isText = change.isText;
  value.intValue = change.intValue;
  value.text.assign(change.kind == ChangeView::Kind::Put ? change.text : std::string_view());
}

// What a rollback needs to put back a change about to be made inside a transaction.
void KeepUndo(const ChangeView& change) {
  StoreState& state = State();
  Undo& undo = state.undo.emplace_back();
  if (change.kind == ChangeView::Kind::DeleteAll) {
    undo.whole = true;
    undo.values = state.values;
    undo.everythingKnown = state.everythingKnown;
    return;
  }
  undo.key = change.key;
  if (auto it = state.values.find(change.key); it != state.values.end()) {
    undo.known = true;
    undo.value = it->second;
  }
}

void Apply(const ChangeView& change) {
  StoreState& state = State();
  if (!Db()) return;
  At(KeyValueStore::Point::Write, change.key);
  if (state.inTransaction) {
    KeepUndo(change);
    Remember(change);
    state.pending.emplace_back(change);
    return;
  }
  if (!Persist({&change, 1})) return;
  Remember(change);
  if (state.fileBacked) At(KeyValueStore::Point::Committed, change.key);
}

// The key's value: from memory when it was read or written before, else from the database (a
// read that fails is not remembered, so the next one tries again).
const Value& Read(std::string_view key) {
  static const Value kNone;
  StoreState& state = State();
  auto& values = state.values;
  if (auto it = values.find(key); it != values.end()) return it->second;
  if (state.everythingKnown) return kNone;
  sqlite3* db = Db();
  if (!db) return kNone;
  Value value;
  StatementPtr stmt = Reused(db, "SELECT type, ivalue, svalue FROM kv WHERE key = ?1");
  if (!stmt) return kNone;
  BindText(stmt.get(), 1, key);
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    value.present = true;
    value.isText = sqlite3_column_int(stmt.get(), 0) == kTextType;
    value.intValue = sqlite3_column_int(stmt.get(), 1);
    value.text = ColumnText(stmt.get(), 2);
  } else if (rc != SQLITE_DONE) {
    Log::Warning("store: could not read key " + Log::Quote(key) + ": " + sqlite3_errmsg(db));
    return kNone;
  }
  return values.emplace(std::string(key), std::move(value)).first->second;
}

// A log of sets that an earlier version left beside the database belongs to it only when that
// version's run was killed with sets in it: the database is no new one, this version has never
// written it (a killed run of this version leaves no such log), and the killed run's SQLite log
// is still there (that version's close emptied its log of sets and removed SQLite's). Any
// other one was copied or left there and would overwrite the records with someone else's.
bool LegacyLogBelongs(bool databaseIsNew, bool hadSqliteLog, int userVersion) {
  return !databaseIsNew && hadSqliteLog && userVersion == 0;
}

// Gives `db` (inside its open transaction) the batches of the earlier version's log.
int TakeLegacyLog(sqlite3* db, const fs::path& file, LegacySetLog::ReadResult& result,
                  std::string& error) {
  int rc = SQLITE_DONE;
  result = LegacySetLog::Read(
      file,
      [&](std::span<const ChangeView> batch) {
        for (const ChangeView& change : batch) {
          if (rc == SQLITE_DONE) rc = Make(db, change, error);
        }
      },
      error);
  return rc;
}

// A log of sets that is not the database's, or is no log, is moved aside with its bytes.
void MoveLegacyLogAside(const fs::path& file, const std::string& why) {
  fs::path aside;
  std::string error;
  if (MoveAside(file, aside, error, false)) {
    Log::Warning("store: " + file.string() + " " + why + "; moved it aside to " + aside.string() +
                 " without reading it into the store");
  } else {
    Log::Warning("store: " + file.string() + " " + why + "; could not move it aside (" + error +
                 "), it is left as it is and not read");
  }
}

// The writable open's first transaction: the table, the sets an earlier version's killed run
// left in its log (once; the log is removed after the commit), and the mark that no such log
// belongs to this database from now on. False when the file refused it.
bool PrepareFile(const fs::path& dbFile, bool databaseIsNew, bool hadSqliteLog) {
  StoreState& state = State();
  const fs::path legacy = WithSuffix(dbFile, LegacySetLog::kSuffix);
  const int version = UserVersion(state.db);
  const bool hasLegacy = Exists(legacy);
  const bool give = hasLegacy && LegacyLogBelongs(databaseIsNew, hadSqliteLog, version);
  if (hasLegacy && !give) {
    MoveLegacyLogAside(legacy, "is a log of sets that does not belong to this database");
  }
  if (version == kSingleLogVersion && !give) return true;
  LegacySetLog::ReadResult result = LegacySetLog::ReadResult::Missing;
  std::string error;
  const int rc = InOneTransaction(
      state.db,
      [&] {
        if (Run(state.db, kCreateTable) != SQLITE_OK) return sqlite3_errcode(state.db);
        int made = give ? TakeLegacyLog(state.db, legacy, result, error) : SQLITE_DONE;
        // A log that cannot be read now keeps the database unmarked, to be given at an open
        // that can read it.
        if (made == SQLITE_DONE && result != LegacySetLog::ReadResult::Unreadable &&
            Run(state.db, ("PRAGMA user_version=" + std::to_string(kSingleLogVersion)).c_str()) !=
                SQLITE_OK) {
          made = sqlite3_errcode(state.db);
        }
        return made;
      },
      error);
  if (rc != SQLITE_DONE) {
    StopSaving("could not prepare " + dbFile.string() + ": " + error);
    return false;
  }
  switch (result) {
    case LegacySetLog::ReadResult::Read: {
      std::error_code ec;
      fs::remove(legacy, ec);
      Log::Info("store: gave the database the sets in " + legacy.string() + " and removed it");
      break;
    }
    case LegacySetLog::ReadResult::NotALog:
      MoveLegacyLogAside(legacy, "is not a log of sets");
      break;
    case LegacySetLog::ReadResult::Unreadable:
      Log::Warning("store: cannot read the sets in " + legacy.string() + " (" + error +
                   "); left it for the next start");
      break;
    case LegacySetLog::ReadResult::Missing:
      break;
  }
  return true;
}
}  // namespace

bool KeyValueStore::Open(const fs::path& dbFile) {
  Close();
  ConfigureLibrary();
  std::error_code ec;
  if (dbFile.has_parent_path()) fs::create_directories(dbFile.parent_path(), ec);

  StoreState& state = State();
  bool databaseIsNew = !Exists(dbFile);
  const bool hadSqliteLog = Exists(WithSuffix(dbFile, "-wal"));
  OpenFailure failure;
  sqlite3* db = OpenChecked(dbFile, failure);
  if (!db && failure.damaged && Exists(dbFile)) {
    fs::path aside;
    std::string moveError;
    if (MoveAside(dbFile, aside, moveError)) {
      Log::Warning("store: " + dbFile.string() + " is damaged (" + failure.problem +
                   "); moved it aside to " + aside.string() + " and started a fresh store");
      state.damagedCopy = aside;
      db = OpenChecked(dbFile, failure);
      databaseIsNew = true;
    } else {
      failure.problem += "; could not move it aside: " + moveError;
    }
  }
  if (!db) {
    // Left where it is, untouched: the run plays from what it holds.
    std::string readProblem;
    sqlite3* copy = Exists(dbFile) ? ReadPrivateCopy(dbFile, readProblem) : nullptr;
    const fs::path legacy = WithSuffix(dbFile, LegacySetLog::kSuffix);
    if (copy && Exists(legacy) &&
        LegacyLogBelongs(databaseIsNew, hadSqliteLog, UserVersion(copy))) {
      LegacySetLog::ReadResult result;
      std::string error;
      InOneTransaction(
          copy, [&] { return TakeLegacyLog(copy, legacy, result, error); }, error);
    }
    state.db = copy;
    state.saveProblem = "cannot save to " + dbFile.string() + " (" + failure.problem + ")";
    Log::Warning("store: " + state.saveProblem + "; " +
                 (copy                  ? "playing from what it holds, "
                  : readProblem.empty() ? std::string()
                                        : "cannot read it either (" + readProblem + "), ") +
                 "keeping values in memory for this run, they will not be saved");
    return false;
  }
  state.db = db;
  state.fileBacked = true;
  if (!PrepareFile(dbFile, databaseIsNew, hadSqliteLog)) return false;
  sqlite3_wal_hook(db, CountLogPages, nullptr);
  return true;
}

void KeyValueStore::Close() {
  StoreState& state = State();
  Checkpoint();
  state.CloseDb();
  state = StoreState{};
}

bool KeyValueStore::IsOpen() {
  return State().fileBacked;
}

const std::string& KeyValueStore::SaveProblem() {
  return State().saveProblem;
}

void KeyValueStore::SetSaveProblemListener(std::function<void(const std::string&)> listener) {
  TheHooks().saveProblemListener = std::move(listener);
}

const fs::path& KeyValueStore::DamagedCopy() {
  return State().damagedCopy;
}

void KeyValueStore::Flush() {
  Checkpoint();
}

bool KeyValueStore::WantsCheckpoint() {
  const StoreState& state = State();
  return state.fileBacked && state.logPages >= kCheckpointPages && !state.inTransaction;
}

int KeyValueStore::LogPages() {
  return State().logPages;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) {
  const Value& value = Read(key);
  return value.present && !value.isText ? value.intValue : defaultValue;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  Apply({ChangeView::Kind::Put, key, false, value, {}});
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
  const Value& value = Read(key);
  return value.present && value.isText ? value.text : std::string(defaultValue);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Apply({ChangeView::Kind::Put, key, true, 0, value});
}

bool KeyValueStore::HasKey(std::string_view key) {
  return Read(key).present;
}

void KeyValueStore::DeleteKey(std::string_view key) {
  Apply({ChangeView::Kind::Delete, key, false, 0, {}});
}

void KeyValueStore::DeleteAll() {
  Apply({ChangeView::Kind::DeleteAll, {}, false, 0, {}});
}

void KeyValueStore::ReplaceAll(const std::vector<Entry>& entries) {
  const bool outermost = !State().inTransaction;
  if (outermost) BeginTransaction();
  DeleteAll();
  for (const Entry& entry : entries) {
    if (entry.isInt) {
      SetInt(entry.key, entry.intValue);
    } else {
      SetString(entry.key, entry.text);
    }
  }
  if (outermost) CommitTransaction();
}

void KeyValueStore::BeginTransaction() {
  StoreState& state = State();
  if (state.inTransaction) return;
  At(Point::Begin);
  state.inTransaction = true;
  state.pending.clear();
  state.undo.clear();
}

void KeyValueStore::CommitTransaction() {
  StoreState& state = State();
  if (!state.inTransaction) return;
  At(Point::Commit);
  state.inTransaction = false;
  std::vector<ChangeView> batch;
  batch.reserve(state.pending.size());
  for (const Change& change : state.pending) batch.push_back(change.View());
  const bool kept = batch.empty() || Persist(batch);
  if (!kept) {
    // Nothing took the action: memory forgets it too, as a rollback would.
    state.inTransaction = true;
    RollbackTransaction();
    return;
  }
  state.pending.clear();
  state.undo.clear();
  if (state.fileBacked) At(Point::Committed);
}

void KeyValueStore::RollbackTransaction() {
  StoreState& state = State();
  if (!state.inTransaction) return;
  state.inTransaction = false;
  for (auto undo = state.undo.rbegin(); undo != state.undo.rend(); ++undo) {
    if (undo->whole) {
      state.values = std::move(undo->values);
      state.everythingKnown = undo->everythingKnown;
    } else if (undo->known) {
      state.values.insert_or_assign(undo->key, std::move(undo->value));
    } else {
      state.values.erase(undo->key);
    }
  }
  state.pending.clear();
  state.undo.clear();
}

std::vector<KeyValueStore::Entry> KeyValueStore::All() {
  StoreState& state = State();
  // What the database holds, with what memory knows of later changes (an open transaction's)
  // laid over it.
  std::map<std::string, Entry, std::less<>> all;
  sqlite3* db = Db();
  if (db && !state.everythingKnown) {
    StatementPtr stmt = Prepare(db, "SELECT key, type, ivalue, svalue FROM kv");
    while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW) {
      Entry entry;
      entry.key = ColumnText(stmt.get(), 0);
      entry.isInt = sqlite3_column_int(stmt.get(), 1) == kIntType;
      if (entry.isInt) {
        entry.intValue = sqlite3_column_int(stmt.get(), 2);
      } else {
        entry.text = ColumnText(stmt.get(), 3);
      }
      std::string key = entry.key;
      all.insert_or_assign(std::move(key), std::move(entry));
    }
  }
  for (const auto& [key, value] : state.values) {
    if (!value.present) {
      all.erase(key);
      continue;
    }
    Entry entry;
    entry.key = key;
    entry.isInt = !value.isText;
    entry.intValue = value.isText ? 0 : value.intValue;
    entry.text = value.isText ? value.text : std::string();
    all.insert_or_assign(key, std::move(entry));
  }
  std::vector<Entry> entries;
  entries.reserve(all.size());
  for (auto& [key, entry] : all) entries.push_back(std::move(entry));
  return entries;
}

void KeyValueStore::SetTestHook(std::function<void(Point, std::string_view key)> hook) {
  TheHooks().point = std::move(hook);
}

void KeyValueStore::InjectFault(Fault fault) {
  TheHooks().fault = fault;
}

}  // namespace engine
