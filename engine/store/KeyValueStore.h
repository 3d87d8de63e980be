#pragma once
// The persistent key-value store: 32-bit integers and texts under text keys, in one SQLite
// database on the game's thread. SQLite's write-ahead log is the only log: a set outside a
// transaction, or the writes of one transaction, is one commit to it with normal syncing, so a
// killed game loses nothing already set, and a power cut may lose the last moments of play but
// never half an action. Checkpoints (the log's pages copied into the database) never run inside
// a commit: the window loop asks for one in its quiet turns, a log grown past its cap forces one,
// and the close makes one.
//
// A database whose contents are damaged is moved aside (never deleted), a fresh one is started
// and DamagedCopy() says where the old one went. One that only cannot be written (read-only,
// unreadable, locked by a second running copy of the game, a full disk) is left where it is and
// never touched: what it holds is read from a private copy of it and its log, the run plays from
// that copy in memory, and SaveProblem() says why nothing is being saved. The same happens when
// a write is refused during the run: the run goes on from what the file held, with the refused
// action whole in memory. While no database is open, values live in memory too, so tests and
// tools can use the store without a file.
//
// The open file is the game's own: it stays locked until the close, so no second copy of the
// game changes it meanwhile. Reads are served from memory once a key has been read or written.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyValueStore {
 public:
  struct Entry {
    std::string key;
    bool isInt = false;
    int intValue = 0;
    std::string text;
  };

  // Opens (creating folders and the file as needed) the database; closes any open one first.
  // False when the store runs from memory for this run (the log and SaveProblem say why).
  static bool Open(const std::filesystem::path& dbFile);
  static void Close();
  // True while a database file backs the store and takes its writes.
  static bool IsOpen();
  // Why the values of this run are not being saved: empty while they are, and when no file was
  // asked for. Set by an Open that could not use its file, or by a write the file refused.
  static const std::string& SaveProblem();
  // Called once when saving stops during a run (not for the Open that found it impossible).
  static void SetSaveProblemListener(std::function<void(const std::string&)> listener);
  // Where the last Open moved a damaged database to; empty when it found none.
  static const std::filesystem::path& DamagedCopy();

  // Copies the log's pages into the database file now (a passive checkpoint): for tools that
  // read the file itself, and the close.
  static void Flush();
  // True when the log holds enough pages that a calm moment should copy them (see Flush).
  static bool WantsCheckpoint();

  // A key holding the other type reads as the default.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Every key with its value, sorted by key (byte order).
  static std::vector<Entry> All();
  // Replaces every record with `entries` in one transaction: a kill leaves the old records or
  // the new ones, never a mix. Joins an open transaction like any other write.
  static void ReplaceAll(const std::vector<Entry>& entries);

  // The writes between a begin and its commit land together or not at all (see
  // StoreTransaction, the scope the game uses). A rollback forgets them.
  static void BeginTransaction();
  static void CommitTransaction();
  static void RollbackTransaction();

  // ---- Test hooks: crash and fault tests only; the game never sets them. ----

  // The moments a crash test stops a run at: a transaction begins; a change (key; empty for a
  // delete of every key) is about to be written; a commit is about to run; a change or a
  // transaction has just been committed to the file.
  enum class Point { Begin, Write, Commit, Committed };
  static void SetTestHook(std::function<void(Point, std::string_view key)> hook);
  // Faults of the machine, as the next Open and every write after it meet them.
  enum class Fault {
    None,
    ReadOnly,    // the file can be read, not written
    Unreadable,  // the file can be neither read nor written
    DiskFull,    // every write fails for want of space
  };
  static void InjectFault(Fault fault);
  // The log's pages since the last checkpoint, and the cap past which a commit forces one.
  static int LogPages();
  static constexpr int kCheckpointPages = 64;
  static constexpr int kLogCapPages = 1024;
};

}  // namespace engine
