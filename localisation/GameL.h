#pragma once
// Texts by key in the language of this run.
#include <optional>
#include <string>
#include <string_view>

class GameL {
 public:
  // The text of key str in the current language (LocalizeType::languageType). A non-empty xx
  // gives str itself, untranslated. A language outside the three gives the empty text. A key that
  // the table does not hold is reported to the log and gives no text at all.
  static std::optional<std::string> Key(std::string_view str, std::string_view xx);

  // A notice, prompt or format the code shows, by its T key (localisation/CodeTexts.tsv.inc), in
  // the current language. A key the table does not hold is reported and gives the empty text.
  static const std::string& Text(std::string_view key);
};
