#pragma once
// The persistent key-value store: 32-bit integers and texts under text keys, in one SQLite
// database. Every set is its own committed write, so a crash loses nothing already set: it is
// written to the store's log beside the database (a shared mapping, in the OS when the setter
// returns), and the store's own thread gives the database the log's sets, so the frame that sets
// never waits for SQLite. The next open gives the database whatever a killed run left in the log.
//
// A database whose contents are damaged is moved aside (never deleted) and a fresh one is
// started. One that only cannot be written (read-only, unreadable, locked by another program,
// a full disk) is left where it is and never touched: what can be read of it is copied into
// memory, the run plays from that copy, and SaveProblem() says why nothing is being saved. The
// same happens when a write fails during the run. While no database is open, values live in
// memory too, so tests and tools can use the store without a file. A write the file refuses on the
// store's thread stops the saving at the next use of the store; the log keeps the refused sets,
// and the next open that can write gives them to the file.
//
// The open file is the game's own: it stays locked until the close, so no other program reads
// or changes it meanwhile (one that holds it first makes the open find it locked). Reads are
// served from memory once a key has been read or written.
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
  // Waits until the database file holds every set made so far, or refused one (then saving
  // stops): for what reads the file itself, and tests. The close does it too.
  static void Flush();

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
  // While held, the store's thread gives the database nothing: every set stays only in the log
  // (as when a kill comes before the thread's next write). The close still writes them; a Flush
  // waits for the release.
  static void HoldWrites(bool hold);
};

}  // namespace engine
