#pragma once
// A save code: the player's whole record store as one line of text, to keep, or to carry to
// another machine and load there.
//   "TMSAVE<version>." + base64 of a JSON object (every key with its whole number or text)
//   + "." + the FNV-1a 64 checksum of what comes before it, in 16 hex digits
// A code cut short, changed, from another program or from a newer version of the game is refused
// with what is wrong, and nothing is replaced.
#include <cstddef>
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
    std::size_t records = 0;
  };

  static std::string Write(const Records& records);
  // The records of a code; false, with the reason, for anything but a sound code of this game.
  static bool Read(std::string_view code, Records& records, std::string& error);
  static Summary Summarize(const Records& records);

  // The code of every record in the store now.
  static std::string OfStore();
  // Every record of the store replaced by these, together in one transaction.
  static void ReplaceStore(const Records& records);
};
