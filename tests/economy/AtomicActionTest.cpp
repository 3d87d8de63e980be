// Every player action on the main screen is saved whole or not at all: a run killed at any
// moment of an action's saving leaves, on the next start, the records of just before the
// action or of just after it, never a mix, and no tank appears or goes missing on the way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

using Records = std::map<std::string, std::string>;

class AtomicActionTest : public MainScreenFixture {
 protected:
  struct Action {
    const char* what;
    Slots board;
    // Brings the screen to the moment just before the action (drags under way, prompts open).
    std::function<void()> prepare;
    // The step that acts: the store's writes from here on belong to the action.
    std::function<void()> act;
    // What a tank is worth in the smallest tank: merging two makes one of twice the worth. The
    // board and the enlisted inventory together keep their worth through every action but a
    // purchase, which adds the bought tank's.
    int addedWorth = 0;
  };

  // Every record as text, read from the data folder's store as the next start would.
  Records ReadRecords() {
    engine::KeyValueStore::Close();
    EXPECT_TRUE(engine::KeyValueStore::Open(DataFolder() / "records.db"));
    Records records;
    for (const auto& e : engine::KeyValueStore::All()) {
      records[e.key] = e.isInt ? std::to_string(e.intValue) : "\"" + e.text + "\"";
    }
    engine::KeyValueStore::Close();
    return records;
  }

  static int Worth(const Records& records) {
    int worth = 0;
    auto number = [&](const std::string& key) {
      auto it = records.find(key);
      return it == records.end() ? 0 : std::stoi(it->second);
    };
    for (int slot = 1; slot <= 12; ++slot) {
      int tank = number("stage" + std::to_string(slot));
      if (tank > 0) worth += 1 << (tank - 1);
    }
    for (int tank = 1; tank <= 10; ++tank)
      worth += number("FuYiTank" + std::to_string(tank)) << (tank - 1);
    return worth;
  }

  // Runs the action in a child process on a fresh data folder holding `action.board`. The child
  // kills itself at the store's `killAt`-th moment (1-based) of the action's saving, counted from
  // the begin of its transaction to the commit's end. Returns the number of moments the action
  // went through when it ran to its end, or 0 when the child was killed.
  int RunChild(const Action& action, int killAt) {
    engine::KeyValueStore::Close();
    std::filesystem::remove_all(DataFolder() / "records.db");
    std::filesystem::remove_all(DataFolder() / "records.db-wal");
    std::filesystem::remove_all(DataFolder() / "records.db-shm");
    EXPECT_TRUE(engine::KeyValueStore::Open(DataFolder() / "records.db"));
    PutBoard(action.board);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      if (!Restart()) _exit(3);
      Frames(1);
      action.prepare();
      int seen = 0;
      int depth = 0;
      bool begun = false;
      engine::KeyValueStore::SetTestHook([&](engine::KeyValueStore::Point point, std::string_view) {
        using P = engine::KeyValueStore::Point;
        if (point == P::Begin) {
          ++depth;
          begun = true;
        }
        if (!begun || depth == 0) return;  // saving that is not the action's (the purse's beat)
        if (++seen == killAt) raise(SIGKILL);
        if (point == P::Committed) --depth;
      });
      action.act();
      engine::KeyValueStore::SetTestHook({});
      if (write(fds[1], &seen, sizeof seen) != sizeof seen) _exit(4);
      _exit(0);
    }
    close(fds[1]);
    int seen = 0;
    ssize_t got = read(fds[0], &seen, sizeof seen);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      return 0;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(got, static_cast<ssize_t>(sizeof seen));
    return seen;
  }

  void ExpectAtomic(const Action& action) {
    SCOPED_TRACE(action.what);
    // Killed as the action's saving begins: the records before it.
    ASSERT_EQ(RunChild(action, 1), 0) << "the action saved nothing in a transaction";
    const Records before = ReadRecords();
    const int moments = RunChild(action, 1 << 20);
    ASSERT_GE(moments, 4) << "begin, a write, commit, committed";
    const Records after = ReadRecords();
    ASSERT_NE(before, after);
    EXPECT_EQ(Worth(after), Worth(before) + action.addedWorth);
    for (int killAt = 2; killAt <= moments; ++killAt) {
      SCOPED_TRACE("killed at moment " + std::to_string(killAt) + " of " + std::to_string(moments));
      ASSERT_EQ(RunChild(action, killAt), 0);
      const Records seen = ReadRecords();
      EXPECT_TRUE(seen == before || seen == after) << Diff(seen, before, after);
      // Only the last moment, the commit done, shows the action.
      EXPECT_EQ(seen == after, killAt == moments);
    }
  }

  static std::string Diff(const Records& seen, const Records& before, const Records& after) {
    std::string out = "records that are neither:";
    for (const auto& [key, value] : seen) {
      auto b = before.find(key);
      auto a = after.find(key);
      if ((b == before.end() || b->second != value) || (a == after.end() || a->second != value)) {
        out += " " + key + "=" + value;
      }
    }
    return out;
  }
};

TEST_F(AtomicActionTest, EveryBoardAndShopActionIsSavedWholeOrNotAtAll) {
  // A drag's press and moves come first; its release is the action.
  auto press = [](std::string from, std::string to) {
    return [from, to] { PressAndMove(ScreenPointOf(from), ScreenPointOf(to)); };
  };
  auto release = [](std::string to) { return [to] { Release(ScreenPointOf(to)); }; };
  const std::vector<Action> actions = {
      {"merge", {{2, 4}, {5, 4}}, press("//TankStage2", "//TankStage5"), release("//TankStage5")},
      {"move", {{1, 3}}, press("//TankStage1", "//TankStage6"), release("//TankStage6")},
      {"swap", {{1, 3}, {2, 7}}, press("//TankStage1", "//TankStage2"), release("//TankStage2")},
      {"enlist by drop",
       {{6, 6}, {7, 2}},
       press("//TankStage6", "//BtnConvert"),
       release("//BtnConvert")},
      {"enlist everything",
       {{1, 2}, {5, 2}, {9, 9}},
       [this] {
         Step(0.5f);
         ASSERT_TRUE(Tap("//BtnAllConvert"));
       },
       [this] { ASSERT_TRUE(Tap("//BtnConfirm")); }},
      {"buy", {{1, 5}}, [] { Step(0.5f); }, [this] { ASSERT_TRUE(Tap("//ShopItem2")); }, 2},
  };
  for (const Action& action : actions) ExpectAtomic(action);
}

}  // namespace
}  // namespace tankmerge::test
