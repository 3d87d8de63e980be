#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "engine/platform/Log.h"
#include "engine/store/MappedLogVfs.h"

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

// One change of the store, as a setter hands it over: nothing is copied unless a transaction
// keeps it.
struct ChangeView {
  enum class Kind { Put, Delete, DeleteAll } kind = Kind::Put;
  std::string_view key;
  int type = kIntType;
  int intValue = 0;
  std::string_view text;
};

// A change kept while a transaction is open, so that it can be made again in memory if the file
// refuses the transaction.
struct Change {
  ChangeView::Kind kind = ChangeView::Kind::Put;
  std::string key;
  int type = kIntType;
  int intValue = 0;
  std::string text;

  explicit Change(const ChangeView& c)
      : kind(c.kind), key(c.key), type(c.type), intValue(c.intValue), text(c.text) {}
  ChangeView View() const { return {kind, key, type, intValue, text}; }
};

// A key's value as the database holds it, kept in memory once read or written: the rules the
// game runs every second read the same keys again and again.
struct Value {
  bool present = false;
  int type = kIntType;
  int intValue = 0;
  std::string text;
};

struct StoreState {
  sqlite3* db = nullptr;  // the file's database, or an in-memory one while none is open
  bool fileBacked = false;
  std::string saveProblem;      // why this run is not saved; empty while it is
  std::vector<Change> pending;  // the open transaction's changes
  // The reads and writes of `db`, prepared once each (keyed by their SQL text's address).
  std::map<const char*, sqlite3_stmt*> statements;
  std::map<std::string, Value, std::less<>> values;  // keys read or written since the open
};

// Test hooks outlive Open and Close: a test sets them before the run it crashes or faults.
struct Hooks {
  std::function<void(KeyValueStore::Point, std::string_view)> point;
  KeyValueStore::Fault fault = KeyValueStore::Fault::None;
  std::function<void(const std::string&)> saveProblemListener;
};

StoreState& State() {
  static StoreState state;
  return state;
}

Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}

void At(KeyValueStore::Point point, std::string_view key = {}) {
  if (TheHooks().point) TheHooks().point(point, key);
}

bool Faulted(KeyValueStore::Fault fault) {
  return TheHooks().fault == fault;
}

using StatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
using DatabasePtr = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

// The store is used from the game's thread alone, so SQLite needs no locks of its own around a
// connection and no count of its memory: both are work on every set. Only possible before SQLite
// starts; a process that started it already keeps its settings.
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

// Before the store's database closes: a statement left unfinalised would keep it open.
void ForgetStatements() {
  for (auto& [sql, stmt] : State().statements) sqlite3_finalize(stmt);
  State().statements.clear();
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

// Small pages: a set commits one page to the log, and a page of 1 KB is a quarter of the bytes
// to checksum and write on the frame that sets. A file made with larger pages (as the game made
// them before) is rebuilt with small ones once. The rebuild is one transaction of the rollback
// journal, so a kill in the middle of it leaves the file as it was and the next open starts it
// again; the sets a killed run left in the log are part of the file it rebuilds.
constexpr int kPageSize = 1024;

int UseSmallPages(sqlite3* db) {
  std::vector<std::string> size, pages;
  int rc;
  if ((rc = Run(db, "PRAGMA page_size", &size)) != SQLITE_OK) return rc;
  if (size.size() == 1 && size[0] == std::to_string(kPageSize)) return SQLITE_OK;
  if ((rc = Run(db, ("PRAGMA page_size=" + std::to_string(kPageSize)).c_str())) != SQLITE_OK ||
      (rc = Run(db, "PRAGMA page_count", &pages)) != SQLITE_OK) {
    return rc;
  }
  if (pages.size() == 1 && pages[0] == "0") return SQLITE_OK;  // a new file is made with them
  if ((rc = Run(db, "PRAGMA journal_mode=DELETE")) != SQLITE_OK ||
      (rc = Run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) {
    return rc;
  }
  return Run(db, "VACUUM");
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
  const int flags = Faulted(KeyValueStore::Fault::ReadOnly)
                        ? SQLITE_OPEN_READONLY
                        : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, flags, MappedLogVfs::Name());
  DatabasePtr db(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    fail(rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), 1000);
  // The file is the game's own while it is open: its lock is taken at the first read and held
  // until the close, so a set takes no lock and the log's index lives in memory rather than in a
  // shared -shm file. Another program holding the file makes the first read fail as locked. (A
  // file opened read-only is only read, as another program may be using it.)
  if (sqlite3_db_readonly(db.get(), "main") != 1 &&
      (rc = Run(db.get(), "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) {
    fail(rc, sqlite3_errmsg(db.get()));
    return nullptr;
  }
  if (!CheckStore(db.get(), fail)) return nullptr;
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    fail(SQLITE_READONLY, "it is read-only");
    return nullptr;
  }
  if (Faulted(KeyValueStore::Fault::DiskFull)) {
    fail(SQLITE_FULL, sqlite3_errstr(SQLITE_FULL));
    return nullptr;
  }
  // A file that cannot be rebuilt keeps its pages: it works as well, only each set costs more.
  if ((rc = UseSmallPages(db.get())) != SQLITE_OK) {
    if (IsDamage(rc)) {
      fail(rc, sqlite3_errmsg(db.get()));
      return nullptr;
    }
    Log::Warning("store: could not rebuild " + file.string() + " with small pages (" +
                 sqlite3_errmsg(db.get()) + "); it keeps the pages it has");
  }
  // WAL with normal sync: a committed set is in the log before the setter returns, so a crash or
  // a kill of the game loses nothing; only a power cut can lose the last commits (never the
  // file), and no commit waits for the disk on the game's thread.
  if ((rc = Run(db.get(), "PRAGMA journal_mode=WAL")) != SQLITE_OK ||
      (rc = Run(db.get(), "PRAGMA synchronous=NORMAL")) != SQLITE_OK ||
      (rc = Run(db.get(), kCreateTable)) != SQLITE_OK) {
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
  DatabasePtr memory(nullptr, &sqlite3_close_v2);
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(raw);
    return nullptr;
  }
  memory.reset(raw);
  sqlite3_backup* backup = sqlite3_backup_init(memory.get(), "main", source, "main");
  if (!backup) return nullptr;
  int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE || Run(memory.get(), kCreateTable) != SQLITE_OK) return nullptr;
  return memory.release();
}

// What a file that cannot be written holds, read without writing anything to it; none when it
// cannot be read or is no store.
sqlite3* ReadIntoMemory(const fs::path& file, std::string& problem) {
  if (Faulted(KeyValueStore::Fault::Unreadable)) {
    problem = "it cannot be read: permission denied";
    return nullptr;
  }
  if (!HasDatabaseHeader(file)) {
    problem = "it is not a database";
    return nullptr;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DatabasePtr db(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    problem = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return nullptr;
  }
  sqlite3_busy_timeout(db.get(), 1000);
  if (!CheckStore(db.get(), [&](int, std::string p) { problem = std::move(p); })) return nullptr;
  sqlite3* memory = CopyIntoMemory(db.get());
  if (!memory) problem = sqlite3_errmsg(db.get());
  return memory;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(fs::path path, std::string_view suffix) {
  path += std::string(suffix);
  return path;
}

// Renames the file and its -wal/-shm/-journal companions to "<file>.corrupt-<yyyyMMdd-HHmmss>",
// never over an earlier one. A stale -wal or -journal left beside a fresh database would be
// replayed into it, so failing to move one counts as failing to move the database.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
  aside = base;
  constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};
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

// Makes one change; SQLITE_DONE when it is made, else the code, with the reason in `error`.
int Make(sqlite3* db, const ChangeView& change, std::string& error) {
  if (State().fileBacked && Faulted(KeyValueStore::Fault::DiskFull)) {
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
      sqlite3_bind_int(stmt.get(), 2, change.type);
      if (change.type == kIntType) {
        sqlite3_bind_int(stmt.get(), 3, change.intValue);
      } else {
        BindText(stmt.get(), 4, change.text);
      }
    }
    rc = sqlite3_step(stmt.get());
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
  return rc;
}

// The file refused a write: the run goes on from a memory copy of what the file has committed,
// with the open transaction's changes made again in it, and the file is left alone from now on.
void StopSaving(const std::string& reason) {
  StoreState& state = State();
  sqlite3* file = state.db;
  const bool inTransaction = InTransaction(file);
  if (inTransaction) Run(file, "ROLLBACK");
  sqlite3* memory = CopyIntoMemory(file);
  ForgetStatements();
  sqlite3_close_v2(file);
  state.db = memory;
  state.fileBacked = false;
  state.saveProblem = reason;
  if (!memory) state.values.clear();  // the run starts again from an empty store
  Log::Warning("store: " + reason + "; the file is left as it is and nothing more is saved in " +
               "this run: values are kept in memory" +
               (memory ? "" : " (what the file held could not be read)"));
  sqlite3* db = Db();
  if (inTransaction && db) {
    Run(db, "BEGIN");
    std::string ignored;
    for (const Change& change : state.pending) Make(db, change.View(), ignored);
  }
  if (TheHooks().saveProblemListener) TheHooks().saveProblemListener(reason);
}

// What a change is, for the log when it cannot be saved.
std::string Describe(const ChangeView& change) {
  switch (change.kind) {
    case ChangeView::Kind::Put:
      return "key " + Log::Quote(change.key);
    case ChangeView::Kind::Delete:
      return "the deletion of key " + Log::Quote(change.key);
    case ChangeView::Kind::DeleteAll:
      break;
  }
  return "the deletion of every key";
}

// Remembers a change made: a set may run every second, so a key already known is updated in
// place.
void Remember(const ChangeView& change) {
  auto& values = State().values;
  if (change.kind == ChangeView::Kind::DeleteAll) {
    values.clear();
    return;
  }
  auto it = values.find(change.key);
  if (it == values.end()) it = values.emplace(std::string(change.key), Value{}).first;
  Value& value = it->second;
  value.present = change.kind == ChangeView::Kind::Put;
  value.type = change.type;
  value.intValue = change.intValue;
  value.text.assign(change.kind == ChangeView::Kind::Put ? change.text : std::string_view());
}

void Apply(const ChangeView& change) {
  sqlite3* db = Db();
  if (!db) return;
  At(KeyValueStore::Point::Write, change.key);
  std::string error;
  int rc = Make(db, change, error);
  if (rc != SQLITE_DONE && State().fileBacked) {
    StopSaving("could not save " + Describe(change) + ": " + error);
    db = Db();
    rc = db ? Make(db, change, error) : rc;
  }
  if (rc != SQLITE_DONE) {
    Log::Warning("store: could not save " + Describe(change) + ": " + error);
    return;
  }
  Remember(change);
  if (InTransaction(db)) {
    State().pending.emplace_back(change);
  } else if (State().fileBacked) {
    At(KeyValueStore::Point::Committed, change.key);
  }
}

// The key's value: from memory when it was read or written before, else from the database (a
// read that fails is not remembered, so the next one tries again).
const Value& Read(std::string_view key) {
  static const Value kNone;
  auto& values = State().values;
  if (auto it = values.find(key); it != values.end()) return it->second;
  sqlite3* db = Db();
  if (!db) return kNone;
  StatementPtr stmt = Reused(db, "SELECT type, ivalue, svalue FROM kv WHERE key = ?1");
  if (!stmt) return kNone;
  BindText(stmt.get(), 1, key);
  Value value;
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    value.present = true;
    value.type = sqlite3_column_int(stmt.get(), 0);
    value.intValue = sqlite3_column_int(stmt.get(), 1);
    value.text = ColumnText(stmt.get(), 2);
  } else if (rc != SQLITE_DONE) {
    Log::Warning("store: could not read key " + Log::Quote(key) + ": " + sqlite3_errmsg(db));
    return kNone;
  }
  return values.emplace(std::string(key), std::move(value)).first->second;
}
}  // namespace

bool KeyValueStore::Open(const fs::path& dbFile) {
  Close();
  ConfigureLibrary();
  std::error_code ec;
  if (dbFile.has_parent_path()) fs::create_directories(dbFile.parent_path(), ec);

  OpenFailure failure;
  sqlite3* db = OpenChecked(dbFile, failure);
  if (!db && failure.damaged && Exists(dbFile)) {
    fs::path aside;
    std::string moveError;
    if (MoveAside(dbFile, aside, moveError)) {
      Log::Warning("store: " + dbFile.string() + " is damaged (" + failure.problem +
                   "); moved it aside to " + aside.string() + " and started a fresh store");
      db = OpenChecked(dbFile, failure);
    } else {
      failure.problem += "; could not move it aside: " + moveError;
    }
  }
  StoreState& state = State();
  if (!db) {
    // Left where it is, untouched: the run plays from what can be read of it.
    std::string readProblem;
    sqlite3* copy = Exists(dbFile) ? ReadIntoMemory(dbFile, readProblem) : nullptr;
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
  return true;
}

void KeyValueStore::Close() {
  StoreState& state = State();
  ForgetStatements();
  if (state.db) sqlite3_close_v2(state.db);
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

int KeyValueStore::GetInt(std::string_view key, int defaultValue) {
  const Value& value = Read(key);
  return value.present && value.type == kIntType ? value.intValue : defaultValue;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  Apply({ChangeView::Kind::Put, key, kIntType, value, {}});
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
  const Value& value = Read(key);
  return value.present && value.type == kTextType ? value.text : std::string(defaultValue);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Apply({ChangeView::Kind::Put, key, kTextType, 0, value});
}

bool KeyValueStore::HasKey(std::string_view key) {
  return Read(key).present;
}

void KeyValueStore::DeleteKey(std::string_view key) {
  Apply({ChangeView::Kind::Delete, key, kIntType, 0, {}});
}

void KeyValueStore::DeleteAll() {
  Apply({ChangeView::Kind::DeleteAll, {}, kIntType, 0, {}});
}

void KeyValueStore::BeginTransaction() {
  sqlite3* db = Db();
  if (!db) return;
  At(Point::Begin);
  State().pending.clear();
  if (Run(db, "BEGIN IMMEDIATE") == SQLITE_OK) return;
  const std::string error = sqlite3_errmsg(db);
  if (State().fileBacked) {
    StopSaving("could not begin a transaction: " + error);
    if ((db = Db()) && Run(db, "BEGIN") == SQLITE_OK) return;
  }
  Log::Warning("store: could not begin a transaction: " + error);
}

void KeyValueStore::CommitTransaction() {
  sqlite3* db = Db();
  if (!InTransaction(db)) return;
  At(Point::Commit);
  int rc = State().fileBacked && Faulted(Fault::DiskFull) ? SQLITE_FULL : Run(db, "COMMIT");
  if (rc == SQLITE_OK) {
    State().pending.clear();
    if (State().fileBacked) At(Point::Committed);
    return;
  }
  const std::string error = rc == SQLITE_FULL ? sqlite3_errstr(rc) : sqlite3_errmsg(db);
  if (State().fileBacked) {
    StopSaving("could not commit a transaction: " + error);
    if ((db = Db()) && Run(db, "COMMIT") == SQLITE_OK) {
      State().pending.clear();
      return;
    }
  }
  Log::Warning("store: could not commit a transaction: " + error);
  if (InTransaction(db)) Run(db, "ROLLBACK");
  State().values.clear();  // what the rollback undid is read again
  State().pending.clear();
}

void KeyValueStore::RollbackTransaction() {
  sqlite3* db = Db();
  if (InTransaction(db)) Run(db, "ROLLBACK");
  State().pending.clear();
  State().values.clear();  // what the rollback undid is read again
}

std::vector<KeyValueStore::Entry> KeyValueStore::All() {
  std::vector<Entry> entries;
  sqlite3* db = Db();
  if (!db) return entries;
  StatementPtr stmt = Prepare(db, "SELECT key, type, ivalue, svalue FROM kv ORDER BY key");
  if (!stmt) return entries;
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
    Entry entry;
    entry.key = ColumnText(stmt.get(), 0);
    entry.isInt = sqlite3_column_int(stmt.get(), 1) == kIntType;
    if (entry.isInt) {
      entry.intValue = sqlite3_column_int(stmt.get(), 2);
    } else {
      entry.text = ColumnText(stmt.get(), 3);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void KeyValueStore::SetTestHook(std::function<void(Point, std::string_view key)> hook) {
  TheHooks().point = std::move(hook);
}

void KeyValueStore::InjectFault(Fault fault) {
  TheHooks().fault = fault;
}

}  // namespace engine
