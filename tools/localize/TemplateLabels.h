#pragma once
// The texts of one window template as the localising tool sees them. Every Text component whose
// literal text is a label (it has letters: Chinese or Latin) must carry a LocalizeText beside it
// with a key whose Simplified text is that literal, so that the other languages show their own
// text. Texts without letters ("0", "00:00", "+100") and empty texts are what the game's code
// fills in at run time and are left alone.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/localize/LabelKeys.h"

class TemplateLabels {
 public:
  enum class State {
    Placeholder,  // empty, or no letters: the code writes it
    CodeFilled,   // no key has its text, and a field of the window points at it: the code writes it
    Localised,    // a LocalizeText with a key of this very text sits beside it
    Missing,      // no LocalizeText; `key` is the one to add
    Unclear,      // no LocalizeText, and several keys fit (`candidates`); a person must choose
    NoKey,        // no key has this text
    WrongKey,     // a LocalizeText is there but its key is empty, unknown or of another text
  };

  struct Label {
    std::string path;  // the object's path inside the template ("" is the root)
    std::string literal;
    State state = State::Placeholder;
    std::string key;                      // the LocalizeText's key, or the key to add
    std::vector<std::string> candidates;  // Unclear: the fitting keys
    std::string problem;                  // WrongKey: what is wrong with the key
    int line = 0;                         // where the Text component starts in the file
    std::size_t insertAt = 0;             // Missing: where the new component goes
    std::string insertion;                // Missing: the text that goes there
  };

  std::string name;  // "Common/PromptUI"
  std::vector<Label> labels;
  std::string error;  // set when the template is not valid JSON (then there are no labels)

  // Finds the template's labels and what each needs. The name ("Common/PromptUI") and the
  // objects around a label (names, handlers, the fields that point at it) are matched against
  // KEYS.md to choose between keys that share a text.
  static TemplateLabels Scan(std::string_view name, std::string_view source, const LabelKeys& keys);

  // The source with a LocalizeText added beside every Missing label, each in the layout of the
  // component list it joins; the rest of the text is unchanged byte for byte.
  std::string Fixed(std::string_view source) const;

  // The game's templates under a Prefabs folder, sorted; the engine's smoke-test scene (Sample/)
  // is not one of them. Sets error when the folder cannot be listed.
  static std::vector<std::filesystem::path> GameTemplateFiles(const std::filesystem::path& prefabs,
                                                              std::string& error);
  // "Common/PromptUI" for <prefabs>/Common/PromptUI.json.
  static std::string TemplateName(const std::filesystem::path& prefabs,
                                  const std::filesystem::path& file);

  // True for a text that has no letters, which the code fills in at run time.
  static bool IsPlaceholder(std::string_view text);
  // "Panel/Title" or, for the root, the template's name in brackets.
  std::string Where(const Label& label) const;
};
