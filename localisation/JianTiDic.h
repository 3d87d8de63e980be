#pragma once
#include "localisation/StringDic.h"

// The Simplified Chinese texts of the string table, by key.
class JianTiDic {
 public:
  // Built completely on first use and never changed afterwards.
  static const StringDic& dic();
};
