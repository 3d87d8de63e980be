#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <memory>

#include "engine/platform/Log.h"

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

struct StoreState {
  sqlite3* db = nullptr;  // the file's database, or an in-memory one while none is open
  bool fileBacked = false;
};

StoreState& State() {
  static StoreState state;
  return state;
}

using StatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
using DatabasePtr = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

StatementPtr Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  return StatementPtr(stmt, &sqlite3_finalize);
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

// Conditions of the machine rather than of the file: the database may be fine, so it is left
// where it is (another run holding it, a full disk, a failing read).
bool IsTransient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

struct OpenFailure {
  std::string problem;
  bool transient = false;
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

// Opens the file as a store and checks it is one: a database, intact, with our table (or none).
// Nothing is written before the checks pass, so a file that fails them is moved aside unchanged.
sqlite3* OpenChecked(const fs::path& file, OpenFailure& failure) {
  auto fail = [&](int code, std::string problem) -> sqlite3* {
    failure.problem = std::move(problem);
    failure.transient = IsTransient(code);
    return nullptr;
  };
  if (!HasDatabaseHeader(file)) return fail(SQLITE_NOTADB, "it is not a database");

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DatabasePtr db(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) return fail(rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), 1000);
  if (sqlite3_db_readonly(db.get(), "main") == 1) return fail(SQLITE_READONLY, "it is read-only");

  std::vector<std::string> check;
  if ((rc = Run(db.get(), "PRAGMA quick_check", &check)) != SQLITE_OK) {
    return fail(rc, sqlite3_errmsg(db.get()));
  }
  if (check.size() != 1 || check[0] != "ok") {
    return fail(SQLITE_CORRUPT,
                "it fails the integrity check: " + (check.empty() ? std::string() : check[0]));
  }
  std::vector<std::string> columns;
  if ((rc = Run(db.get(), "SELECT name FROM pragma_table_info('kv') ORDER BY cid", &columns)) !=
      SQLITE_OK) {
    return fail(rc, sqlite3_errmsg(db.get()));
  }
  if (columns.empty()) {
    std::vector<std::string> others;
    rc = Run(db.get(),
             "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
             &others);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db.get()));
    if (!others.empty()) return fail(SQLITE_CORRUPT, "it is another database, not a store");
  } else if (columns != kColumns) {
    return fail(SQLITE_CORRUPT, "its kv table has other columns than a store's");
  }

  // WAL with full sync: each committed set is on the disk before the setter returns.
  if ((rc = Run(db.get(), "PRAGMA journal_mode=WAL")) != SQLITE_OK ||
      (rc = Run(db.get(), "PRAGMA synchronous=FULL")) != SQLITE_OK ||
      (rc = Run(db.get(), kCreateTable)) != SQLITE_OK) {
    return fail(rc, sqlite3_errmsg(db.get()));
  }
  return db.release();
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(fs::path path, std::string_view suffix) {
  path += std::string(suffix);
  return path;
}

// Renames the file and its -wal/-shm companions to "<file>.corrupt-<yyyyMMdd-HHmmss>", never over
// an earlier one. A stale -wal left beside a fresh database would be replayed into it, so failing
// to move one counts as failing to move the database.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
  aside = base;
  for (int n = 2;
       Exists(aside) || Exists(WithSuffix(aside, "-wal")) || Exists(WithSuffix(aside, "-shm"));
       ++n) {
    aside = WithSuffix(base, "-" + std::to_string(n));
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (std::string_view companion : {"-wal", "-shm"}) {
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
  StoreState& state = State();
  if (!state.db) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        Run(raw, kCreateTable) != SQLITE_OK) {
      sqlite3_close_v2(raw);
      return nullptr;
    }
    state.db = raw;
  }
  return state.db;
}

void Put(std::string_view key, int type, int intValue, std::string_view text) {
  sqlite3* db = Db();
  if (!db) return;
  StatementPtr stmt =
      Prepare(db, "INSERT OR REPLACE INTO kv(key, type, ivalue, svalue) VALUES(?1, ?2, ?3, ?4)");
  int rc = sqlite3_errcode(db);
  if (stmt) {
    BindText(stmt.get(), 1, key);
    sqlite3_bind_int(stmt.get(), 2, type);
    if (type == kIntType) {
      sqlite3_bind_int(stmt.get(), 3, intValue);
    } else {
      BindText(stmt.get(), 4, text);
    }
    rc = sqlite3_step(stmt.get());
  }
  if (rc != SQLITE_DONE) {
    Log::Warning("store: could not save key " + Log::Quote(key) + ": " + sqlite3_errmsg(db));
  }
}

// The key's row (type, ivalue, svalue), or null when it has none.
StatementPtr Find(std::string_view key) {
  sqlite3* db = Db();
  if (!db) return StatementPtr(nullptr, &sqlite3_finalize);
  StatementPtr stmt = Prepare(db, "SELECT type, ivalue, svalue FROM kv WHERE key = ?1");
  if (!stmt) return stmt;
  BindText(stmt.get(), 1, key);
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) return stmt;
  if (rc != SQLITE_DONE) {
    Log::Warning("store: could not read key " + Log::Quote(key) + ": " + sqlite3_errmsg(db));
  }
  return StatementPtr(nullptr, &sqlite3_finalize);
}

// Runs a delete; key binds to ?1 when the statement has it.
void Delete(const char* sql, std::string_view key, const std::string& what) {
  sqlite3* db = Db();
  if (!db) return;
  StatementPtr stmt = Prepare(db, sql);
  int rc = sqlite3_errcode(db);
  if (stmt) {
    if (sqlite3_bind_parameter_count(stmt.get()) > 0) BindText(stmt.get(), 1, key);
    rc = sqlite3_step(stmt.get());
  }
  if (rc != SQLITE_DONE)
    Log::Warning("store: could not delete " + what + ": " + sqlite3_errmsg(db));
}
}  // namespace

bool KeyValueStore::Open(const fs::path& dbFile) {
  Close();
  std::error_code ec;
  if (dbFile.has_parent_path()) fs::create_directories(dbFile.parent_path(), ec);

  OpenFailure failure;
  sqlite3* db = OpenChecked(dbFile, failure);
  if (!db && !failure.transient && Exists(dbFile)) {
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
  if (!db) {
    Log::Warning("store: cannot open " + dbFile.string() + " (" + failure.problem +
                 "); keeping values in memory for this run, they will not be saved");
    return false;
  }
  State().db = db;
  State().fileBacked = true;
  return true;
}

void KeyValueStore::Close() {
  StoreState& state = State();
  if (state.db) sqlite3_close_v2(state.db);
  state = StoreState{};
}

bool KeyValueStore::IsOpen() {
  return State().fileBacked;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) {
  StatementPtr row = Find(key);
  if (!row || sqlite3_column_int(row.get(), 0) != kIntType) return defaultValue;
  return sqlite3_column_int(row.get(), 1);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  Put(key, kIntType, value, {});
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
  StatementPtr row = Find(key);
  if (!row || sqlite3_column_int(row.get(), 0) != kTextType) return std::string(defaultValue);
  return ColumnText(row.get(), 2);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Put(key, kTextType, 0, value);
}

bool KeyValueStore::HasKey(std::string_view key) {
  return Find(key) != nullptr;
}

void KeyValueStore::DeleteKey(std::string_view key) {
  Delete("DELETE FROM kv WHERE key = ?1", key, "key " + Log::Quote(key));
}

void KeyValueStore::DeleteAll() {
  Delete("DELETE FROM kv", {}, "every key");
}

void KeyValueStore::BeginTransaction() {
  sqlite3* db = Db();
  if (db && Run(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
    Log::Warning(std::string("store: could not begin a transaction: ") + sqlite3_errmsg(db));
  }
}

void KeyValueStore::CommitTransaction() {
  sqlite3* db = Db();
  if (!db || sqlite3_get_autocommit(db)) return;
  if (Run(db, "COMMIT") != SQLITE_OK) {
    Log::Warning(std::string("store: could not commit a transaction: ") + sqlite3_errmsg(db));
    Run(db, "ROLLBACK");
  }
}

void KeyValueStore::RollbackTransaction() {
  sqlite3* db = Db();
  if (db && !sqlite3_get_autocommit(db)) Run(db, "ROLLBACK");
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

}  // namespace engine
