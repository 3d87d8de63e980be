#pragma once
#include "localisation/StringDic.h"

// The English texts of the string table, by key.
class EnglishDic {
 public:
  // Built completely on first use and never changed afterwards.
  static const StringDic& dic();
};
