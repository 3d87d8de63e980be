#pragma once
// The persistent key-value store: 32-bit integers and texts under text keys, in one SQLite
// database. Every set is its own committed write, so a crash loses nothing already set.
//
// A database that cannot be opened or is damaged is moved aside (never deleted) and a fresh one
// is started; if even that fails, the store keeps values in memory for the run. While no database
// is open, values live in memory too, so tests and tools can use the store without a file.
#include <filesystem>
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
  // False when the store fell back to memory for this run (the log says why).
  static bool Open(const std::filesystem::path& dbFile);
  static void Close();
  // True while a database file backs the store.
  static bool IsOpen();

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
};

}  // namespace engine
