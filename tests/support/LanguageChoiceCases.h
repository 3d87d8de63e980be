#pragma once
// How the game picks its language: the stored choice, else one derived from the system language.
// The record accessor and the bootstrap are tested on the same table.
#include <string>
#include <vector>

#include "base/LanguageType.h"

namespace tankmerge::test {

struct LanguageChoice {
  int stored;  // "LocalLanguage"; 0: none chosen
  std::string system;
  LanguageType expected;
};

inline const std::vector<LanguageChoice>& LanguageChoiceCases() {
  static const std::vector<LanguageChoice> cases = {
      {0, "ChineseTraditional", LanguageType::Traditional},
      {0, "ChineseSimplified", LanguageType::Simplified},
      {0, "Chinese", LanguageType::Simplified},
      {0, "English", LanguageType::English},
      {0, "Japanese", LanguageType::English},
      {0, "Unknown", LanguageType::English},
      {2, "English", LanguageType::Traditional},
      {3, "ChineseSimplified", LanguageType::English},
      {1, "ChineseTraditional", LanguageType::Simplified},
      // Below 0, or a value the game has no language for, counts as none chosen.
      {-1, "ChineseTraditional", LanguageType::Traditional},
      {7, "ChineseTraditional", LanguageType::Traditional},
      {4, "English", LanguageType::English},
  };
  return cases;
}

}  // namespace tankmerge::test
