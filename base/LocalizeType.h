#pragma once
#include "base/LanguageType.h"

// The display language of this run. The bootstrap sets it once at start-up; the tables, the table
// tool and the localised texts read it.
class LocalizeType {
 public:
  static LanguageType languageType;
};
