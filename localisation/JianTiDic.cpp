/*
 * Extracts the built-in table's Simplified column on first call and keeps it.
 */
#include "localisation/JianTiDic.h"

#include "localisation/StringTable.h"

const StringDic& JianTiDic::dic() {
  static const StringDic built = StringTable::Builtin().Dic(LanguageType::Simplified);
  return built;
}
