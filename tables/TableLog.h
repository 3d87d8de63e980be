#pragma once
#include <string_view>

// The tables' one way of writing a diagnostic line (the game's lines start with "kv ").
class TableLog {
 public:
  static void Warning(std::string_view line);
};
