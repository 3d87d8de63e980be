// The main scene in each display language: the system language picks the language of the
// template labels, and a language stored in the records wins over it at the next start.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class LocalisedMainScene : public e2e::GamePlay {
 protected:
  // Plays a script on the main scene with a fresh data folder per system language.
  e2e::PlayResult Play(const std::string& systemLanguage, const std::string& script) {
    return Run(script, "--headless --scene Prefabs/Main --system-language " + systemLanguage,
               "SDL_VIDEODRIVER=dummy", "data-" + systemLanguage);
  }

  // The text of the first child named childName of a dumped object.
  static std::string ChildText(const json& object, const std::string& childName) {
    for (const auto& child : object.value("children", json::array())) {
      if (child.value("name", "") == childName) return child.value("text", "<no text>");
    }
    return "<no child " + childName + ">";
  }
};

// The hub's formation button and, in a window built from a template at run time, the confirm
// button of the quit prompt that the back key brings up.
const char* const kLabelsScript =
    "frames 3\n"
    "dump tree //BtnBuZheng\n"
    "key escape 0.1\n"
    "frames 2\n"
    "dump tree //BtnConfirm\n"
    "dump tree //BtnCancel\n";

TEST_F(LocalisedMainScene, TemplateLabelsFollowTheSystemLanguage) {
  struct Case {
    const char* systemLanguage;
    const char* formation;
    const char* confirm;
    const char* cancel;
  };
  const Case cases[] = {
      {"ChineseSimplified", "布阵", "确定", "取消"},
      {"ChineseTraditional", "佈陣", "確定", "取消"},
      {"English", "Formation", "Confirm", "Cancel"},
      // Any language other than Chinese plays in English.
      {"German", "Formation", "Confirm", "Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemLanguage);
    e2e::PlayResult r = Play(c.systemLanguage, kLabelsScript);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u) << r.errors;
    EXPECT_EQ(ChildText(r.dumps[0], "Label"), c.formation);
    EXPECT_EQ(ChildText(r.dumps[1], "Text"), c.confirm);
    EXPECT_EQ(ChildText(r.dumps[2], "Text"), c.cancel);
    EXPECT_EQ(r.errors.find("no text for key"), std::string::npos) << r.errors;
  }
}

TEST_F(LocalisedMainScene, StoredLanguageWinsOverTheSystemLanguageAtTheNextStart) {
  // LocalLanguage 3 is English; the system says Simplified Chinese.
  e2e::PlayResult r = Play("ChineseSimplified",
                           "frames 3\n"
                           "dump tree //BtnBuZheng\n"
                           "set LocalLanguage 3\n"
                           "frames 3\n"
                           "dump tree //BtnBuZheng\n"
                           "restart\n"
                           "frames 3\n"
                           "dump tree //BtnBuZheng\n"
                           "key escape 0.1\n"
                           "frames 2\n"
                           "dump tree //BtnConfirm\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 4u) << r.errors;
  EXPECT_EQ(ChildText(r.dumps[0], "Label"), "布阵");
  EXPECT_EQ(ChildText(r.dumps[1], "Label"), "布阵") << "the language is fixed for the run";
  EXPECT_EQ(ChildText(r.dumps[2], "Label"), "Formation");
  EXPECT_EQ(ChildText(r.dumps[3], "Text"), "Confirm");
}

}  // namespace
