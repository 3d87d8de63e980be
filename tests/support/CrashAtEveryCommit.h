#pragma once
// A player action killed at every moment of its saving: the action runs in a forked child on the
// test's data folder, which kills itself at the n-th moment (begin, each write, commit, commit
// done) of the action's store transaction, for every n; each time the records the next start
// finds must be exactly those of before the action or of after it. Saving that is not the
// action's (the purse's beat) is not counted. Works on any fixture built on GameFixture:
//
//   class MyTest : public CrashAtEveryCommit<FightFixture> {};
//   TEST_F(MyTest, AWinIsSavedWhole) {
//     ExpectAtomic({"win", [] { /* store values */ }, [this] { /* up to the action */ },
//                   [this] { /* the action */ }});
//   }
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace tankmerge::test {

template <class Fixture>
class CrashAtEveryCommit : public Fixture {
 protected:
  // Every record as text ("42", "\"text\"").
  using Records = std::map<std::string, std::string>;

  struct Action {
    std::string what;
    // Store values written before the start (the records the action begins from).
    std::function<void()> setup;
    // After the start: brings the screen to the moment just before the action.
    std::function<void()> prepare;
    // The step that acts: the store transaction it opens is the one killed.
    std::function<void()> act;
    // More checks on the two ends (a count conserved, a value paid), if any.
    std::function<void(const Records& before, const Records& after)> ends;
  };

  // The records as the next start would read them from the data folder.
  Records ReadRecords() {
    engine::KeyValueStore::Close();
    EXPECT_TRUE(engine::KeyValueStore::Open(this->DataFolder() / "records.db"));
    Records records;
    for (const auto& e : engine::KeyValueStore::All()) {
      records[e.key] = e.isInt ? std::to_string(e.intValue) : "\"" + e.text + "\"";
    }
    engine::KeyValueStore::Close();
    return records;
  }

  void ExpectAtomic(const Action& action) {
    SCOPED_TRACE(action.what);
    // Killed as the action's saving begins: the records before it.
    ASSERT_EQ(RunChild(action, 1), 0) << "the action saved nothing in a transaction";
    const Records before = ReadRecords();
    const int moments = RunChild(action, 1 << 20);
    ASSERT_GE(moments, 4) << "begin, a write, commit, commit done";
    const Records after = ReadRecords();
    ASSERT_NE(before, after);
    if (action.ends) action.ends(before, after);
    for (int killAt = 2; killAt <= moments; ++killAt) {
      SCOPED_TRACE("killed at moment " + std::to_string(killAt) + " of " + std::to_string(moments));
      ASSERT_EQ(RunChild(action, killAt), 0);
      const Records seen = ReadRecords();
      EXPECT_TRUE(seen == before || seen == after) << Diff(seen, before, after);
      // Only the last moment, the commit done, shows the action.
      EXPECT_EQ(seen == after, killAt == moments);
    }
  }

 private:
  // The child's run on a fresh data folder; 0 when it was killed, else the number of moments
  // the action's saving went through.
  int RunChild(const Action& action, int killAt) {
    namespace fs = std::filesystem;
    engine::KeyValueStore::Close();
    for (const char* name : {"records.db", "records.db-wal", "records.db-shm", "records.db-sets"}) {
      fs::remove_all(this->DataFolder() / name);
    }
    EXPECT_TRUE(engine::KeyValueStore::Open(this->DataFolder() / "records.db"));
    this->MarkGuidesSeen();
    if (action.setup) action.setup();
    // The child is another run of the game: the open store holds the file.
    engine::KeyValueStore::Close();
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      if (!this->Restart()) _exit(3);
      this->Frames(1);
      if (action.prepare) action.prepare();
      int seen = 0;
      int depth = 0;
      bool begun = false;
      engine::KeyValueStore::SetTestHook([&](engine::KeyValueStore::Point point, std::string_view) {
        using P = engine::KeyValueStore::Point;
        if (point == P::Begin) {
          ++depth;
          begun = true;
        }
        if (!begun || depth == 0) return;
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

}  // namespace tankmerge::test
