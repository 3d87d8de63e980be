// Play killed at random moments, over and over on one data folder, as a phone's task killer
// would: after every kill the next start finds the records as they were after the last action
// the store acknowledged, or after the action the kill interrupted, whole: never part of one.
// The store opens cleanly and the board can be shown.
//
// A few dozen kills run with the tests; TANKMERGE_SOAK_KILLS=500 runs as many as wanted.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

#include "economy/ShopUI.h"
#include "engine/store/KeyValueStore.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

using Records = std::map<std::string, nlohmann::json>;

int KillCount() {
  const char* wanted = std::getenv("TANKMERGE_SOAK_KILLS");
  int n = wanted ? std::atoi(wanted) : 0;
  return n > 0 ? n : 30;
}

Records AllRecords() {
  Records records;
  for (const auto& e : engine::KeyValueStore::All()) {
    records[e.key] = e.isInt ? nlohmann::json(e.intValue) : nlohmann::json(e.text);
  }
  return records;
}

class CrashSoakTest : public MainScreenFixture {
 protected:
  // What the parent learnt from a child before killing it: the records as of the child's last
  // acknowledged commit, and what the commit under way (not yet acknowledged) would make them.
  struct Heard {
    Records acknowledged;
    std::optional<Records> committing;   // a transaction's records, whole, as it commits
    std::optional<std::string> loneKey;  // or the key of a set outside any transaction
    int commits = 0;
  };

  // The child: starts the game on the data folder and plays at random until it is killed. Every
  // transaction about to commit is announced with the records it makes ("c"), every lone set
  // with its key ("k"), every commit acknowledged with the whole store ("s"), one JSON line each.
  [[noreturn]] void Play(int fd, unsigned seed) {
    auto say = [fd](const nlohmann::json& line) {
      std::string text = line.dump() + "\n";
      for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) _exit(5);
        done += static_cast<size_t>(n);
      }
    };
    if (!Restart()) _exit(3);
    bool inTransaction = false;
    engine::KeyValueStore::SetTestHook(
        [&](engine::KeyValueStore::Point point, std::string_view key) {
          using P = engine::KeyValueStore::Point;
          if (point == P::Begin) inTransaction = true;
          if (point == P::Write && !inTransaction) say({"k", std::string(key)});
          if (point == P::Commit) say({"c", AllRecords()});  // memory has the whole action
          if (point == P::Committed) {
            inTransaction = false;
            say({"s", AllRecords()});
          }
        });
    say({"s", AllRecords()});
    std::mt19937 random(seed);
    auto pick = [&random](int from, int to) {
      return std::uniform_int_distribution<int>(from, to)(random);
    };
    while (true) {
      switch (pick(0, 4)) {
        case 0:
          if (ShopUI::instance) ShopUI::instance->OnItemClick(pick(1, 3));
          break;
        case 1:
        case 2:
          Drag("//TankStage" + std::to_string(pick(1, 12)),
               "//TankStage" + std::to_string(pick(1, 12)));
          break;
        case 3:
          Drag("//TankStage" + std::to_string(pick(1, 12)), "//BtnConvert");
          break;
        default:
          Frames(pick(1, 90));
      }
    }
  }

  // Reads whatever the child has said within `ms`, line by line, into `heard`.
  static void Listen(int fd, int ms, std::string& partial, Heard& heard) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 0))) <= 0) {
        if (left.count() <= 0) return;
        continue;
      }
      char buffer[65536];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) return;
      partial.append(buffer, static_cast<size_t>(n));
      for (size_t nl; (nl = partial.find('\n')) != std::string::npos;) {
        nlohmann::json line = nlohmann::json::parse(partial.substr(0, nl));
        partial.erase(0, nl + 1);
        if (line[0] == "k") {
          heard.loneKey = line[1].get<std::string>();
          heard.committing.reset();
        } else if (line[0] == "c") {
          heard.committing = line[1].get<Records>();
          heard.loneKey.reset();
        } else {
          heard.acknowledged = line[1].get<Records>();
          heard.committing.reset();
          heard.loneKey.reset();
          ++heard.commits;
        }
      }
    }
  }
};

TEST_F(CrashSoakTest, ARandomKillLeavesTheRecordsOfAWholeAction) {
  const int kills = KillCount();
  std::mt19937 random(20270105);
  PutBoard({{1, 1}, {2, 1}, {3, 2}});
  engine::KeyValueStore::Close();
  int totalCommits = 0;
  for (int round = 0; round < kills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      Play(fds[1], static_cast<unsigned>(round));
    }
    close(fds[1]);
    Heard heard;
    std::string partial;
    // Past the start's own saving, then a random moment of play.
    for (int waited = 0; heard.commits == 0 && waited < 200; ++waited) {
      Listen(fds[0], 50, partial, heard);
    }
    Listen(fds[0], std::uniform_int_distribution<int>(0, 300)(random), partial, heard);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    Listen(fds[0], 0, partial, heard);  // what it said before the kill, to the last byte
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself: " << status;
    ASSERT_GT(heard.commits, 0) << "the child was killed before its first acknowledged write";
    totalCommits += heard.commits;

    warnings.clear();
    ASSERT_TRUE(engine::KeyValueStore::Open(DataFolder() / "records.db"));
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const Records found = AllRecords();
    engine::KeyValueStore::Close();
    // The records after the last acknowledged action, or after the interrupted one, whole.
    bool whole = found == heard.acknowledged || (heard.committing && found == *heard.committing);
    if (!whole && heard.loneKey) {
      // A lone set changes its key alone.
      Records others = found, before = heard.acknowledged;
      others.erase(*heard.loneKey);
      before.erase(*heard.loneKey);
      whole = others == before;
    }
    EXPECT_TRUE(whole) << "the records are not those after a whole action: "
                       << nlohmann::json(found).dump() << "\nlast acknowledged "
                       << nlohmann::json(heard.acknowledged).dump();
    if (HasFailure()) break;
  }
  RecordProperty("commits", totalCommits);
}

}  // namespace
}  // namespace tankmerge::test
