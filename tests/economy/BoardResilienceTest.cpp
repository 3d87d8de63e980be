// The board when something underneath it fails: a tank whose template cannot be built, and a
// store that cannot be written. Neither loses a tank nor touches the player's saved records.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/LanguageType.h"
#include "economy/ShopUI.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/platform/Application.h"
#include "engine/platform/Journal.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

namespace fs = std::filesystem;

class BoardResilienceTest : public MainScreenFixture {
 protected:
  void SetUp() override {
    MainScreenFixture::SetUp();
    savedRoot = engine::Resources::AssetsRoot();
  }
  void TearDown() override {
    engine::KeyValueStore::InjectFault(engine::KeyValueStore::Fault::None);
    MainScreenFixture::TearDown();
    engine::Resources::SetAssetsRoot(savedRoot);
    engine::Templates::ClearCache();
  }

  // The game's assets with one file replaced: a tree of links to the real files, with real
  // folders only along the path of the replaced one.
  void UseAssetsWith(const fs::path& relative, const std::string& text) {
    const fs::path mirror = DataFolder() / "assets";
    fs::path from = savedRoot;
    fs::path to = mirror;
    fs::create_directories(to);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
      for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.path().filename() != *part) {
          fs::create_symlink(entry.path(), to / entry.path().filename());
        }
      }
      from /= *part;
      to /= *part;
      if (std::next(part) != relative.end()) fs::create_directories(to);
    }
    std::ofstream(to, std::ios::binary) << text;
    engine::Resources::SetAssetsRoot(mirror);
    engine::Templates::ClearCache();
  }

  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path savedRoot;
};

TEST_F(BoardResilienceTest, ATankThatCannotBeBuiltLeavesEverySlotAsItWas) {
  UseAssetsWith("Resources/Prefabs/Tank/Tank5.json", R"({"name": "Tank5", "scale": [1e400, 1]})");
  PutBoard({{1, 3}, {2, 4}, {5, 4}, {7, 5}, {8, 2}});
  BootScreen();
  // The stored 5 cannot be shown; its record is kept for a build that can.
  EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 0, 0, 4, 0, 0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(StoredStage(7), 5);
  EXPECT_FALSE(WarningsWith("Prefabs/Tank/Tank5.json: at /scale/0: number overflow").empty());

  Drag("//TankStage2", "//TankStage5");  // a merge into the broken level
  EXPECT_EQ(StoredBoard(), (std::vector<int>{3, 4, 0, 0, 4, 0, 5, 2, 0, 0, 0, 0}));
  EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 0, 0, 4, 0, 0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(Stage(2)->tankID, 4);
  EXPECT_EQ(Stage(5)->tankID, 4);

  // The same drops with buildable tanks still act.
  Drag("//TankStage1", "//TankStage8");
  EXPECT_EQ(StoredBoard(), (std::vector<int>{2, 4, 0, 0, 4, 0, 5, 3, 0, 0, 0, 0}));

  // Buying the broken tank takes no gold and fills no slot; the slot stays free for the next.
  Step(0.5f);
  const int gold = TotalGold::totalGold();
  ShopUI::instance->OnItemClick(5);
  EXPECT_EQ(TotalGold::totalGold(), gold);
  EXPECT_TRUE(Stage(3)->isEmpty());
  EXPECT_EQ(StoredStage(3), 0);
  EXPECT_EQ(Stored("TopTankCount"), 0);
  ShopUI::instance->OnItemClick(1);
  EXPECT_EQ(Stage(3)->tankID, 1);
}

// A slot whose template gives its number as text keeps no number: the field is reported, and
// the slot's tank is kept out of the records rather than written as "stage0".
TEST_F(BoardResilienceTest, ASlotWithoutAValidNumberWritesNoRecord) {
  BootScreen();
  auto t = engine::Templates::Parse(
      R"({"name": "TankStage13", "children": [{"name": "TankRoot"}],
          "components": [{"type": "TankStage", "stageIndex": "3", "tankRoot": "TankRoot"}]})",
      "Prefabs/Test/TextNumberedSlot");
  ASSERT_NE(t, nullptr);
  engine::GameObject* slot = engine::Templates::Instantiate(*t, nullptr);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(WarningsWith("Prefabs/Test/TextNumberedSlot: TankStage13: TankStage.stageIndex").size(),
            1u)
      << ::testing::PrintToString(warnings);
  TankStage* stage = slot->GetComponent<TankStage>();
  EXPECT_EQ(stage->stageIndex, 0);
  const auto before = engine::KeyValueStore::All().size();
  ASSERT_TRUE(stage->AddTank(2));
  EXPECT_EQ(stage->tankID, 2);
  stage->ClearTank();
  EXPECT_FALSE(engine::KeyValueStore::HasKey("stage0"));
  EXPECT_EQ(engine::KeyValueStore::All().size(), before);
  EXPECT_EQ(WarningsWith("TankStage13 has no slot number").size(), 2u);
}

// Read-only or full at the start: the board is the saved board, the player is told that progress
// is not being saved, play goes on, and the file is the same byte for byte afterwards.
TEST_F(BoardResilienceTest, AStoreThatCannotBeWrittenIsPlayedFromAndLeftAlone) {
  for (auto fault :
       {engine::KeyValueStore::Fault::ReadOnly, engine::KeyValueStore::Fault::DiskFull}) {
    SCOPED_TRACE(static_cast<int>(fault));
    engine::KeyValueStore::InjectFault(engine::KeyValueStore::Fault::None);
    engine::KeyValueStore::DeleteAll();
    MarkGuidesSeen();
    PutBoard({{2, 4}, {5, 4}});
    CommonFunc::PutStoreInt("TotalGold", 50000);
    CommonFunc::PutStoreInt("LocalLanguage", static_cast<int>(LanguageType::Simplified));
    // Every level already seen: the only notice is about saving.
    CommonFunc::PutStoreInt("TankUnlockedLevel", 10);
    engine::KeyValueStore::Close();
    const fs::path file = DataFolder() / "records.db";
    const std::string bytes = Bytes(file);
    engine::Journal::Clear();

    engine::KeyValueStore::InjectFault(fault);
    engine::Runtime::Reset();
    EXPECT_FALSE(engine::KeyValueStore::Open(file));
    ASSERT_NE(Boot(), nullptr);
    Frames(1);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 4, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(TotalGold::totalGold(), 50000 + 10);
    EXPECT_EQ(Journal("notice"), std::vector<std::string>{"数据保存失败"});

    Drag("//TankStage2", "//TankStage5");
    EXPECT_EQ(Shown(), (std::vector<int>{0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(StoredStage(5), 5);  // this run's records, in memory
    EXPECT_EQ(Journal("notice").size(), 1u);
    engine::Runtime::Reset();
    engine::KeyValueStore::Close();
    EXPECT_EQ(Bytes(file), bytes);

    engine::KeyValueStore::InjectFault(engine::KeyValueStore::Fault::None);
    ASSERT_NE(Restart(), nullptr);
    EXPECT_EQ(StoredStage(2), 4);
    EXPECT_EQ(StoredStage(5), 4);
  }
}

// Damaged records: they are moved aside, a new game begins, and the player is told why, in the
// language of the machine (the records that named theirs are gone).
TEST_F(BoardResilienceTest, DamagedRecordsAreSetAsideAndThePlayerIsTold) {
  struct Case {
    const char* language;
    const char* notice;
  };
  for (const Case& c : {Case{"ChineseSimplified", "存档已损坏,已重新开始"},
                        Case{"ChineseTraditional", "存檔已損壞,已重新開始"},
                        Case{"English", "Saved data was damaged; starting afresh"}}) {
    SCOPED_TRACE(c.notice);
    engine::Runtime::Reset();
    engine::KeyValueStore::Close();
    const fs::path file = DataFolder() / "records.db";
    for (const auto& item : fs::directory_iterator(DataFolder())) {
      if (item.path().filename().string().starts_with("records.db")) fs::remove(item.path());
    }
    std::ofstream(file, std::ios::binary)
        << "SQLite format 3" << std::string(1, '\0') << std::string(3000, '\x17');
    engine::Journal::Clear();
    engine::Application::SetSystemLanguageOverride(c.language);
    EXPECT_TRUE(engine::KeyValueStore::Open(file));
    ASSERT_NE(Boot(), nullptr);
    Frames(1);
    EXPECT_EQ(Journal("notice"), std::vector<std::string>{c.notice});
    EXPECT_FALSE(engine::KeyValueStore::DamagedCopy().empty());
    EXPECT_TRUE(fs::exists(engine::KeyValueStore::DamagedCopy()));
    ASSERT_NE(Restart(), nullptr);
    EXPECT_TRUE(engine::KeyValueStore::DamagedCopy().empty()) << "told once, not at every start";
  }
  engine::Application::SetSystemLanguageOverride("ChineseSimplified");
}

// The disk filling up during play: the notice comes once, the moment a write is refused, in the
// player's language; the refused action and the ones after it are whole on the screen and in
// this run's records, and the next start has every action before the refusal, whole.
TEST_F(BoardResilienceTest, SavingThatStopsDuringPlayIsToldOnceAndLosesNothingOfTheRun) {
  CommonFunc::PutStoreInt("LocalLanguage", static_cast<int>(LanguageType::English));
  CommonFunc::PutStoreInt("TankUnlockedLevel", 10);
  PutBoard({{2, 4}, {5, 4}, {6, 1}, {7, 2}, {8, 2}});
  BootScreen();
  EXPECT_TRUE(Journal("notice").empty());
  Drag("//TankStage7", "//TankStage8");  // saved: the disk still has room
  engine::KeyValueStore::InjectFault(engine::KeyValueStore::Fault::DiskFull);
  Drag("//TankStage2", "//TankStage5");
  Drag("//TankStage6", "//BtnConvert");
  EXPECT_EQ(Journal("notice"), std::vector<std::string>{"Could not save the data"});
  EXPECT_EQ(StoredBoard(), (std::vector<int>{0, 0, 0, 0, 5, 0, 0, 3, 0, 0, 0, 0}));
  EXPECT_EQ(Stored("FuYiTank1"), 1);
  EXPECT_EQ(WarningsWith("nothing more is saved").size(), 1u);

  engine::KeyValueStore::InjectFault(engine::KeyValueStore::Fault::None);
  ASSERT_NE(Restart(), nullptr);
  EXPECT_EQ(StoredStage(8), 3);
  EXPECT_EQ(StoredStage(7), 0);
  EXPECT_EQ(StoredStage(2), 4);
  EXPECT_EQ(StoredStage(5), 4);
  EXPECT_EQ(StoredStage(6), 1);
  EXPECT_EQ(Stored("FuYiTank1"), 0);
}

}  // namespace
}  // namespace tankmerge::test
