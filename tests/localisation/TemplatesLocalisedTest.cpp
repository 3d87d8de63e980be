// Every static label of the game's window templates is shown through a LocalizeText whose key
// gives that label's text, so that a player in Traditional Chinese or English never meets a
// Simplified label, nor a "null" from a key the table lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "localisation/StringTable.h"
#include "tools/localize/LabelKeys.h"
#include "tools/localize/TemplateLabels.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TemplatesLocalisedTest, EveryStaticLabelCarriesALocalizeTextOfItsText) {
  const fs::path source = TANKMERGE_SOURCE_DIR;
  const fs::path prefabs = source / "Assets" / "Resources" / "Prefabs";
  const LabelKeys keys =
      LabelKeys::Make(StringTable::Builtin(), ReadFile(source / "localisation" / "KEYS.md"));
  std::string error;
  const auto files = TemplateLabels::GameTemplateFiles(prefabs, error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(files.empty()) << "no templates under " << prefabs;

  int labels = 0;
  for (const fs::path& file : files) {
    const std::string text = ReadFile(file);
    TemplateLabels t =
        TemplateLabels::Scan(TemplateLabels::TemplateName(prefabs, file), text, keys);
    EXPECT_EQ(t.error, "") << file.string();
    for (const TemplateLabels::Label& l : t.labels) {
      const std::string at = t.name + ".json:" + std::to_string(l.line) + ": " + t.Where(l) +
                             " \"" + l.literal + "\" ";
      switch (l.state) {
        case TemplateLabels::State::Placeholder:
        case TemplateLabels::State::CodeFilled:
          break;
        case TemplateLabels::State::Localised:
          ++labels;
          break;
        case TemplateLabels::State::Missing:
          ADD_FAILURE() << at << "has no LocalizeText; LocalizeTemplates adds " << l.key;
          break;
        case TemplateLabels::State::Unclear:
          ADD_FAILURE() << at << "has no LocalizeText and several keys share its text";
          break;
        case TemplateLabels::State::NoKey:
          ADD_FAILURE() << at << "is a label no key of the string table has (give it one, or "
                        << "leave the widget empty if the code writes it)";
          break;
        case TemplateLabels::State::WrongKey:
          ADD_FAILURE() << at << l.problem;
          break;
      }
    }
  }
  // The check looked at real labels, not at an empty or misplaced folder.
  EXPECT_GT(labels, 0);
}

}  // namespace
