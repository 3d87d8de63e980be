#pragma once
// The game's music: which piece goes to which asset, and how each one is set up.
#include <string>
#include <vector>

#include "Song.h"

namespace soundgen {

class SongBook {
 public:
  struct Entry {
    std::string file;  // relative to the Music folder
    SongStyle style;
  };
  static std::vector<Entry> All();
};

}  // namespace soundgen
