#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "engine/platform/Log.h"
#include "engine/store/MappedLogVfs.h"
#include "engine/store/StoreLog.h"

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
using ChangeView = StoreLog::Change;

// A change kept while a transaction is open, until its commit hands the whole action over.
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

// The store's own thread and what it shares with the game's. It gives the database the log's
// batches; the game's thread waits for it only when the log is full, or at the close.
struct Writer {
  std::mutex lock;                         // the log's end and run, and the fields below
  std::condition_variable wake;            // batches to take, or the close
  std::condition_variable taken;           // batches taken, or the database refused them
  std::size_t folded = StoreLog::Begin();  // [Begin, folded) of the log is in the database
  bool stopping = false;
  std::string problem;  // why the database refused a batch
  std::atomic<bool> failed{false};
  std::mutex dbLock;  // the connection: the thread's while it writes, a read's that memory missed
  pid_t process = 0;  // a forked copy of the game has the state but not the thread
  std::thread thread;
};

struct StoreState {
  sqlite3* db = nullptr;  // the file's database, or an in-memory one while none is open
  bool fileBacked = false;
  std::string saveProblem;  // why this run is not saved; empty while it is
  std::unique_ptr<StoreLog> log;
  bool inTransaction = false;
  std::vector<Change> pending;  // the open transaction's changes
  std::vector<Undo> undo;       // and what its rollback puts back, in order
  // The reads and writes of `db`, prepared once each (keyed by their SQL text's address).
  std::map<const char*, sqlite3_stmt*> statements;
  Values values;  // keys read or written since the open
  // Every key is in `values` (after a delete of every key): a key not there has no value. Also
  // what keeps a read from the database right while the log holds changes it has not taken: a
  // key changed since the open is in `values`.
  bool everythingKnown = false;
  // Runs while the log is open. Last, so that at an exit without a close (the window's connection
  // lost) it is ended before anything it uses is destroyed.
  std::unique_ptr<Writer> writer;

  StoreState() = default;
  StoreState(StoreState&&) = default;
  StoreState& operator=(StoreState&&) = default;
  ~StoreState();
};

// Test hooks outlive Open and Close: a test sets them before the run it crashes or faults.
struct Hooks {
  std::function<void(KeyValueStore::Point, std::string_view)> point;
  std::atomic<KeyValueStore::Fault> fault{KeyValueStore::Fault::None};  // the thread reads it too
  std::function<void(const std::string&)> saveProblemListener;
  bool holdWrites = false;  // read by the store's thread under its lock
};

Hooks& TheHooks();

StoreState& State() {
  TheHooks();  // made first, so destroyed after the state: the store's thread reads the hooks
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

// The connection is used by one thread at a time (the store's thread, or the game's under the
// same lock), so SQLite needs no locks of its own around it and no count of its memory: both are
// work on every write. Only possible before SQLite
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
// to checksum and write for each commit. A file made with larger pages (as the game made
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
  // WAL with normal sync: a commit is in SQLite's log when it returns, so a crash or a kill of the
  // game loses nothing; only a power cut can lose the last commits (never the file), and no
  // commit waits for the disk.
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

// The store's log lies beside its database, named after it.
constexpr std::string_view kLogSuffix = "-sets";

// Renames the file and its -wal/-shm/-journal/-sets companions to
// "<file>.corrupt-<yyyyMMdd-HHmmss>", never over an earlier one. A stale -wal or -journal left
// beside a fresh database would be replayed into it, so failing to move one counts as failing to
// move the database.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
  aside = base;
  constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal", kLogSuffix};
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

// While the store's thread runs, the connection is its own except under this lock: a read that
// memory misses takes it (and waits for at most one batch being written).
class DbUse {
 public:
  DbUse() {
    if (Writer* w = State().writer.get()) lock_ = std::unique_lock(w->dbLock);
  }

 private:
  std::unique_lock<std::mutex> lock_;
};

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

// Gives a database changes in one transaction: `forEach` hands over batches of them. SQLITE_DONE
// when it took every one; otherwise none of them is in it.
template <class ForEachBatch>
int Take(sqlite3* db, ForEachBatch&& forEach, std::string& error) {
  if (Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return sqlite3_errcode(db);
  }
  int rc = SQLITE_DONE;
  forEach([&](std::span<const ChangeView> batch) {
    for (const ChangeView& change : batch) {
      if (rc == SQLITE_DONE) rc = Make(db, change, error);
    }
  });
  if (rc == SQLITE_DONE && Exec(db, "COMMIT") != SQLITE_OK) {
    rc = sqlite3_errcode(db);
    error = sqlite3_errmsg(db);
  }
  if (rc != SQLITE_DONE && InTransaction(db)) Exec(db, "ROLLBACK");
  return rc;
}

int TakeBatch(sqlite3* db, std::span<const ChangeView> batch, std::string& error) {
  // One change needs no transaction of its own: the statement commits as it is made.
  if (batch.size() == 1) return Make(db, batch[0], error);
  return Take(
      db, [&](const auto& each) { each(batch); }, error);
}

int TakeLog(sqlite3* db, const StoreLog& log, std::size_t from, std::size_t to,
            std::string& error) {
  return Take(
      db, [&](const StoreLog::BatchReader& each) { log.Read(from, to, each); }, error);
}

// The store's thread looks at the log this often. The game's thread does not wake it for each set
// (on a frame the drawing left cold, waking a sleeping thread costs more than appending the set);
// only when the log is half full, at a flush and at the close.
constexpr auto kWriteInterval = std::chrono::milliseconds(250);

// The store's thread: gives the database the batches the game's thread appends to the log, and
// starts the log over whenever the database has all of them. It stops at the close, after the
// last batch, or when the database refuses one (the batches stay in the log for the next open).
void WriteBehind(Writer& w, sqlite3* db, StoreLog& log) {
  log.Ready();
  std::unique_lock lk(w.lock);
  while (true) {
    const auto due = [&] {
      return w.stopping || (log.End() != w.folded && !TheHooks().holdWrites);
    };
    if (!w.wake.wait_for(lk, kWriteInterval, due)) continue;
    const std::size_t from = w.folded, to = log.End();
    if (from == to) return;
    lk.unlock();
    std::string error;
    int rc;
    {
      std::lock_guard use(w.dbLock);
      rc = TakeLog(db, log, from, to, error);
    }
    lk.lock();
    if (rc != SQLITE_DONE) {
      w.problem = error;
      w.failed.store(true, std::memory_order_release);
      w.taken.notify_all();
      return;
    }
    w.folded = to;
    if (w.folded == log.End()) {
      log.Restart();
      w.folded = StoreLog::Begin();
    }
    w.taken.notify_all();
  }
}

void StartWriter() {
  StoreState& state = State();
  auto writer = std::make_unique<Writer>();
  writer->process = getpid();
  writer->thread = std::thread(WriteBehind, std::ref(*writer), state.db, std::ref(*state.log));
  state.writer = std::move(writer);
}

// Ends the store's thread once the database has what the log holds, or refused it; why it did.
std::string EndWriter(StoreState& state) {
  Writer* w = state.writer.get();
  if (!w) return {};
  if (w->process != getpid()) {
    // A forked copy of the game: the thread and its locks are the parent's, never touched here.
    (void)state.writer.release();
    return {};
  }
  {
    std::lock_guard lk(w->lock);
    w->stopping = true;
  }
  w->wake.notify_one();
  w->thread.join();
  std::string problem = w->failed ? w->problem : std::string();
  state.writer.reset();
  return problem;
}

StoreState::~StoreState() {
  EndWriter(*this);
}

// Copies into a memory store what a log beside a database holds beyond it.
void TakeLogFile(sqlite3* db, const fs::path& logFile) {
  std::string problem, error;
  const bool read = StoreLog::ReadFile(
      logFile,
      [&](std::span<const ChangeView> batch) {
        if (TakeBatch(db, batch, error) != SQLITE_DONE) problem = error;
      },
      problem);
  if (!read || !problem.empty()) {
    Log::Warning("store: could not read the sets in " + logFile.string() + " (" + problem + ")");
  }
}

// The file refused a write: the run goes on from a memory copy of what the file and its log hold,
// and both are left alone from now on (the next open that can write gives the file the log's
// sets). The open transaction's changes are still in memory, to be committed there.
void StopSaving(const std::string& reason) {
  StoreState& state = State();
  EndWriter(state);
  sqlite3* file = state.db;
  if (InTransaction(file)) Run(file, "ROLLBACK");
  sqlite3* memory = CopyIntoMemory(file);
  if (memory && state.log) {
    std::string ignored;
    TakeLog(memory, *state.log, StoreLog::Begin(), state.log->End(), ignored);
  }
  ForgetStatements();
  sqlite3_close_v2(file);
  state.log.reset();
  state.db = memory;
  state.fileBacked = false;
  state.saveProblem = reason;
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

// The store's thread stopped because the file refused a batch: saving stops for the run. Found
// at the next use of the store; the batch and everything after it stay in the log.
void NoticeWriter() {
  Writer* w = State().writer.get();
  if (!w || !w->failed.load(std::memory_order_acquire)) return;
  std::string problem;
  {
    std::lock_guard lk(w->lock);
    problem = w->problem;
  }
  StopSaving("could not save to the file: " + problem);
}

// What a change is, for the log when it cannot be saved.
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

// Makes a batch of changes the store's: appended to the log while one is kept (the store's thread
// gives them to the database), else written to the database now. False when nothing took it.
bool Persist(std::span<const ChangeView> batch) {
  StoreState& state = State();
  std::string error;
  int rc = SQLITE_DONE;
  if (Writer* w = state.writer.get()) {
    bool appended = false, halfFull = false;
    {
      std::unique_lock lk(w->lock);
      // A full log waits for the thread to empty it; a batch larger than the whole log is written
      // here below, once the database has everything before it.
      while (!(appended = state.log->Append(batch)) && !w->failed &&
             state.log->End() != StoreLog::Begin()) {
        w->wake.notify_one();
        w->taken.wait(lk);
      }
      halfFull = state.log->End() > StoreLog::kSize / 2;
    }
    if (appended) {
      if (halfFull) w->wake.notify_one();
      return true;
    }
    NoticeWriter();
    if (state.writer) {
      DbUse use;
      rc = TakeBatch(state.db, batch, error);
    }
  }
  if (!state.writer) {
    sqlite3* db = Db();
    if (!db) return false;
    rc = TakeBatch(db, batch, error);
  }
  if (rc != SQLITE_DONE && state.fileBacked) {
    StopSaving("could not save " + Describe(batch) + ": " + error);
    sqlite3* db = Db();
    rc = db ? TakeBatch(db, batch, error) : rc;
  }
  if (rc != SQLITE_DONE) {
    Log::Warning("store: could not save " + Describe(batch) + ": " + error);
    return false;
  }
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
  NoticeWriter();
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
  {
    DbUse use;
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
  }
  return values.emplace(std::string(key), std::move(value)).first->second;
}

fs::path LogFile(const fs::path& dbFile) {
  return WithSuffix(dbFile, kLogSuffix);
}

// The log beside an open file: the sets a killed run left in it go into the file first, before
// anything is read, then the store's thread takes every set from it. Without a log (no room for
// it) each set is written to the file on the game's thread. False when the file refused the
// killed run's sets (saving stops; the log keeps them). A log that holds sets beside a database
// made just now belongs to one that was removed: it is moved aside, not given to the new one.
bool OpenLog(const fs::path& dbFile, bool freshDatabase) {
  StoreState& state = State();
  const fs::path file = LogFile(dbFile);
  auto log = std::make_unique<StoreLog>();
  std::string problem;
  StoreLog::OpenResult result = log->Open(file, problem);
  const bool orphan =
      result == StoreLog::OpenResult::Opened && freshDatabase && log->End() != StoreLog::Begin();
  if (orphan) log->Close();
  if (orphan || result == StoreLog::OpenResult::Damaged) {
    fs::path aside;
    std::string moveError;
    const std::string why = orphan ? "holds sets of a database that is no longer there" : problem;
    if (MoveAside(file, aside, moveError)) {
      Log::Warning("store: " + file.string() + " " + (orphan ? why : "is damaged (" + why + ")") +
                   "; moved it aside to " + aside.string() + " and started a fresh log");
      result = log->Open(file, problem);
    } else {
      result = StoreLog::OpenResult::Unusable;
      problem = why + "; could not move it aside: " + moveError;
    }
  }
  if (result != StoreLog::OpenResult::Opened) {
    Log::Warning("store: keeps no log at " + file.string() + " (" + problem +
                 "); each set is written to the database on the game's thread");
    return true;
  }
  state.log = std::move(log);
  if (state.log->End() != StoreLog::Begin()) {
    std::string error;
    if (TakeLog(state.db, *state.log, StoreLog::Begin(), state.log->End(), error) != SQLITE_DONE) {
      StopSaving("could not save the sets the last run left in " + file.string() + ": " + error);
      return false;
    }
  }
  state.log->Restart();
  try {
    StartWriter();
  } catch (const std::system_error& e) {
    Log::Warning(std::string("store: cannot start its thread (") + e.what() +
                 "); each set is written to the database on the game's thread");
    state.log.reset();
  }
  return true;
}
}  // namespace

bool KeyValueStore::Open(const fs::path& dbFile) {
  Close();
  ConfigureLibrary();
  std::error_code ec;
  if (dbFile.has_parent_path()) fs::create_directories(dbFile.parent_path(), ec);

  bool fresh = !Exists(dbFile);
  OpenFailure failure;
  sqlite3* db = OpenChecked(dbFile, failure);
  if (!db && failure.damaged && Exists(dbFile)) {
    fs::path aside;
    std::string moveError;
    if (MoveAside(dbFile, aside, moveError)) {
      Log::Warning("store: " + dbFile.string() + " is damaged (" + failure.problem +
                   "); moved it aside to " + aside.string() + " and started a fresh store");
      db = OpenChecked(dbFile, failure);
      fresh = true;
    } else {
      failure.problem += "; could not move it aside: " + moveError;
    }
  }
  StoreState& state = State();
  if (!db) {
    // Left where it is, untouched: the run plays from what can be read of it and its log.
    std::string readProblem;
    sqlite3* copy = Exists(dbFile) ? ReadIntoMemory(dbFile, readProblem) : nullptr;
    if (Exists(LogFile(dbFile)) && !Faulted(KeyValueStore::Fault::Unreadable)) {
      if (!copy) copy = NewMemoryStore();
      if (copy) TakeLogFile(copy, LogFile(dbFile));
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
  return OpenLog(dbFile, fresh);
}

void KeyValueStore::Close() {
  StoreState& state = State();
  if (const std::string problem = EndWriter(state); !problem.empty()) {
    Log::Warning("store: could not save to the file at the close (" + problem +
                 "); the log beside it keeps the last sets for the next open");
  }
  ForgetStatements();
  if (state.db) sqlite3_close_v2(state.db);
  state = StoreState{};
}

bool KeyValueStore::IsOpen() {
  NoticeWriter();
  return State().fileBacked;
}

const std::string& KeyValueStore::SaveProblem() {
  NoticeWriter();
  return State().saveProblem;
}

void KeyValueStore::SetSaveProblemListener(std::function<void(const std::string&)> listener) {
  TheHooks().saveProblemListener = std::move(listener);
}

void KeyValueStore::Flush() {
  StoreState& state = State();
  if (Writer* w = state.writer.get()) {
    w->wake.notify_one();
    std::unique_lock lk(w->lock);
    w->taken.wait(lk, [&] { return w->failed || w->folded == state.log->End(); });
  }
  NoticeWriter();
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

void KeyValueStore::BeginTransaction() {
  StoreState& state = State();
  if (state.inTransaction) return;
  NoticeWriter();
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
  NoticeWriter();
  StoreState& state = State();
  // What the database holds, with what memory knows of later changes laid over it.
  std::map<std::string, Entry, std::less<>> all;
  sqlite3* db = Db();
  if (db && !state.everythingKnown) {
    DbUse use;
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

void KeyValueStore::HoldWrites(bool hold) {
  Writer* w = State().writer.get();
  if (!w) {
    TheHooks().holdWrites = hold;
    return;
  }
  {
    std::lock_guard lk(w->lock);
    TheHooks().holdWrites = hold;
  }
  w->wake.notify_one();
}

}  // namespace engine
