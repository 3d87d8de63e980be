/*
 * Extracts the built-in table's English column on first call and keeps it.
 */
#include "localisation/EnglishDic.h"

#include "localisation/StringTable.h"

const StringDic& EnglishDic::dic() {
  static const StringDic built = StringTable::Builtin().Dic(LanguageType::English);
  return built;
}
