#pragma once
// A save code: the player's whole record store as one line of text, to keep, or to carry to
// another machine and load there.
//   "TMSAVE<version>." + base64 of a JSON object (every key with its whole number or text)
//   + "." + the FNV-1a 64 checksum of what comes before it, in 16 hex digits
// A code cut short, changed, from another program or from a newer version of the game is refused
// with what is wrong, and nothing is replaced.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/KeyValueStore.h"

class SaveCode {
 public:
  static constexpr int kVersion = 1;
  using Records = std::vector<engine::KeyValueStore::Entry>;

  // What a code holds, as the player knows it.
  struct Summary {
    int gold = 0;
    int highestLevel = 0;
    int levelsWon = 0;
    // The highest tank level merged, or on the board.
    int highestTank = 0;
    std::size_t records = 0;
  };

  // Why a code was refused, for a notice in the player's language.
  enum class Fault { None, Foreign, CutShort, Newer, Damaged };

  static std::string Write(const Records& records);
  // The records of a code; false, with the reason, for anything but a sound code of this game.
  static bool Read(std::string_view code, Records& records, std::string& error,
                   Fault* fault = nullptr);
  static Summary Summarize(const Records& records);

  // The code of every record in the store now.
  static std::string OfStore();
  // Every record of the store replaced by these, together in one transaction.
  static void ReplaceStore(const Records& records);
  // Writes the code of the store now to "<name>-<local time>.txt" in the data folder, before
  // the records are replaced, so the player can load them back; false, with why, when it cannot.
  static bool KeepStore(std::string_view name, std::filesystem::path& kept, std::string& error);
};
