// Template labels and word pictures following the language of the run: what LocalizeText and
// LocalizeImage put on their widgets when they first run, and what they leave alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/LocalizeType.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/platform/TestFolder.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

namespace fs = std::filesystem;

// Each test picks its language; the run's language is put back afterwards.
class LocalizeComponentsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    savedLanguage = LocalizeType::languageType;
  }
  void TearDown() override {
    LocalizeType::languageType = savedLanguage;
    GameFixture::TearDown();
  }

  // A label with a Simplified literal and a LocalizeText with the given key, placed as a root.
  static engine::GameObject* Label(const std::string& key, const std::string& literal = "旧字") {
    return Place(R"({"name": "Title", "components": [
        {"type": "Text", "text": ")" +
                 literal + R"("}, {"type": "LocalizeText", "GameLKey": ")" + key + R"("}]})");
  }
  static std::string TextOf(engine::GameObject* object) {
    return object->GetComponent<engine::Text>()->text;
  }

  LanguageType savedLanguage = LanguageType::Simplified;
};

TEST_F(LocalizeComponentsTest, LabelShowsItsKeysTextOrNullWhenCreated) {
  struct Case {
    LanguageType language;
    const char* key;
    const char* shown;
    bool logged;  // a failed lookup is reported
  };
  const Case cases[] = {
      {LanguageType::Simplified, "L10001", "确定", false},
      {LanguageType::Traditional, "L10001", "確定", false},
      {LanguageType::English, "L10001", "Confirm", false},
      {LanguageType::English, "L50024", "Open", false},
      // An empty value is shown as it is: an empty label.
      {LanguageType::Traditional, "L00408", "", false},
      // No key: the widget keeps the "null" it was given, without a lookup.
      {LanguageType::Simplified, "", "null", false},
      {LanguageType::English, "", "null", false},
      // A key the table lacks (L00345 was never in it).
      {LanguageType::Simplified, "L00345", "null", true},
      {LanguageType::English, "L99999", "null", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " in language " +
                 std::to_string(static_cast<int>(c.language)));
    engine::Runtime::Reset();
    warnings.clear();
    LocalizeType::languageType = c.language;
    engine::GameObject* label = Label(c.key);
    ASSERT_NE(label, nullptr);
    // Already on creation: a window's code that fills its labels afterwards sees the final text.
    EXPECT_EQ(TextOf(label), c.shown);
    Frames(2);
    EXPECT_EQ(TextOf(label), c.shown);
    bool keyReported = false;
    for (const auto& w : warnings) keyReported |= w.find(c.key) != std::string::npos;
    EXPECT_EQ(keyReported && *c.key != '\0', c.logged);
    if (!c.logged) {
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
  }
}

TEST_F(LocalizeComponentsTest, LabelIsChosenOnceAndNotRefreshed) {
  LocalizeType::languageType = LanguageType::English;
  engine::GameObject* label = Label("L10002");
  ASSERT_EQ(TextOf(label), "Cancel");
  // The window's code may later write the label; a change of language mid-run changes nothing.
  label->GetComponent<engine::Text>()->text = "42";
  LocalizeType::languageType = LanguageType::Traditional;
  Frames(3);
  label->SetActive(false);
  label->SetActive(true);
  Frames(1);
  EXPECT_EQ(TextOf(label), "42");
}

TEST_F(LocalizeComponentsTest, HiddenLabelIsLocalisedWhenFirstShown) {
  LocalizeType::languageType = LanguageType::English;
  engine::GameObject* root = Place(R"({"name": "Panel", "children": [
      {"name": "Title", "active": false, "components": [
        {"type": "Text", "text": "确定"}, {"type": "LocalizeText", "GameLKey": "L10001"}]}]})");
  ASSERT_NE(root, nullptr);
  engine::GameObject* title = root->transform()->Find("Title");
  Frames(1);
  EXPECT_EQ(TextOf(title), "确定") << "a hidden label has not run yet";
  title->SetActive(true);
  EXPECT_EQ(TextOf(title), "Confirm");
}

TEST_F(LocalizeComponentsTest, WithoutATextBesideItNothingChanges) {
  LocalizeType::languageType = LanguageType::English;
  // The text sits on a child, not beside the component: it is not the component's widget.
  engine::GameObject* root = Place(R"({"name": "Button", "components": [
      {"type": "Image"}, {"type": "LocalizeText", "GameLKey": "L10001"}],
      "children": [{"name": "Text", "components": [{"type": "Text", "text": "确定"}]}]})");
  ASSERT_NE(root, nullptr);
  Frames(2);
  EXPECT_EQ(root->transform()->Find("Text")->GetComponent<engine::Text>()->text, "确定");
  EXPECT_TRUE(warnings.empty());
}

// Word pictures: the template shows the Simplified one; the Traditional and English versions live
// under Textures/VersionImg/, each of a width of its own so the test can tell them apart.
class LocalizeImageTest : public LocalizeComponentsTest {
 protected:
  void SetUp() override {
    LocalizeComponentsTest::SetUp();
    savedRoot = engine::Resources::AssetsRoot();
    fs::path textures = folder.Path() / "Resources" / "Textures";
    Picture(textures / "Main" / "Banner.svg", kSimplifiedWidth);
    Picture(textures / "VersionImg" / "FanTi" / "Banner.svg", kTraditionalWidth);
    Picture(textures / "VersionImg" / "English" / "Banner.svg", kEnglishWidth);
    // Only the Traditional version of this one was drawn.
    Picture(textures / "Main" / "Ribbon.svg", kSimplifiedWidth);
    Picture(textures / "VersionImg" / "FanTi" / "Ribbon.svg", kTraditionalWidth);
    engine::Resources::SetAssetsRoot(folder.Path());
    engine::Sprite::ClearCache();
  }
  void TearDown() override {
    LocalizeComponentsTest::TearDown();
    engine::Sprite::ClearCache();
    engine::Resources::SetAssetsRoot(savedRoot);
  }

  static void Picture(const fs::path& file, int width) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width
                        << "\" height=\"10\"><rect width=\"100%\" height=\"100%\"/></svg>";
  }
  // An image showing Textures/Main/<name> with a LocalizeImage of the given file name.
  static engine::Image* Banner(const std::string& name, const std::string& fileName) {
    engine::GameObject* object = Place(R"({"name": "Banner", "components": [
        {"type": "Image", "sprite": "Textures/Main/)" +
                                       name + R"("},
        {"type": "LocalizeImage", "FileName": ")" +
                                       fileName + R"("}]})");
    return object ? object->GetComponent<engine::Image>() : nullptr;
  }
  // The width of the picture shown, 0 for none.
  static int Shown(const engine::Image* image) { return image->sprite ? image->sprite->width : 0; }

  static constexpr int kSimplifiedWidth = 11, kTraditionalWidth = 22, kEnglishWidth = 33;
  engine::test::TestFolder folder;
  fs::path savedRoot;
};

TEST_F(LocalizeImageTest, PictureIsSwappedForTheLanguagesVersion) {
  struct Case {
    LanguageType language;
    const char* name;
    const char* fileName;
    int shown;
  };
  const Case cases[] = {
      {LanguageType::Simplified, "Banner", "Banner", kSimplifiedWidth},
      {LanguageType::Traditional, "Banner", "Banner", kTraditionalWidth},
      {LanguageType::English, "Banner", "Banner", kEnglishWidth},
      {LanguageType::Traditional, "Ribbon", "Ribbon", kTraditionalWidth},
      // No English version: no picture at all rather than the Chinese one.
      {LanguageType::English, "Ribbon", "Ribbon", 0},
      // No file name: the template's picture stays in every language.
      {LanguageType::English, "Banner", "", kSimplifiedWidth},
      {LanguageType::Traditional, "Banner", "", kSimplifiedWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / '" + c.fileName + "' in language " +
                 std::to_string(static_cast<int>(c.language)));
    engine::Runtime::Reset();
    LocalizeType::languageType = c.language;
    engine::Image* image = Banner(c.name, c.fileName);
    ASSERT_NE(image, nullptr);
    Frames(1);
    EXPECT_EQ(Shown(image), c.shown);
  }
}

TEST_F(LocalizeImageTest, WithoutAnImageBesideItNothingHappens) {
  LocalizeType::languageType = LanguageType::English;
  engine::GameObject* root = Place(R"({"name": "Banner", "components": [
      {"type": "LocalizeImage", "FileName": "Banner"}],
      "children": [{"name": "Picture", "components": [
        {"type": "Image", "sprite": "Textures/Main/Banner"}]}]})");
  ASSERT_NE(root, nullptr);
  Frames(1);
  engine::Image* child = root->transform()->Find("Picture")->GetComponent<engine::Image>();
  EXPECT_EQ(Shown(child), kSimplifiedWidth);
}

}  // namespace
}  // namespace tankmerge::test
