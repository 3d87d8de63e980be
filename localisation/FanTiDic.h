#pragma once
#include "localisation/StringDic.h"

// The Traditional Chinese texts of the string table, by key.
class FanTiDic {
 public:
  // Built completely on first use and never changed afterwards.
  static const StringDic& dic();
};
