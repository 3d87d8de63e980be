#include "localisation/GameL.h"

#include "base/DDD.h"
#include "base/LocalizeType.h"
#include "engine/platform/Log.h"
#include "localisation/EnglishDic.h"
#include "localisation/FanTiDic.h"
#include "localisation/JianTiDic.h"

std::optional<std::string> GameL::Key(std::string_view str, std::string_view xx) {
  if (!xx.empty()) return std::string(str);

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
