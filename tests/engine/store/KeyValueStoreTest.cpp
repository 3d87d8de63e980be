#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreTransaction.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path WithLog(fs::path file) {
  file += "-wal";
  return file;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    KeyValueStore::Close();
    Log::SetQuiet(true);
    Journal::Clear();
  }
  void TearDown() override {
    KeyValueStore::HoldWrites(false);
    KeyValueStore::InjectFault(KeyValueStore::Fault::None);
    KeyValueStore::SetSaveProblemListener({});
    KeyValueStore::Close();
    Log::SetQuiet(false);
    Journal::Clear();
  }

  fs::path DbFile() const { return folder.Path() / "data" / "store.db"; }

  std::vector<std::string> Warnings() const {
    std::vector<std::string> lines;
    for (const auto& e : Journal::Entries()) {
      if (e.value("kind", "") == "log" && e.value("level", "") == "warning") {
        lines.push_back(e.value("text", ""));
      }
    }
    return lines;
  }

  // Files next to the database whose name begins with its name and ".corrupt-".
  std::vector<fs::path> AsideCopies() const {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(DbFile().parent_path())) {
      std::string name = item.path().filename().string();
      if (name.starts_with("store.db.corrupt-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm") && !name.ends_with("-sets")) {
        found.push_back(item.path());
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  void Reopen() {
    KeyValueStore::Close();
    ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  }

  void ExpectKilledRunKeepsEveryValue(int passes);

  // Runs `work` in a forked child (another run of the game) and kills it once the work is done,
  // with the store still open: the phone's task killer. True when the work said it went right
  // and the child died of the kill.
  static bool KilledAfter(const std::function<bool()>& work) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      close(pipeFds[0]);
      const char done = work() ? 'y' : 'n';
      if (write(pipeFds[1], &done, 1) != 1) _exit(1);
      while (true) pause();  // waits for the kill, never closes the store
    }
    close(pipeFds[1]);
    char done = 0;
    const ssize_t got = read(pipeFds[0], &done, 1);
    close(pipeFds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return got == 1 && done == 'y' && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // A key's integer as the database file itself holds it (without its log); -1 when missing.
  int FileValue(const char* key) const {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(DbFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT ivalue FROM kv WHERE key = ?1", -1, &stmt, nullptr) ==
          SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
      }
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
  }

  test::TestFolder folder;
};

TEST_F(KeyValueStoreTest, ValuesOfBothTypesSurviveReopening) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));  // its folder does not exist yet
  EXPECT_TRUE(KeyValueStore::IsOpen());
  KeyValueStore::SetInt("TotalGold", 123456);
  KeyValueStore::SetInt("lowest", INT_MIN);
  KeyValueStore::SetInt("highest", INT_MAX);
  KeyValueStore::SetString("LastLoginTime", "2027-01-05 10:00:00");
  KeyValueStore::SetString("emptyText", "");
  KeyValueStore::SetString("chinese", "金币 ✓");
  KeyValueStore::SetInt("replaced", 5);
  KeyValueStore::SetInt("replaced", 6);
  Reopen();

  EXPECT_EQ(KeyValueStore::GetInt("TotalGold"), 123456);
  EXPECT_EQ(KeyValueStore::GetInt("lowest"), INT_MIN);
  EXPECT_EQ(KeyValueStore::GetInt("highest"), INT_MAX);
  EXPECT_EQ(KeyValueStore::GetString("LastLoginTime"), "2027-01-05 10:00:00");
  EXPECT_EQ(KeyValueStore::GetString("chinese"), "金币 ✓");
  EXPECT_EQ(KeyValueStore::GetInt("replaced"), 6);
  // A stored empty text is a value, not an absent key.
  EXPECT_TRUE(KeyValueStore::HasKey("emptyText"));
  EXPECT_EQ(KeyValueStore::GetString("emptyText", "default"), "");
  // Never written: the defaults.
  EXPECT_FALSE(KeyValueStore::HasKey("stage7"));
  EXPECT_EQ(KeyValueStore::GetInt("stage7"), 0);
  EXPECT_EQ(KeyValueStore::GetInt("stage7", -1), -1);
  EXPECT_EQ(KeyValueStore::GetString("stage7"), "");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(KeyValueStoreTest, KeyOfTheOtherTypeReadsTheDefault) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  KeyValueStore::SetInt("number", 42);
  KeyValueStore::SetString("digits", "42");
  KeyValueStore::SetInt("becameText", 1);
  KeyValueStore::SetString("becameText", "now text");
  KeyValueStore::SetString("becameNumber", "was text");
  KeyValueStore::SetInt("becameNumber", 9);

  EXPECT_EQ(KeyValueStore::GetString("number", "dflt"), "dflt");
  EXPECT_EQ(KeyValueStore::GetInt("digits", -7), -7);
  EXPECT_EQ(KeyValueStore::GetInt("becameText", -7), -7);
  EXPECT_EQ(KeyValueStore::GetString("becameText"), "now text");
  EXPECT_EQ(KeyValueStore::GetString("becameNumber", "dflt"), "dflt");
  EXPECT_EQ(KeyValueStore::GetInt("becameNumber"), 9);
}

TEST_F(KeyValueStoreTest, KeysAreDataWhateverTheyHold) {
  const std::vector<std::string> keys = {"it's",
                                         "say \"hi\"",
                                         "'); DROP TABLE kv; --",
                                         "a%",
                                         "a_",
                                         "a",
                                         "中文键",
                                         "🚀 emoji",
                                         "",
                                         std::string("nul\0in", 7),
                                         "nul",
                                         "trailing space ",
                                         "Stage1",
                                         "stage1"};
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  for (size_t i = 0; i < keys.size(); ++i) KeyValueStore::SetInt(keys[i], static_cast<int>(i));
  Reopen();
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(KeyValueStore::GetInt(keys[i], -1), static_cast<int>(i)) << "key " << keys[i];
  }
  EXPECT_EQ(KeyValueStore::All().size(), keys.size());

  // Deleting one key touches no other, even one that a pattern would match.
  KeyValueStore::DeleteKey("a%");
  EXPECT_FALSE(KeyValueStore::HasKey("a%"));
  EXPECT_TRUE(KeyValueStore::HasKey("a"));
  EXPECT_TRUE(KeyValueStore::HasKey("a_"));
  EXPECT_EQ(KeyValueStore::All().size(), keys.size() - 1);
}

TEST_F(KeyValueStoreTest, AllListsEveryEntrySortedByKey) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  KeyValueStore::SetString("b", "text");
  KeyValueStore::SetInt("a", 1);
  KeyValueStore::SetInt("B", -2);
  KeyValueStore::SetString("a2", "");

  std::vector<KeyValueStore::Entry> all = KeyValueStore::All();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].key, "B");
  EXPECT_TRUE(all[0].isInt);
  EXPECT_EQ(all[0].intValue, -2);
  EXPECT_EQ(all[1].key, "a");
  EXPECT_TRUE(all[1].isInt);
  EXPECT_EQ(all[1].intValue, 1);
  EXPECT_EQ(all[2].key, "a2");
  EXPECT_FALSE(all[2].isInt);
  EXPECT_EQ(all[2].text, "");
  EXPECT_EQ(all[3].key, "b");
  EXPECT_FALSE(all[3].isInt);
  EXPECT_EQ(all[3].text, "text");
}

TEST_F(KeyValueStoreTest, DeletionsSurviveReopening) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  KeyValueStore::SetInt("keep", 1);
  KeyValueStore::SetInt("drop", 2);
  KeyValueStore::DeleteKey("drop");
  Reopen();
  EXPECT_TRUE(KeyValueStore::HasKey("keep"));
  EXPECT_FALSE(KeyValueStore::HasKey("drop"));

  KeyValueStore::DeleteAll();
  Reopen();
  EXPECT_TRUE(KeyValueStore::All().empty());
}

TEST_F(KeyValueStoreTest, WithoutADatabaseValuesLiveInMemoryOnly) {
  EXPECT_FALSE(KeyValueStore::IsOpen());
  KeyValueStore::SetInt("gold", 10);
  KeyValueStore::SetString("name", "tank");
  EXPECT_EQ(KeyValueStore::GetInt("gold"), 10);
  EXPECT_EQ(KeyValueStore::GetString("name"), "tank");

  // The file is the truth once open; memory values neither leak into it nor come back.
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  EXPECT_FALSE(KeyValueStore::HasKey("gold"));
  KeyValueStore::Close();
  EXPECT_FALSE(KeyValueStore::HasKey("gold"));
}

TEST_F(KeyValueStoreTest, GarbageFileIsMovedAsideWithItsBytes) {
  fs::create_directories(DbFile().parent_path());
  std::string garbage = "this is no database, just the bytes of a broken save";
  garbage.append(5000, '\x5a');
  WriteBytes(DbFile(), garbage);
  WriteBytes(fs::path(DbFile()) += "-wal", "stale wal");

  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  EXPECT_TRUE(KeyValueStore::All().empty());
  KeyValueStore::SetInt("gold", 3);
  Reopen();
  EXPECT_EQ(KeyValueStore::GetInt("gold"), 3);

  std::vector<fs::path> aside = AsideCopies();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), garbage);
  EXPECT_EQ(ReadBytes(fs::path(aside[0]) += "-wal"), "stale wal");

  std::vector<std::string> warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(DbFile().string() + " "), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(aside[0].string()), std::string::npos) << warnings[0];
}

TEST_F(KeyValueStoreTest, MovingAsideNeverReplacesAnEarlierCopy) {
  fs::create_directories(DbFile().parent_path());
  for (const char* bytes : {"first broken file", "second broken file"}) {
    KeyValueStore::Close();
    fs::remove(DbFile());
    WriteBytes(DbFile(), std::string(bytes) + std::string(200, '!'));
    ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  }
  std::vector<fs::path> aside = AsideCopies();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents[0], "first broken file" + std::string(200, '!'));
  EXPECT_EQ(contents[1], "second broken file" + std::string(200, '!'));
}

TEST_F(KeyValueStoreTest, DatabaseWithDamagedPagesIsMovedAside) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  for (int i = 0; i < 400; ++i) {
    KeyValueStore::SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
  }
  KeyValueStore::Close();
  std::string bytes = ReadBytes(DbFile());
  ASSERT_GT(bytes.size(), 16384u);
  // Keep the header page, scribble over the pages of the table.
  for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
  WriteBytes(DbFile(), bytes);

  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  EXPECT_TRUE(KeyValueStore::All().empty());
  ASSERT_EQ(AsideCopies().size(), 1u);
  EXPECT_EQ(ReadBytes(AsideCopies()[0]), bytes);
  EXPECT_EQ(Warnings().size(), 1u);
}

TEST_F(KeyValueStoreTest, OtherDatabasesAreMovedAsideNotUsed) {
  for (const char* schema : {"CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);",
                             "CREATE TABLE scores(name TEXT, points INTEGER);"}) {
    SCOPED_TRACE(schema);
    KeyValueStore::Close();
    fs::remove_all(DbFile().parent_path());
    fs::create_directories(DbFile().parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::string original = ReadBytes(DbFile());

    ASSERT_TRUE(KeyValueStore::Open(DbFile()));
    KeyValueStore::SetInt("gold", 1);
    EXPECT_EQ(KeyValueStore::GetInt("gold"), 1);
    ASSERT_EQ(AsideCopies().size(), 1u);
    EXPECT_EQ(ReadBytes(AsideCopies()[0]), original);
  }
}

TEST_F(KeyValueStoreTest, UnusableFolderFallsBackToMemoryAndSaysSo) {
  // A plain file where the store's folder should be: nothing can be created under it.
  fs::path blocker = folder.Path() / "blocker";
  WriteBytes(blocker, "not a folder");
  fs::path dbFile = blocker / "store.db";

  EXPECT_FALSE(KeyValueStore::Open(dbFile));
  EXPECT_FALSE(KeyValueStore::IsOpen());
  KeyValueStore::SetInt("gold", 8);
  EXPECT_EQ(KeyValueStore::GetInt("gold"), 8);
  EXPECT_EQ(ReadBytes(blocker), "not a folder");
  std::vector<std::string> warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(dbFile.string()), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("memory"), std::string::npos) << warnings[0];
}

// A run killed without warning (the phone's task killer) keeps every value it had set: after a
// few sets, and after so many that the log has grown several times and started over from its
// beginning once its sets were copied into the database.
TEST_F(KeyValueStoreTest, KilledProcessLosesNoValueAlreadySet) {
  for (int passes : {1, 9}) {
    SCOPED_TRACE(std::to_string(passes) + " sets of every key");
    KeyValueStore::Close();
    fs::remove_all(DbFile().parent_path());
    ExpectKilledRunKeepsEveryValue(passes);
  }
}

void KeyValueStoreTest::ExpectKilledRunKeepsEveryValue(int passes) {
  constexpr int kCount = 100;
  ASSERT_TRUE(KilledAfter([&] {
    const bool opened = KeyValueStore::Open(DbFile());
    for (int pass = passes - 1; pass >= 0; --pass) {
      for (int i = 0; i < kCount; ++i) {
        KeyValueStore::SetInt("stage" + std::to_string(i), i * 7 + pass);
        KeyValueStore::SetString("time" + std::to_string(i),
                                 "value " + std::to_string(i + pass) + std::string(200, '.'));
      }
    }
    return opened;
  }));

  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(KeyValueStore::GetInt("stage" + std::to_string(i), -1), i * 7) << i;
    EXPECT_EQ(KeyValueStore::GetString("time" + std::to_string(i)),
              "value " + std::to_string(i) + std::string(200, '.'));
  }
  EXPECT_TRUE(Warnings().empty());
}

// A file the game made before with large pages is rebuilt with small ones at its next open and
// keeps every value, the sets its killed run left in the log beside it included. A file left
// between the rebuild and the return to the log (killed there) opens as well.
TEST_F(KeyValueStoreTest, AStoreWithLargePagesIsRebuiltKeepingEveryValue) {
  auto pragma = [&](const char* name) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(DbFile().c_str(), &db), SQLITE_OK);
    std::string value;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
  };
  fs::create_directories(DbFile().parent_path());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(DbFile().c_str(), &db) != SQLITE_OK) _exit(1);
    sqlite3_exec(db,
                 "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                 "ivalue INTEGER, svalue TEXT)",
                 nullptr, nullptr, nullptr);
    for (int i = 0; i < 300; ++i) {
      std::string set = "INSERT OR REPLACE INTO kv VALUES('stage" + std::to_string(i) + "', 0, " +
                        std::to_string(i * 3) + ", NULL); INSERT OR REPLACE INTO kv VALUES('time" +
                        std::to_string(i) + "', 1, NULL, 'value " + std::to_string(i) + "')";
      if (sqlite3_exec(db, set.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
    }
    raise(SIGKILL);  // never closes: the last sets stay in the log
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_GT(fs::file_size(WithLog(DbFile())), 0u);

  auto expectEveryValue = [&] {
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(KeyValueStore::GetInt("stage" + std::to_string(i), -1), i * 3) << i;
      ASSERT_EQ(KeyValueStore::GetString("time" + std::to_string(i)), "value " + std::to_string(i));
    }
  };
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  expectEveryValue();
  KeyValueStore::SetInt("stage0", 7);
  KeyValueStore::Close();
  EXPECT_EQ(pragma("page_size"), "1024");
  EXPECT_EQ(pragma("journal_mode"), "wal");

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DbFile().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "PRAGMA journal_mode=DELETE; UPDATE kv SET ivalue = 0 WHERE key = 'stage0'",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  expectEveryValue();
  KeyValueStore::Close();
  EXPECT_EQ(pragma("journal_mode"), "wal");
  EXPECT_TRUE(Warnings().empty());
  EXPECT_TRUE(AsideCopies().empty());
}

// The file is the game's own while it is open: another program can neither read it nor change
// it under the game (it is told the file is busy), so the values the game reads from memory are
// the file's. What another program writes while the game is closed shows at the next open.
TEST_F(KeyValueStoreTest, TheOpenStoreIsTheGamesOwn) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  KeyValueStore::SetInt("gold", 5);
  EXPECT_EQ(KeyValueStore::GetInt("missing", -1), -1);
  auto otherProgram = [&](const char* sql) {
    sqlite3* other = nullptr;
    EXPECT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
    int rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return rc;
  };
  const char* change =
      "UPDATE kv SET ivalue = 7 WHERE key = 'gold';"
      "INSERT INTO kv VALUES('missing', 0, 3, NULL)";
  EXPECT_EQ(otherProgram("SELECT * FROM kv") & 0xff, SQLITE_BUSY);
  EXPECT_EQ(otherProgram(change) & 0xff, SQLITE_BUSY);
  KeyValueStore::SetInt("gold", 6);
  EXPECT_EQ(KeyValueStore::GetInt("gold"), 6);
  EXPECT_FALSE(KeyValueStore::HasKey("missing"));
  Reopen();
  EXPECT_EQ(KeyValueStore::GetInt("gold"), 6);
  KeyValueStore::Close();
  EXPECT_EQ(otherProgram(change), SQLITE_OK);
  Reopen();
  EXPECT_EQ(KeyValueStore::GetInt("gold"), 7);
  EXPECT_EQ(KeyValueStore::GetInt("missing"), 3);
  EXPECT_TRUE(Warnings().empty());
}

// The writes of one action land together: a kill inside the scope keeps none of them, reads
// inside see them, nested scopes commit with the outermost, and an exception rolls back.
TEST_F(KeyValueStoreTest, TransactionScopeCommitsTogetherOrNotAtAll) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  KeyValueStore::SetInt("stage1", 3);
  KeyValueStore::SetInt("stage2", 3);
  {
    StoreTransaction merge;
    KeyValueStore::SetInt("stage1", 0);
    {
      StoreTransaction inner;
      KeyValueStore::SetInt("stage2", 4);
    }
    EXPECT_EQ(StoreTransaction::Depth(), 1);
    EXPECT_EQ(KeyValueStore::GetInt("stage2"), 4);  // seen inside
  }
  EXPECT_EQ(StoreTransaction::Depth(), 0);
  Reopen();
  EXPECT_EQ(KeyValueStore::GetInt("stage1", -1), 0);
  EXPECT_EQ(KeyValueStore::GetInt("stage2"), 4);

  try {
    StoreTransaction failing;
    KeyValueStore::SetInt("stage1", 9);
    throw std::runtime_error("load failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(KeyValueStore::GetInt("stage1", -1), 0);

  // Killed between the two writes of a scope: on reopening, the state before it. (The store is
  // closed first: an open one holds the file, and the killed run is another program.)
  KeyValueStore::Close();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!KeyValueStore::Open(DbFile())) _exit(1);
    StoreTransaction swap;
    KeyValueStore::SetInt("stage1", 4);
    raise(SIGKILL);
    KeyValueStore::SetInt("stage2", 0);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  Reopen();
  EXPECT_EQ(KeyValueStore::GetInt("stage1", -1), 0);
  EXPECT_EQ(KeyValueStore::GetInt("stage2"), 4);
  EXPECT_TRUE(Warnings().empty());
}

// A store the machine will not let us write is no damaged store: it stays where it is, byte for
// byte, the run plays from what it holds, and the reason is there for the notice and the log.
TEST_F(KeyValueStoreTest, AStoreThatCannotBeWrittenIsReadAndLeftUntouched) {
  struct Case {
    KeyValueStore::Fault fault;
    bool readable;
    const char* because;
  };
  for (const Case& c : {Case{KeyValueStore::Fault::ReadOnly, true, "read-only"},
                        Case{KeyValueStore::Fault::DiskFull, true, "full"},
                        Case{KeyValueStore::Fault::Unreadable, false, "cannot be read"}}) {
    SCOPED_TRACE(c.because);
    KeyValueStore::Close();
    fs::remove_all(DbFile().parent_path());
    ASSERT_TRUE(KeyValueStore::Open(DbFile()));
    KeyValueStore::SetInt("stage1", 7);
    KeyValueStore::SetString("LastLoginTime", "2027-01-05 10:00:00");
    KeyValueStore::Close();
    const std::string bytes = ReadBytes(DbFile());
    const auto written = fs::last_write_time(DbFile());
    Journal::Clear();

    KeyValueStore::InjectFault(c.fault);
    EXPECT_FALSE(KeyValueStore::Open(DbFile()));
    EXPECT_FALSE(KeyValueStore::IsOpen());
    EXPECT_NE(KeyValueStore::SaveProblem().find(c.because), std::string::npos)
        << KeyValueStore::SaveProblem();
    EXPECT_EQ(KeyValueStore::GetInt("stage1"), c.readable ? 7 : 0);
    EXPECT_EQ(KeyValueStore::GetString("LastLoginTime"), c.readable ? "2027-01-05 10:00:00" : "");
    // The run goes on in memory.
    KeyValueStore::SetInt("stage1", 8);
    KeyValueStore::SetInt("stage2", 1);
    EXPECT_EQ(KeyValueStore::GetInt("stage1"), 8);
    std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(DbFile().string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("will not be saved"), std::string::npos) << warnings[0];
    KeyValueStore::Close();

    EXPECT_EQ(ReadBytes(DbFile()), bytes);
    EXPECT_EQ(fs::last_write_time(DbFile()), written);
    EXPECT_TRUE(AsideCopies().empty());
    KeyValueStore::InjectFault(KeyValueStore::Fault::None);
    Reopen();
    EXPECT_TRUE(KeyValueStore::SaveProblem().empty());
    EXPECT_EQ(KeyValueStore::GetInt("stage1"), 7);
    EXPECT_FALSE(KeyValueStore::HasKey("stage2"));
  }
}

// Another program holding the store's write lock when the game starts: the open waits a moment,
// then the run plays from what the file holds, says the file is locked, and keeps its actions
// in memory; the file keeps what it had.
TEST_F(KeyValueStoreTest, AStoreLockedByAnotherProgramIsReadAndNotSaved) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  KeyValueStore::SetInt("stage1", 3);
  KeyValueStore::SetInt("stage2", 3);
  KeyValueStore::Close();
  std::vector<std::string> told;
  KeyValueStore::SetSaveProblemListener([&](const std::string& why) { told.push_back(why); });

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(KeyValueStore::Open(DbFile()));
  EXPECT_FALSE(KeyValueStore::IsOpen());
  EXPECT_NE(KeyValueStore::SaveProblem().find("locked"), std::string::npos)
      << KeyValueStore::SaveProblem();
  EXPECT_EQ(KeyValueStore::GetInt("stage1"), 3);
  {
    StoreTransaction merge;
    KeyValueStore::SetInt("stage1", 0);
    KeyValueStore::SetInt("stage2", 4);
  }
  KeyValueStore::SetInt("TotalGold", 500);
  EXPECT_EQ(KeyValueStore::GetInt("stage1", -1), 0);
  EXPECT_EQ(KeyValueStore::GetInt("stage2"), 4);
  EXPECT_EQ(KeyValueStore::GetInt("TotalGold"), 500);
  EXPECT_TRUE(told.empty());  // the open's reason is the notice; nothing stopped during the run
  EXPECT_EQ(Warnings().size(), 1u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  Reopen();
  EXPECT_EQ(KeyValueStore::GetInt("stage1"), 3);
  EXPECT_EQ(KeyValueStore::GetInt("stage2"), 3);
  EXPECT_FALSE(KeyValueStore::HasKey("TotalGold"));
}

// The disk filling up in the middle of an action: the action is whole in the run and in the log
// beside the file, and saving stops once the store's thread meets the full disk (told once). The
// file keeps the state before the action; the next open with room gives it the action, and not
// what was set after saving stopped.
TEST_F(KeyValueStoreTest, ADiskThatFillsDuringAnActionStopsSavingWithTheActionKeptWhole) {
  std::vector<std::string> told;
  KeyValueStore::SetSaveProblemListener([&](const std::string& why) { told.push_back(why); });
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  KeyValueStore::SetInt("stage1", 5);
  KeyValueStore::SetInt("stage2", 2);
  KeyValueStore::Flush();
  KeyValueStore::InjectFault(KeyValueStore::Fault::DiskFull);
  {
    StoreTransaction swap;
    KeyValueStore::SetInt("stage1", 2);
    KeyValueStore::SetInt("stage2", 5);
  }
  KeyValueStore::Flush();
  EXPECT_FALSE(KeyValueStore::IsOpen());
  EXPECT_NE(KeyValueStore::SaveProblem().find("full"), std::string::npos);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(KeyValueStore::GetInt("stage1"), 2);
  EXPECT_EQ(KeyValueStore::GetInt("stage2"), 5);
  KeyValueStore::SetInt("stage3", 1);
  EXPECT_EQ(KeyValueStore::GetInt("stage3"), 1);
  KeyValueStore::Close();
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(FileValue("stage1"), 5);
  EXPECT_EQ(FileValue("stage2"), 2);

  KeyValueStore::InjectFault(KeyValueStore::Fault::None);
  Reopen();
  EXPECT_EQ(KeyValueStore::GetInt("stage1"), 2);
  EXPECT_EQ(KeyValueStore::GetInt("stage2"), 5);
  EXPECT_FALSE(KeyValueStore::HasKey("stage3"));
}

// While the database lags behind the log (its thread held), the run reads its own changes, a key
// untouched since the open from the file, and nothing of what a delete of every key removed; a
// kill then loses none of it: a store that cannot be written shows it, the next open saves it.
TEST_F(KeyValueStoreTest, SetsOnlyInTheLogAreReadAndSurviveAKill) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  KeyValueStore::SetInt("old", 1);
  KeyValueStore::SetInt("untouched", 7);
  KeyValueStore::SetString("gone", "soon");
  KeyValueStore::Close();

  EXPECT_TRUE(KilledAfter([&] {
    bool ok = KeyValueStore::Open(DbFile());
    KeyValueStore::HoldWrites(true);
    KeyValueStore::DeleteAll();
    ok = ok && !KeyValueStore::HasKey("untouched") && KeyValueStore::All().empty();
    {
      StoreTransaction action;
      KeyValueStore::SetInt("old", 2);
      KeyValueStore::SetString("text", std::string(3000, 't'));
    }
    KeyValueStore::SetInt("late", 3);
    const auto all = KeyValueStore::All();
    return ok && all.size() == 3 && all[0].key == "late" && all[1].key == "old" &&
           all[1].intValue == 2 && KeyValueStore::GetString("text").size() == 3000;
  }));
  EXPECT_EQ(FileValue("old"), 1);  // the file itself never had them

  auto expectTheKilledRun = [] {
    EXPECT_EQ(KeyValueStore::GetInt("old"), 2);
    EXPECT_EQ(KeyValueStore::GetInt("late"), 3);
    EXPECT_EQ(KeyValueStore::GetString("text"), std::string(3000, 't'));
    EXPECT_FALSE(KeyValueStore::HasKey("untouched"));
    EXPECT_FALSE(KeyValueStore::HasKey("gone"));
  };
  KeyValueStore::InjectFault(KeyValueStore::Fault::ReadOnly);
  EXPECT_FALSE(KeyValueStore::Open(DbFile()));
  expectTheKilledRun();
  KeyValueStore::Close();
  KeyValueStore::InjectFault(KeyValueStore::Fault::None);
  Reopen();
  expectTheKilledRun();
  KeyValueStore::Close();
  EXPECT_EQ(FileValue("old"), 2);
  EXPECT_EQ(FileValue("untouched"), -1);
}

// A run that exits without closing the store (the window's connection lost ends the game with
// exit()) ends the store's thread cleanly, with the log's sets given to the file first.
TEST_F(KeyValueStoreTest, AnExitWithoutACloseGivesTheFileTheLogsSets) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!KeyValueStore::Open(DbFile())) _exit(3);
    KeyValueStore::HoldWrites(true);
    KeyValueStore::SetInt("gold", 42);
    std::exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FileValue("gold"), 42);
}

// A text larger than the whole log still lands in the file, after the sets before it and before
// the ones after it.
TEST_F(KeyValueStoreTest, ATextLargerThanTheLogIsSavedInItsPlace) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  const std::string big(400 * 1024, 'b');
  KeyValueStore::SetString("order", "first");
  KeyValueStore::SetString("big", big);
  KeyValueStore::SetString("order", "last");
  Reopen();
  EXPECT_EQ(KeyValueStore::GetString("big"), big);
  EXPECT_EQ(KeyValueStore::GetString("order"), "last");
}

// A log beside the database that is not its own (a file that is no log; the log of a database
// someone removed, still holding sets) is moved aside with its bytes, never read into the store,
// and a fresh log is kept.
TEST_F(KeyValueStoreTest, ALogThatIsNotTheDatabasesOwnIsMovedAside) {
  const fs::path logFile = fs::path(DbFile()) += "-sets";
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"not a log",
       [&] {
         fs::create_directories(DbFile().parent_path());
         WriteBytes(logFile, "a file the player left there");
       }},
      {"of a removed database",
       [&] {
         ASSERT_TRUE(KeyValueStore::Open(DbFile()));
         KeyValueStore::HoldWrites(true);
         KeyValueStore::SetInt("gold", 5);  // only in the log, as a kill would leave it
         const std::string held = ReadBytes(logFile);
         KeyValueStore::HoldWrites(false);
         KeyValueStore::Close();
         fs::remove_all(DbFile().parent_path());
         fs::create_directories(DbFile().parent_path());
         WriteBytes(logFile, held);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyValueStore::Close();
    fs::remove_all(DbFile().parent_path());
    c.make();
    Journal::Clear();
    const std::string bytes = ReadBytes(logFile);
    ASSERT_TRUE(KeyValueStore::Open(DbFile()));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("moved it aside"), std::string::npos) << Warnings()[0];
    EXPECT_FALSE(KeyValueStore::HasKey("gold"));
    KeyValueStore::SetInt("gold", 1);
    Reopen();
    EXPECT_EQ(KeyValueStore::GetInt("gold"), 1);
    std::vector<std::string> aside;
    for (const auto& item : fs::directory_iterator(DbFile().parent_path())) {
      if (item.path().filename().string().starts_with("store.db-sets.corrupt-")) {
        aside.push_back(ReadBytes(item.path()));
      }
    }
    EXPECT_EQ(aside, std::vector<std::string>{bytes});
  }
}

}  // namespace
}  // namespace engine
