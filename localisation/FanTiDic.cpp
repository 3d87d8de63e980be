/*
 * Extracts the built-in table's Traditional column on first call and keeps it.
 */
#include "localisation/FanTiDic.h"

#include "localisation/StringTable.h"

const StringDic& FanTiDic::dic() {
  static const StringDic built = StringTable::Builtin().Dic(LanguageType::Traditional);
  return built;
}
