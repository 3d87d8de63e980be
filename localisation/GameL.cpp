/*
 * Looks up texts in the language of the run, read afresh at each call, from dictionaries built
 * once. Key serves the window texts through the three dictionary classes, and Text serves the
 * code's own texts through a private array. Both log a missing key, but Key then returns nullopt
 * and Text an empty string.
 */
#include "localisation/GameL.h"

#include <array>

#include "base/DDD.h"
#include "base/LocalizeType.h"
#include "engine/platform/Log.h"
#include "localisation/EnglishDic.h"
#include "localisation/FanTiDic.h"
#include "localisation/JianTiDic.h"
#include "localisation/StringTable.h"

std::optional<std::string> GameL::Key(std::string_view str, std::string_view xx) {
  if (!xx.empty()) return std::string(str);

  // Stays null for a language outside the three cases, which gives an empty text without a log
  // entry.
  const StringDic* dic = nullptr;
  std::string_view dicName;
  switch (LocalizeType::languageType) {
    case LanguageType::Simplified:
      dic = &JianTiDic::dic();
      dicName = "JianTiDic";
      break;
    case LanguageType::Traditional:
      dic = &FanTiDic::dic();
      dicName = "FanTiDic";
      break;
    case LanguageType::English:
      dic = &EnglishDic::dic();
      dicName = "EnglishDic";
      break;
  }
  if (!dic) return std::string();

  if (const std::string* text = dic->Find(str)) return *text;
  DDD::DEvent("kv GameL.Key: no text for key " + engine::Log::Quote(str) + " in " +
              std::string(dicName));
  return std::nullopt;
}

const std::string& GameL::Text(std::string_view key) {
  // The order must follow the language values: English, value 3, is found at column 2.
  static const std::array<StringDic, 3> dics = [] {
    const StringTable& table = StringTable::Code();
    return std::array<StringDic, 3>{table.Dic(LanguageType::Simplified),
                                    table.Dic(LanguageType::Traditional),
                                    table.Dic(LanguageType::English)};
  }();
  // Static, because callers receive a reference that must outlive the call.
  static const std::string empty;
  const int column = static_cast<int>(LocalizeType::languageType) - 1;
  if (column < 0 || column >= static_cast<int>(dics.size())) return empty;
  if (const std::string* text = dics[column].Find(key)) return *text;
  DDD::DEvent("kv GameL.Text: no text for key " + engine::Log::Quote(key));
  return empty;
}
