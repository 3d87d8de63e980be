/*
 * Maps a language to its folders and its name, and builds asset paths for the language set in
 * LocalizeType. TableDataBase asks for a path only when it fills its cache, so tables already
 * loaded are not affected by a later change.
 */
#include "tables/TableLanguage.h"

#include "base/LocalizeType.h"

std::string_view TableLanguage::AssetFolder(LanguageType language) {
  switch (language) {
    case LanguageType::Traditional:
      return "TC";
    case LanguageType::English:
      return "EN";
    default:
      return "JT";
  }
}

std::string_view TableLanguage::SheetFolder(LanguageType language) {
  switch (language) {
    case LanguageType::Traditional:
      return "FanTiTable";
    case LanguageType::English:
      return "EnglishTable";
    default:
      return "JianTiTable";
  }
}

std::string_view TableLanguage::Name(LanguageType language) {
  switch (language) {
    case LanguageType::Traditional:
      return "FanTi";
    case LanguageType::English:
      return "English";
    default:
      return "JianTi";
  }
}

std::optional<LanguageType> TableLanguage::FromName(std::string_view name) {
  // Inverts Name by trying each language in All; the match is exact, so "english" finds nothing.
  for (LanguageType language : All) {
    if (Name(language) == name) return language;
  }
  return std::nullopt;
}

std::string TableLanguage::AssetPath(std::string_view scriptName) {
  // For English, "LevelTableManager" gives "DataAssets/EN/LevelTableManager"; the extension is
  // left to the loader.
  return "DataAssets/" + std::string(AssetFolder(LocalizeType::languageType)) + "/" +
         std::string(scriptName);
}
