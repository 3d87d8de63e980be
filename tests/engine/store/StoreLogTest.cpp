#include "engine/store/StoreLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Kind = StoreLog::Change::Kind;

// A batch as read back, with its texts copied out of the log.
struct Seen {
  Kind kind;
  std::string key;
  bool isText;
  int intValue;
  std::string text;
  bool operator==(const Seen&) const = default;
};

std::vector<std::vector<Seen>> Batches(const StoreLog& log) {
  std::vector<std::vector<Seen>> batches;
  log.Read(StoreLog::Begin(), log.End(), [&](std::span<const StoreLog::Change> batch) {
    auto& seen = batches.emplace_back();
    for (const auto& c : batch) {
      seen.push_back({c.kind, std::string(c.key), c.isText, c.intValue, std::string(c.text)});
    }
  });
  return batches;
}

std::vector<std::vector<Seen>> FileBatches(const fs::path& file, bool& read) {
  std::vector<std::vector<Seen>> batches;
  std::string problem;
  read = StoreLog::ReadFile(
      file,
      [&](std::span<const StoreLog::Change> batch) {
        auto& seen = batches.emplace_back();
        for (const auto& c : batch) {
          seen.push_back({c.kind, std::string(c.key), c.isText, c.intValue, std::string(c.text)});
        }
      },
      problem);
  return batches;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Poke(const fs::path& file, std::size_t at, char byte) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(at));
  f.put(byte);
}

class StoreLogTest : public ::testing::Test {
 protected:
  fs::path File() const { return folder.Path() / "store.db-sets"; }

  void OpenLog(StoreLog& log) {
    std::string problem;
    ASSERT_EQ(log.Open(File(), problem), StoreLog::OpenResult::Opened) << problem;
  }

  test::TestFolder folder;
};

const std::vector<Seen> kPurse = {{Kind::Put, "TotalGold", true, 0, "12345678901234567890"}};
const std::vector<Seen> kMerge = {{Kind::Put, "stage2", false, 0, ""},
                                  {Kind::Put, "stage5", false, 5, ""},
                                  {Kind::Delete, "pending", false, 0, ""}};
const std::vector<Seen> kReset = {{Kind::DeleteAll, "", false, 0, ""}};

std::vector<StoreLog::Change> Views(const std::vector<Seen>& batch) {
  std::vector<StoreLog::Change> views;
  for (const Seen& s : batch) views.push_back({s.kind, s.key, s.isText, s.intValue, s.text});
  return views;
}

// What a run appends is what the next one reads, batch by batch, in order; a new run starts
// empty and never reads the batches of the one before, even where their bytes still lie.
TEST_F(StoreLogTest, BatchesAreReadBackInOrderUntilTheLogStartsOver) {
  {
    StoreLog log;
    OpenLog(log);
    EXPECT_EQ(log.End(), StoreLog::Begin());
    for (const auto* batch : {&kPurse, &kMerge, &kReset}) ASSERT_TRUE(log.Append(Views(*batch)));
    EXPECT_EQ(Batches(log), (std::vector<std::vector<Seen>>{kPurse, kMerge, kReset}));
  }
  StoreLog log;
  OpenLog(log);
  EXPECT_EQ(Batches(log), (std::vector<std::vector<Seen>>{kPurse, kMerge, kReset}));
  bool read = false;
  EXPECT_EQ(FileBatches(File(), read), (std::vector<std::vector<Seen>>{kPurse, kMerge, kReset}));
  EXPECT_TRUE(read);

  log.Restart();
  ASSERT_TRUE(log.Append(Views(kMerge)));  // shorter than the three it writes over
  log.Close();
  OpenLog(log);
  EXPECT_EQ(Batches(log), (std::vector<std::vector<Seen>>{kMerge}));
}

// A batch cut off or damaged (a kill in the middle of writing it, a bad sector) ends the log
// there: the batches before it are read, no part of it or of what follows.
TEST_F(StoreLogTest, ADamagedBatchEndsTheLogWithTheOnesBeforeItKept) {
  std::size_t second = 0;
  {
    StoreLog log;
    OpenLog(log);
    ASSERT_TRUE(log.Append(Views(kPurse)));
    second = log.End();
    ASSERT_TRUE(log.Append(Views(kMerge)));
    ASSERT_TRUE(log.Append(Views(kPurse)));
  }
  const std::string clean = ReadBytes(File());
  struct Case {
    const char* name;
    std::size_t at;
  };
  for (const Case& c :
       {Case{"its run", second}, Case{"its length", second + 4}, Case{"its checksum", second + 12},
        Case{"a key's byte", second + 16 + 16}, Case{"a change's kind", second + 16}}) {
    SCOPED_TRACE(c.name);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << clean;
    Poke(File(), c.at, static_cast<char>(clean[c.at] ^ 0x5a));
    StoreLog log;
    OpenLog(log);
    EXPECT_EQ(Batches(log), (std::vector<std::vector<Seen>>{kPurse}));
    EXPECT_EQ(log.End(), second);
    bool read = false;
    EXPECT_EQ(FileBatches(File(), read), (std::vector<std::vector<Seen>>{kPurse}));
    // The next batch goes where the damaged one was.
    ASSERT_TRUE(log.Append(Views(kReset)));
    EXPECT_EQ(Batches(log), (std::vector<std::vector<Seen>>{kPurse, kReset}));
  }
}

// A full log refuses the batch that does not fit, and keeps every one before it.
TEST_F(StoreLogTest, AFullLogRefusesTheBatchThatDoesNotFit) {
  StoreLog log;
  OpenLog(log);
  const std::string big(40 * 1024, 'x');
  const std::vector<StoreLog::Change> batch = {{Kind::Put, "big", true, 0, big}};
  int appended = 0;
  while (log.Append(batch)) ++appended;
  EXPECT_GT(appended, 0);
  EXPECT_GT(log.End() + big.size(), StoreLog::kSize);  // no room was left
  EXPECT_EQ(Batches(log).size(), static_cast<std::size_t>(appended));
  const std::string huge(StoreLog::kSize, 'y');
  log.Restart();
  EXPECT_FALSE(log.Append({{{Kind::Put, "huge", true, 0, huge}}}));
  EXPECT_TRUE(log.Append(batch));
}

// A file by that name that is not a log is somebody else's: reported, never written to.
TEST_F(StoreLogTest, AFileThatIsNoLogIsReportedAndLeftAlone) {
  const std::string bytes = "notes the player keeps beside the save";
  std::ofstream(File(), std::ios::binary) << bytes;
  StoreLog log;
  std::string problem;
  EXPECT_EQ(log.Open(File(), problem), StoreLog::OpenResult::Damaged);
  EXPECT_NE(problem.find("not a store log"), std::string::npos) << problem;
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(ReadBytes(File()), bytes);
  bool read = true;
  EXPECT_TRUE(FileBatches(File(), read).empty());
  EXPECT_FALSE(read);
  // A missing file holds nothing, and is no problem.
  EXPECT_TRUE(FileBatches(folder.Path() / "none-sets", read).empty());
  EXPECT_TRUE(read);
}

}  // namespace
}  // namespace engine
