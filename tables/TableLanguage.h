#pragma once
// Where each display language keeps its tables: the asset folder under DataAssets and the
// spreadsheet folder under LocalizeInfo. Any value other than Traditional and English reads the
// Simplified Chinese tables.
#include <optional>
#include <string>
#include <string_view>

#include "base/LanguageType.h"

class TableLanguage {
 public:
  static std::string_view AssetFolder(LanguageType language);  // "JT", "TC", "EN"
  static std::string_view SheetFolder(LanguageType language);  // "JianTiTable", ...
  // The language's short name in tool arguments and table sources: "JianTi", "FanTi", "English".
  static std::string_view Name(LanguageType language);
  static std::optional<LanguageType> FromName(std::string_view name);
  // "DataAssets/JT/TankTableManager" for the language now in LocalizeType.
  static std::string AssetPath(std::string_view scriptName);

  static constexpr LanguageType All[] = {LanguageType::Simplified, LanguageType::Traditional,
                                         LanguageType::English};
};
