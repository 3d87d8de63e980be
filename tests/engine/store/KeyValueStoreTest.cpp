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
#include <map>

#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "engine/store/LegacySetLog.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path WithSuffix(fs::path file, const char* suffix) {
  file += suffix;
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
          !name.ends_with("-shm") && !name.ends_with("-sets") && !name.ends_with("-journal")) {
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
    return ValueIn(DbFile().string(), SQLITE_OPEN_READWRITE, key);
  }
  // The same through SQLite opened at `name` with `flags` (a URI to read the file as immutable).
  static int ValueIn(const std::string& name, int flags, const char* key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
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
  EXPECT_EQ(KeyValueStore::DamagedCopy(), AsideCopies()[0]);  // what the player is told of
  EXPECT_EQ(Warnings().size(), 1u);
  Reopen();
  EXPECT_TRUE(KeyValueStore::DamagedCopy().empty());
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

// A run killed without warning (the phone's task killer) keeps every value it had set: after a
// few sets, and after so many that the log holds thousands of commits.
TEST_F(KeyValueStoreTest, KilledProcessLosesNoValueAlreadySet) {
  for (int passes : {1, 9}) {
    SCOPED_TRACE(std::to_string(passes) + " sets of every key");
    KeyValueStore::Close();
    fs::remove_all(DbFile().parent_path());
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
}

// A run that exits without closing the store (the window's connection lost ends the game with
// exit()) leaves a file that holds every set, with no log beside it.
TEST_F(KeyValueStoreTest, AnExitWithoutACloseLeavesEverySetInTheFile) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!KeyValueStore::Open(DbFile())) _exit(3);
    KeyValueStore::SetInt("gold", 42);
    std::exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(WithSuffix(DbFile(), "-wal")));
  EXPECT_EQ(FileValue("gold"), 42);
}

// Replacing every record (a save code read in) is one action: a kill in the middle leaves the
// old records, and the new ones are all there afterwards, nothing of the old left.
TEST_F(KeyValueStoreTest, ReplacingEveryRecordIsOneAction) {
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  KeyValueStore::SetInt("gold", 5);
  KeyValueStore::SetString("name", "old");
  const std::vector<KeyValueStore::Entry> code = {
      {"TotalGold", true, 900, ""}, {"name", false, 0, "new"}, {"stage1", true, 3, ""}};
  KeyValueStore::Close();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!KeyValueStore::Open(DbFile())) _exit(1);
    KeyValueStore::SetTestHook([](KeyValueStore::Point point, std::string_view key) {
      if (point == KeyValueStore::Point::Write && key == "name") raise(SIGKILL);
    });
    KeyValueStore::ReplaceAll(code);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  KeyValueStore::SetTestHook({});
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  EXPECT_EQ(KeyValueStore::GetInt("gold"), 5);
  EXPECT_EQ(KeyValueStore::GetString("name"), "old");
  EXPECT_EQ(KeyValueStore::All().size(), 2u);

  KeyValueStore::ReplaceAll(code);
  Reopen();
  const auto all = KeyValueStore::All();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].key, "TotalGold");
  EXPECT_EQ(all[0].intValue, 900);
  EXPECT_EQ(all[1].text, "new");
  EXPECT_FALSE(KeyValueStore::HasKey("gold"));
}

// A store the machine will not let us write is no damaged store: it stays where it is, byte for
// byte (its log too), the run plays from what it holds (the commits in the log of a killed run
// included), and the reason is there for the notice and the log.
TEST_F(KeyValueStoreTest, AStoreThatCannotBeWrittenIsReadAndLeftUntouched) {
  struct Case {
    KeyValueStore::Fault fault;
    bool readable;
    const char* because;
  };
  const fs::path wal = WithSuffix(DbFile(), "-wal");
  for (bool killed : {false, true}) {
    for (const Case& c : {Case{KeyValueStore::Fault::ReadOnly, true, "read-only"},
                          Case{KeyValueStore::Fault::DiskFull, true, "full"},
                          Case{KeyValueStore::Fault::Unreadable, false, "cannot be read"}}) {
      SCOPED_TRACE(std::string(c.because) + (killed ? ", the last run killed" : ""));
      KeyValueStore::Close();
      fs::remove_all(DbFile().parent_path());
      auto play = [] {
        KeyValueStore::SetInt("stage1", 7);
        StoreTransaction action;
        KeyValueStore::SetString("LastLoginTime", "2027-01-05 10:00:00");
        KeyValueStore::SetInt("stage2", 2);
      };
      if (killed) {
        ASSERT_TRUE(KilledAfter([&] {
          const bool opened = KeyValueStore::Open(DbFile());
          play();
          return opened;
        }));
        ASSERT_TRUE(fs::exists(wal));
      } else {
        ASSERT_TRUE(KeyValueStore::Open(DbFile()));
        play();
        KeyValueStore::Close();
      }
      const std::string bytes = ReadBytes(DbFile());
      const std::string logBytes = killed ? ReadBytes(wal) : "";
      const auto written = fs::last_write_time(DbFile());
      Journal::Clear();

      KeyValueStore::InjectFault(c.fault);
      EXPECT_FALSE(KeyValueStore::Open(DbFile()));
      EXPECT_FALSE(KeyValueStore::IsOpen());
      EXPECT_NE(KeyValueStore::SaveProblem().find(c.because), std::string::npos)
          << KeyValueStore::SaveProblem();
      EXPECT_EQ(KeyValueStore::GetInt("stage1"), c.readable ? 7 : 0);
      EXPECT_EQ(KeyValueStore::GetInt("stage2"), c.readable ? 2 : 0);
      EXPECT_EQ(KeyValueStore::GetString("LastLoginTime"), c.readable ? "2027-01-05 10:00:00" : "");
      // The run goes on in memory.
      KeyValueStore::SetInt("stage1", 8);
      KeyValueStore::SetInt("stage3", 1);
      EXPECT_EQ(KeyValueStore::GetInt("stage1"), 8);
      std::vector<std::string> warnings = Warnings();
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(DbFile().string()), std::string::npos) << warnings[0];
      EXPECT_NE(warnings[0].find("will not be saved"), std::string::npos) << warnings[0];
      KeyValueStore::Close();

      EXPECT_TRUE(ReadBytes(DbFile()) == bytes);
      EXPECT_EQ(fs::last_write_time(DbFile()), written);
      EXPECT_EQ(fs::exists(wal), killed);
      if (killed) {
        EXPECT_TRUE(ReadBytes(wal) == logBytes);
      }
      EXPECT_TRUE(AsideCopies().empty());
      KeyValueStore::InjectFault(KeyValueStore::Fault::None);
      Reopen();
      EXPECT_TRUE(KeyValueStore::SaveProblem().empty());
      EXPECT_EQ(KeyValueStore::GetInt("stage1"), 7);
      EXPECT_EQ(KeyValueStore::GetInt("stage2"), 2);
      EXPECT_FALSE(KeyValueStore::HasKey("stage3"));
    }
  }
}

// A second running copy of the game holds the file: this copy waits a moment, then plays from
// what the other has committed (its log included), says the file is locked, keeps its own
// actions in memory, and leaves both files as they were.
TEST_F(KeyValueStoreTest, AStoreLockedByASecondCopyOfTheGameIsReadAndNotSaved) {
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    close(ready[0]);
    close(release[1]);
    const bool opened = KeyValueStore::Open(DbFile());
    KeyValueStore::SetInt("stage1", 3);
    {
      StoreTransaction merge;
      KeyValueStore::SetInt("stage2", 3);
      KeyValueStore::SetString("name", "first copy");
    }
    const char done = opened ? 'y' : 'n';
    if (write(ready[1], &done, 1) != 1) _exit(1);
    char go = 0;
    if (read(release[0], &go, 1) != 1) _exit(1);
    KeyValueStore::SetInt("stage1", 4);  // after the second copy looked
    KeyValueStore::Close();
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  ASSERT_EQ(done, 'y');
  const fs::path wal = WithSuffix(DbFile(), "-wal");
  const std::string bytes = ReadBytes(DbFile()), logBytes = ReadBytes(wal);
  ASSERT_FALSE(logBytes.empty());

  std::vector<std::string> told;
  KeyValueStore::SetSaveProblemListener([&](const std::string& why) { told.push_back(why); });
  EXPECT_FALSE(KeyValueStore::Open(DbFile()));
  EXPECT_NE(KeyValueStore::SaveProblem().find("locked"), std::string::npos)
      << KeyValueStore::SaveProblem();
  EXPECT_EQ(KeyValueStore::GetInt("stage1"), 3);
  EXPECT_EQ(KeyValueStore::GetInt("stage2"), 3);
  EXPECT_EQ(KeyValueStore::GetString("name"), "first copy");
  {
    StoreTransaction swap;
    KeyValueStore::SetInt("stage2", 0);
    KeyValueStore::SetInt("TotalGold", 500);
  }
  EXPECT_EQ(KeyValueStore::GetInt("stage2", -1), 0);
  EXPECT_EQ(KeyValueStore::GetInt("TotalGold"), 500);
  EXPECT_TRUE(told.empty());  // the open's reason is the notice; nothing stopped during the run
  EXPECT_EQ(Warnings().size(), 1u);
  KeyValueStore::Close();
  EXPECT_TRUE(ReadBytes(DbFile()) == bytes);
  EXPECT_TRUE(ReadBytes(wal) == logBytes);

  ASSERT_EQ(write(release[1], "g", 1), 1);
  int status = 0;
  waitpid(other, &status, 0);
  close(ready[0]);
  close(release[1]);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  Reopen();
  EXPECT_EQ(KeyValueStore::GetInt("stage1"), 4);
  EXPECT_EQ(KeyValueStore::GetInt("stage2"), 3);
  EXPECT_FALSE(KeyValueStore::HasKey("TotalGold"));
}

// ---- A disk that fills up during the run ----

// A file layer over the system's whose disk holds only so many more bytes: a write past them is
// refused as SQLite's full disk, as a real one is.
class FillingDisk {
 public:
  FillingDisk() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "filling-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FillingDisk::Open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Every database opened through it is closed first.
  ~FillingDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  FillingDisk(const FillingDisk&) = delete;
  FillingDisk& operator=(const FillingDisk&) = delete;

  // Room for `bytes` more bytes (of writes, wherever they land); negative for no limit.
  void Room(long long bytes) { room_ = bytes; }
  bool Refused() const { return refused_; }

 private:
  struct File {
    sqlite3_file base;
    FillingDisk* disk;
    sqlite3_file* real;  // the system's file, in the bytes after this struct
  };

  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags,
                  int* outFlags) {
    auto* disk = static_cast<FillingDisk*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    file->disk = disk;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = disk->base_->xOpen(disk->base_, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK || !file->real->pMethods) {
      file->base.pMethods = nullptr;
      return rc;
    }
    disk->methods_ = *file->real->pMethods;
    disk->methods_.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    disk->methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
      return Real(f)->pMethods->xRead(Real(f), p, n, at);
    };
    disk->methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
      FillingDisk* disk = reinterpret_cast<File*>(f)->disk;
      if (disk->room_ >= 0 && n > disk->room_) {
        disk->refused_ = true;
        return SQLITE_FULL;
      }
      if (disk->room_ >= 0) disk->room_ -= n;
      return Real(f)->pMethods->xWrite(Real(f), p, n, at);
    };
    disk->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      return Real(f)->pMethods->xTruncate(Real(f), size);
    };
    disk->methods_.xSync = [](sqlite3_file* f, int flags) {
      return Real(f)->pMethods->xSync(Real(f), flags);
    };
    disk->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    };
    disk->methods_.xLock = [](sqlite3_file* f, int lock) {
      return Real(f)->pMethods->xLock(Real(f), lock);
    };
    disk->methods_.xUnlock = [](sqlite3_file* f, int lock) {
      return Real(f)->pMethods->xUnlock(Real(f), lock);
    };
    disk->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    disk->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    disk->methods_.xSectorSize = [](sqlite3_file* f) {
      return Real(f)->pMethods->xSectorSize(Real(f));
    };
    disk->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    // No shared memory and no mapped pages: the store keeps its log's index in its own memory.
    disk->methods_.iVersion = 1;
    file->base.pMethods = &disk->methods_;
    return SQLITE_OK;
  }

  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  long long room_ = -1;
  bool refused_ = false;
};

// The disk filling up at every moment of a run of actions (a swap, a purchase with its text, a
// lone set): saving stops at the first write the disk refuses, the player is told once, the run
// goes on with that action and the ones after it whole in memory, and the next start with room
// has every action up to the refused one, whole, and nothing after it.
TEST_F(KeyValueStoreTest, ADiskThatFillsDuringTheRunStopsSavingAndKeepsEveryActionBeforeIt) {
  constexpr int kActions = 24;
  auto act = [](int n) {
    if (n % 3 == 2) {
      KeyValueStore::SetInt("TotalGold", n * 100);
      return;
    }
    StoreTransaction action;
    KeyValueStore::SetInt("stage" + std::to_string(n % 12), n);
    KeyValueStore::SetInt("stage" + std::to_string((n + 5) % 12), -n);
    KeyValueStore::SetString("note" + std::to_string(n % 4), std::string(700 * n, 'a' + n % 26));
  };
  auto records = [] {
    std::map<std::string, std::string> all;
    for (const auto& e : KeyValueStore::All()) {
      all[e.key] = e.isInt ? std::to_string(e.intValue) : e.text;
    }
    return all;
  };
  // The records after each action, from a run with room.
  std::vector<std::map<std::string, std::string>> after{{}};
  for (int n = 1; n <= kActions; ++n) {
    act(n);
    after.push_back(records());
  }
  KeyValueStore::Close();

  FillingDisk disk;
  for (long long room = 0; room < 200000; room += room < 20000 ? 1500 : 9000) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    KeyValueStore::Close();
    fs::remove_all(DbFile().parent_path());
    disk.Room(-1);
    ASSERT_TRUE(KeyValueStore::Open(DbFile()));
    std::vector<std::string> told;
    KeyValueStore::SetSaveProblemListener([&](const std::string& why) { told.push_back(why); });
    disk.Room(room);
    int saved = 0;
    for (int n = 1; n <= kActions; ++n) {
      act(n);
      if (KeyValueStore::IsOpen()) saved = n;
      if (n % 8 == 0) KeyValueStore::Flush();  // the calm moments copy the log into the file
    }
    ASSERT_EQ(records(), after[kActions]) << "the run plays on with every action";
    if (saved < kActions) {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_NE(told[0].find("full"), std::string::npos) << told[0];
      EXPECT_NE(KeyValueStore::SaveProblem().find("full"), std::string::npos);
    } else {
      EXPECT_TRUE(told.empty());
    }
    KeyValueStore::Close();
    KeyValueStore::SetSaveProblemListener({});
    disk.Room(-1);
    Journal::Clear();
    ASSERT_TRUE(KeyValueStore::Open(DbFile()));
    EXPECT_EQ(records(), after[saved]) << saved << " actions were saved";
    EXPECT_TRUE(Warnings().empty());
    if (saved == kActions) break;
  }
  KeyValueStore::Close();  // its files use the disk's layer
  EXPECT_TRUE(disk.Refused());
}

// ---- Checkpoints ----

// Commits go to the log alone; a calm moment's Flush copies them into the file and empties the
// log; and a log that no calm moment empties is copied once it reaches its cap, so it never
// grows without bound.
TEST_F(KeyValueStoreTest, TheLogIsCopiedIntoTheFileAtCalmMomentsAndAtItsCap) {
  auto fileAlone = [&](const char* key) {
    // The database file without its log, as SQLite reads an immutable file.
    return ValueIn("file:" + DbFile().string() + "?immutable=1",
                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, key);
  };
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  EXPECT_EQ(KeyValueStore::LogPages(), 0);
  KeyValueStore::SetInt("gold", 1);
  EXPECT_GT(KeyValueStore::LogPages(), 0);
  EXPECT_FALSE(KeyValueStore::WantsCheckpoint());
  EXPECT_EQ(fileAlone("gold"), -1);
  int sets = 1;
  while (!KeyValueStore::WantsCheckpoint()) {
    KeyValueStore::SetInt("gold", ++sets);
    ASSERT_LT(sets, 10 * KeyValueStore::kCheckpointPages);
  }
  {
    StoreTransaction action;
    KeyValueStore::SetInt("gold", ++sets);
    EXPECT_FALSE(KeyValueStore::WantsCheckpoint()) << "never inside an action";
  }
  KeyValueStore::Flush();
  EXPECT_EQ(KeyValueStore::LogPages(), 0);
  EXPECT_EQ(fileAlone("gold"), sets);

  // No calm moment: the log is copied at its cap, and stays within it.
  std::uintmax_t largestLog = 0;
  int capped = 0;
  for (int i = 0; i < 3 * KeyValueStore::kLogCapPages; ++i) {
    const int before = KeyValueStore::LogPages();
    KeyValueStore::SetString("note" + std::to_string(i % 50),
                             std::to_string(i) + std::string(3000, 'x'));
    ASSERT_LE(KeyValueStore::LogPages(), KeyValueStore::kLogCapPages);
    if (KeyValueStore::LogPages() < before) ++capped;
    largestLog = std::max(largestLog, fs::file_size(WithSuffix(DbFile(), "-wal")));
  }
  EXPECT_GE(capped, 2);
  EXPECT_LE(largestLog, (KeyValueStore::kLogCapPages + 8) * 4136u);
  KeyValueStore::Close();
  EXPECT_FALSE(fs::exists(WithSuffix(DbFile(), "-wal"))) << "the close copies and removes the log";
}

// ---- Power cuts ----

// A power cut keeps of the log whatever the disk had written: any copy of the database with its
// log taken between two commits, and that log cut short anywhere (the last moments lost), opens
// as the state after some whole action, never part of one or a mix of two.
TEST_F(KeyValueStoreTest, APowerCutLeavesTheStateAfterSomeWholeAction) {
  using Records = std::map<std::string, std::string>;
  auto records = [] {
    Records all;
    for (const auto& e : KeyValueStore::All()) {
      all[e.key] = e.isInt ? std::to_string(e.intValue) : e.text;
    }
    return all;
  };
  struct Copy {
    std::string db, wal;
    std::size_t state;  // the index of the state it was taken in
  };
  std::vector<Records> states;
  std::vector<Copy> copies;
  const fs::path wal = WithSuffix(DbFile(), "-wal");
  auto takeCopy = [&] {
    copies.push_back(
        {ReadBytes(DbFile()), fs::exists(wal) ? ReadBytes(wal) : "", states.size() - 1});
  };
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  states.push_back(records());
  takeCopy();
  KeyValueStore::SetTestHook([&](KeyValueStore::Point point, std::string_view) {
    if (point != KeyValueStore::Point::Committed) return;
    states.push_back(records());
    takeCopy();
  });
  for (int n = 1; n <= 40; ++n) {
    if (n % 5 == 0) {
      KeyValueStore::SetInt("TotalGold", n);
    } else if (n == 17) {
      KeyValueStore::ReplaceAll({{"TotalGold", true, 1, ""}, {"restored", false, 0, "yes"}});
    } else {
      StoreTransaction merge;
      KeyValueStore::SetInt("stage" + std::to_string(n % 12), 0);
      KeyValueStore::SetInt("stage" + std::to_string((n + 1) % 12), n);
      KeyValueStore::SetString("history", std::string(400 * (n % 9), 'h') + std::to_string(n));
      if (n % 7 == 0) KeyValueStore::DeleteKey("stage" + std::to_string((n + 3) % 12));
    }
    if (n % 13 == 0) {
      KeyValueStore::Flush();  // a checkpoint between two actions
      takeCopy();
    }
  }
  KeyValueStore::SetTestHook({});
  KeyValueStore::Close();

  const fs::path cut = folder.Path() / "cut" / "records.db";
  int opened = 0;
  for (const Copy& copy : copies) {
    // The log as written, and cut at points across its frames (headers, pages, the very end).
    std::vector<std::size_t> lengths = {copy.wal.size()};
    for (std::size_t at = 0; at < copy.wal.size(); at += 1531) lengths.push_back(at);
    for (std::size_t length : lengths) {
      SCOPED_TRACE("copy in state " + std::to_string(copy.state) + ", log cut to " +
                   std::to_string(length) + " of " + std::to_string(copy.wal.size()));
      KeyValueStore::Close();
      fs::remove_all(cut.parent_path());
      fs::create_directories(cut.parent_path());
      WriteBytes(cut, copy.db);
      if (!copy.wal.empty()) WriteBytes(WithSuffix(cut, "-wal"), copy.wal.substr(0, length));
      Journal::Clear();
      ASSERT_TRUE(KeyValueStore::Open(cut));
      const Records seen = records();
      EXPECT_TRUE(Warnings().empty());
      bool whole = false;
      for (std::size_t s = 0; s <= copy.state && !whole; ++s) whole = seen == states[s];
      EXPECT_TRUE(whole) << "a state that never existed after a whole action";
      if (length == copy.wal.size()) {
        EXPECT_EQ(seen, states[copy.state]);
      }
      ++opened;
    }
  }
  EXPECT_GT(opened, 200);
}

// ---- Records of the earlier versions ----

// The earlier versions' log of sets, written here in its format: batches of changes under the
// log's run number, each with its length and checksum.
struct OldChange {
  int kind = 0;  // 0 a set, 1 a delete, 2 a delete of every key
  std::string key;
  bool isText = false;
  int intValue = 0;
  std::string text;
};

std::string OldSetLog(std::uint32_t run, const std::vector<std::vector<OldChange>>& batches) {
  auto put32 = [](std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
  };
  std::string log(64, '\0');
  log.replace(0, 8, "TMSTLOG1");
  put32(log, 8, run);
  for (const auto& batch : batches) {
    std::string body;
    for (const OldChange& c : batch) {
      std::string head(16, '\0');
      head[0] = static_cast<char>(c.kind);
      head[1] = c.isText ? 1 : 0;
      put32(head, 4, static_cast<std::uint32_t>(c.intValue));
      put32(head, 8, static_cast<std::uint32_t>(c.key.size()));
      put32(head, 12, static_cast<std::uint32_t>(c.text.size()));
      body += head + c.key + c.text;
    }
    std::string head(16, '\0');
    put32(head, 0, run);
    put32(head, 4, static_cast<std::uint32_t>(body.size()));
    put32(head, 8, static_cast<std::uint32_t>(batch.size()));
    std::string whole = head + body;
    put32(
        whole, 12,
        LegacySetLog::Checksum(reinterpret_cast<const unsigned char*>(whole.data()), body.size()));
    whole.resize((whole.size() + 7) / 8 * 8, '\0');
    log += whole;
  }
  log.resize(256 * 1024, '\0');  // the earlier versions reserved the whole file
  return log;
}

// A database as the earlier versions left it: WAL mode, the store's table, no mark of this
// version; with SQLite's log beside it when that run was killed.
void OldVersionDatabase(const fs::path& file, const std::map<std::string, int>& values,
                        bool killed) {
  fs::create_directories(file.parent_path());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(1);
    sqlite3_exec(db,
                 "PRAGMA page_size=1024; PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL;"
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                 "ivalue INTEGER, svalue TEXT)",
                 nullptr, nullptr, nullptr);
    for (const auto& [key, value] : values) {
      const std::string set =
          "INSERT OR REPLACE INTO kv VALUES('" + key + "', 0, " + std::to_string(value) + ", NULL)";
      if (sqlite3_exec(db, set.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
    }
    if (killed) raise(SIGKILL);
    sqlite3_close(db);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(killed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(fs::exists(WithSuffix(file, "-wal")), killed);
}

// An earlier version killed with sets only in its log: the first open gives the database every
// set of the log's run, in order, batches of a transaction whole, up to the first batch cut off,
// then removes the log; the next open finds the same.
TEST_F(KeyValueStoreTest, AnUpgradeGivesTheDatabaseTheSetsTheEarlierVersionLeftInItsLog) {
  OldVersionDatabase(DbFile(), {{"TotalGold", 100}, {"stage1", 4}, {"stage2", 4}, {"old", 1}},
                     true);
  const std::vector<std::vector<OldChange>> batches = {
      {{0, "TotalGold", false, 150, ""}},
      {{0, "stage1", false, 0, ""}, {0, "stage2", false, 5, ""}},  // a merge
      {{0, "LastLoginTime", true, 0, "2027-01-03 21:14:09"}},
      {{1, "old", false, 0, ""}},
      {{0, "TotalGold", false, 8994468, ""}},
  };
  std::string log = OldSetLog(7, batches);
  // After the whole batches: one cut off by the kill, then what is left of an earlier run.
  std::string tail = OldSetLog(7, {{{0, "TotalGold", false, 1, ""}}}).substr(64, 40);
  tail.resize(32);
  std::string stale = OldSetLog(6, {{{0, "stage2", false, 99, ""}}}).substr(64, 48);
  const std::size_t end = OldSetLog(7, batches).find_last_not_of('\0') / 8 * 8 + 8;
  log.replace(end, tail.size(), tail);
  log.replace(end + 40, stale.size(), stale);
  const fs::path oldLog = WithSuffix(DbFile(), "-sets");
  WriteBytes(oldLog, log);

  auto expectUpgraded = [] {
    EXPECT_EQ(KeyValueStore::GetInt("TotalGold"), 8994468);
    EXPECT_EQ(KeyValueStore::GetInt("stage1", -1), 0);
    EXPECT_EQ(KeyValueStore::GetInt("stage2"), 5);
    EXPECT_EQ(KeyValueStore::GetString("LastLoginTime"), "2027-01-03 21:14:09");
    EXPECT_FALSE(KeyValueStore::HasKey("old"));
    EXPECT_EQ(KeyValueStore::All().size(), 4u);
  };
  // A copy that cannot write plays from the database and the log, and leaves both.
  KeyValueStore::InjectFault(KeyValueStore::Fault::ReadOnly);
  EXPECT_FALSE(KeyValueStore::Open(DbFile()));
  expectUpgraded();
  KeyValueStore::Close();
  EXPECT_TRUE(ReadBytes(oldLog) == log);
  KeyValueStore::InjectFault(KeyValueStore::Fault::None);

  Journal::Clear();
  ASSERT_TRUE(KeyValueStore::Open(DbFile()));
  expectUpgraded();
  EXPECT_FALSE(fs::exists(oldLog));
  EXPECT_TRUE(Warnings().empty()) << Warnings()[0];
  Reopen();
  expectUpgraded();
  EXPECT_TRUE(AsideCopies().empty());
}

// A log of sets that is not the database's (copied from another folder beside a database its
// game closed, left beside a database that is gone, found after this version already wrote the
// database, or no log at all) is moved aside with its bytes and never read into the store.
TEST_F(KeyValueStoreTest, AnUpgradeMovesALogThatIsNotTheDatabasesAside) {
  const fs::path oldLog = WithSuffix(DbFile(), "-sets");
  const std::string foreign = OldSetLog(3, {{{0, "TotalGold", false, 48910, ""}}});
  struct Case {
    const char* name;
    std::function<void()> make;
    int gold;  // what the records hold after the open
  };
  const Case cases[] = {
      {"beside a database its game closed",
       [&] {
         OldVersionDatabase(DbFile(), {{"TotalGold", 8994468}}, false);
         WriteBytes(oldLog, foreign);
       },
       8994468},
      {"beside no database",
       [&] {
         fs::create_directories(DbFile().parent_path());
         WriteBytes(oldLog, foreign);
       },
       0},
      {"beside a database this version wrote, killed",
       [&] {
         ASSERT_TRUE(KilledAfter([&] {
           const bool opened = KeyValueStore::Open(DbFile());
           KeyValueStore::SetInt("TotalGold", 8994468);
           return opened;
         }));
         WriteBytes(oldLog, foreign);
       },
       8994468},
      {"no log",
       [&] {
         OldVersionDatabase(DbFile(), {{"TotalGold", 8994468}}, true);
         WriteBytes(oldLog, "a file the player left there");
       },
       8994468},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyValueStore::Close();
    fs::remove_all(DbFile().parent_path());
    c.make();
    Journal::Clear();
    const std::string bytes = ReadBytes(oldLog);
    ASSERT_TRUE(KeyValueStore::Open(DbFile()));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("moved it aside"), std::string::npos) << Warnings()[0];
    EXPECT_EQ(KeyValueStore::GetInt("TotalGold"), c.gold);
    EXPECT_FALSE(fs::exists(oldLog));
    std::vector<std::string> aside;
    for (const auto& item : fs::directory_iterator(DbFile().parent_path())) {
      if (item.path().filename().string().starts_with("store.db-sets.corrupt-")) {
        aside.push_back(ReadBytes(item.path()));
      }
    }
    EXPECT_TRUE(aside == std::vector<std::string>{bytes});
    Reopen();
    EXPECT_EQ(KeyValueStore::GetInt("TotalGold"), c.gold);
  }
}

}  // namespace
}  // namespace engine
