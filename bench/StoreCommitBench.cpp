// What the store's commits cost the frame that makes them, on an open store of a hundred keys:
// a lone KeyValueStore::SetInt, and a player action (a merge: two slots and the purse in one
// StoreTransaction), each one commit to SQLite's log on the game's thread; back to back ("hot")
// and the way the window loop meets them ("cold": after the frame's wait and a sweep of 32 MB, as
// drawing leaves the caches). Baselines in the same run, in the same rounds: the set as the store
// made it before (shared locking, INSERT OR REPLACE, on its own connection), and the kernel's part
// alone (one buffered write of a log frame's bytes). Then the calm moment's checkpoint: the log
// of KeyValueStore::kCheckpointPages pages copied into the file (cold), what a calm frame costs.
// Goal: an action's commit at most 100 us median on the frame.
//   StoreCommitBench [--rounds N]
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreTransaction.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kKeys = 100;

struct Way {
  const char* name;
  std::function<bool(int)> set;  // false when the write failed
  std::vector<double> hot = {}, cold = {};
};

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Key(int i) {
  return "stage" + std::to_string(i);
}

double Micros(Clock::time_point from) {
  return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

void Print(const char* name, const char* how, std::vector<double> t) {
  std::sort(t.begin(), t.end());
  std::printf("  %-24s %-4s median %7.1f us  p90 %7.1f us  max %8.1f us\n", name, how,
              t[t.size() / 2], t[t.size() * 9 / 10], t.back());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--rounds") rounds = std::max(20, std::atoi(argv[i + 1]));
  }
  std::string pattern = (fs::temp_directory_path() / "tankmerge-store-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("StoreCommitBench: temporary folder");
    return 1;
  }
  const fs::path work = pattern;

  if (!engine::KeyValueStore::Open(work / "records.db")) {
    std::fprintf(stderr, "StoreCommitBench: %s\n", engine::KeyValueStore::SaveProblem().c_str());
    return 1;
  }
  for (int i = 0; i < kKeys; ++i) engine::KeyValueStore::SetInt(Key(i), i);

  sqlite3* old = nullptr;
  sqlite3_stmt* oldSet = nullptr;
  bool ok = sqlite3_open((work / "old.db").c_str(), &old) == SQLITE_OK &&
            Exec(old, "PRAGMA journal_mode=WAL") && Exec(old, "PRAGMA synchronous=NORMAL") &&
            Exec(old,
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                 "ivalue INTEGER, svalue TEXT)") &&
            sqlite3_prepare_v2(old,
                               "INSERT OR REPLACE INTO kv(key, type, ivalue, svalue) "
                               "VALUES(?1, 0, ?2, NULL)",
                               -1, &oldSet, nullptr) == SQLITE_OK;
  auto oldPut = [&](const std::string& key, int value) {
    sqlite3_reset(oldSet);
    sqlite3_bind_text(oldSet, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(oldSet, 2, value);
    return sqlite3_step(oldSet) == SQLITE_DONE;
  };
  for (int i = 0; ok && i < kKeys; ++i) ok = oldPut(Key(i), i);

  const int logFile = open((work / "frames").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> frame(4096 + 24, 7);
  off_t logEnd = 32;
  if (!ok || logFile < 0) {
    std::fprintf(stderr, "StoreCommitBench: cannot set up the baselines in %s\n", work.c_str());
    return 1;
  }

  const std::string key = Key(kKeys / 2);
  std::vector<Way> ways;
  ways.push_back({"KeyValueStore::SetInt", [&](int v) {
                    engine::KeyValueStore::SetInt(key, v);
                    return engine::KeyValueStore::IsOpen();
                  }});
  ways.push_back({"a merge (3 sets, 1 commit)", [&](int v) {
                    engine::StoreTransaction merge;
                    engine::KeyValueStore::SetInt(Key(3), v);
                    engine::KeyValueStore::SetInt(Key(4), 0);
                    engine::KeyValueStore::SetInt("TotalGold", 1000 + v);
                    return engine::KeyValueStore::IsOpen();
                  }});
  ways.push_back({"before (replace, shared)", [&](int v) { return oldPut(key, v); }});
  ways.push_back({"one log frame's write", [&](int) {
                    bool wrote = pwrite(logFile, frame.data(), frame.size(), logEnd) ==
                                 static_cast<ssize_t>(frame.size());
                    logEnd += static_cast<off_t>(frame.size());
                    return wrote;
                  }});

  std::vector<char> sweep(32 << 20);
  for (int round = 0; round < rounds && ok; ++round) {
    for (size_t n = 0; n < ways.size() && ok; ++n) {
      Way& way = ways[(n + static_cast<size_t>(round)) % ways.size()];
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
      for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<char>(sweep[i] + 1);
      Clock::time_point start = Clock::now();
      ok = way.set(round * 2);
      way.cold.push_back(Micros(start));
      start = Clock::now();
      ok = ok && way.set(round * 2 + 1);
      way.hot.push_back(Micros(start));
    }
  }
  // The calm moment's checkpoint, as the frame loop makes it.
  std::vector<double> checkpoints;
  for (int round = 0; ok && round < std::max(10, rounds / 10); ++round) {
    for (int v = 0; !engine::KeyValueStore::WantsCheckpoint(); ++v) {
      engine::KeyValueStore::SetInt(Key(v % kKeys), v + round);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<char>(sweep[i] + 1);
    Clock::time_point start = Clock::now();
    engine::KeyValueStore::Flush();
    checkpoints.push_back(Micros(start));
    ok = engine::KeyValueStore::LogPages() == 0;
  }
  engine::KeyValueStore::Close();
  sqlite3_finalize(oldSet);
  sqlite3_close(old);
  close(logFile);
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) {
    std::fprintf(stderr, "StoreCommitBench: a write failed\n");
    return 1;
  }
  std::printf("one commit of the store, %d rounds:\n", rounds);
  for (const Way& way : ways) {
    Print(way.name, "hot", way.hot);
    Print(way.name, "cold", way.cold);
  }
  Print("checkpoint of the log", "cold", checkpoints);
  auto median = [](std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  };
  std::printf("  set / before: hot %.2f  cold %.2f   goal: a merge's cold median at most 100 us\n",
              median(ways[0].hot) / median(ways[2].hot),
              median(ways[0].cold) / median(ways[2].cold));
  return 0;
}
