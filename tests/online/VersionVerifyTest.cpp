// The update prompt at start.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "tests/online/OnlineFixture.h"

namespace tankmerge::test {
namespace {

// Covers the update prompt from the text in the bucket to the link that is opened. IsUpdateText
// decides whether a text opens the prompt, by a lower-case "http" anywhere in it, and LinkIn later
// picks out the part to open. The fixture tests write the text before the start, since the prompt
// is decided there, and then look for the window by its template name.
TEST(VersionText, AsksForAnUpdateOnlyWithALowerCaseHttp) {
  EXPECT_TRUE(VersionVerify::IsUpdateText("https://example.com/tankmerge.apk"));
  EXPECT_TRUE(VersionVerify::IsUpdateText("请更新: http://example.com/a 谢谢"));
  EXPECT_TRUE(VersionVerify::IsUpdateText("xhttpx"));
  EXPECT_FALSE(VersionVerify::IsUpdateText("HTTPS://EXAMPLE.COM/A.APK"));
  EXPECT_FALSE(VersionVerify::IsUpdateText("Http://example.com"));
  EXPECT_FALSE(VersionVerify::IsUpdateText("1.0.3"));
  EXPECT_FALSE(VersionVerify::IsUpdateText(""));
}

class VersionVerifyTest : public OnlineFixture {
 protected:
  static engine::GameObject* Prompt() { return Find("//VersionVerify"); }
};

TEST_F(VersionVerifyTest, ALinkOpensThePromptBeforeTheFirstFrameOfPlay) {
  const std::string text = "https://example.com/tankmerge-1.1.apk";
  PutObject("config/AndroidTest.txt", text);
  BootScreen();
  // Checked before a frame has run: the prompt must already cover the screen when play begins. The
  // component's own state is read one frame later.
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_TRUE(Prompt()->activeInHierarchy());
  Frames(1);
  ASSERT_NE(VersionVerify::instance.get(), nullptr);
  EXPECT_EQ(VersionVerify::instance->httpPath, text);

  ASSERT_TRUE(Tap("//VersionVerify/Panel/BtnUpdate"));
  EXPECT_EQ(Opened("url"), std::vector<std::string>{text});
  EXPECT_EQ(engine::Application::GetClipboardText(), text);
  EXPECT_EQ(Journal("notice").size(), 1u);
  EXPECT_TRUE(Prompt()->activeInHierarchy());  // it stays

  ASSERT_TRUE(Tap("//VersionVerify/Panel/BtnClose"));
  Frames(1);
  EXPECT_EQ(Prompt(), nullptr);
  EXPECT_EQ(VersionVerify::instance.get(), nullptr);
  EXPECT_TRUE(warnings.empty());
}

TEST(VersionText, TheLinkToOpenIsTheFirstHttpLinkWithoutTheWordsAroundIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.com/a.apk", "https://example.com/a.apk"},
      {"新版本已上线 https://example.com/a.apk 快来更新", "https://example.com/a.apk"},
      {"新版本：https://example.com/a.apk，请更新", "https://example.com/a.apk"},
      {"Update now: http://example.com/a?b=1&c=2.", "http://example.com/a?b=1&c=2"},
      {"see <https://example.com/x> or https://example.com/y", "https://example.com/x"},
      {"first http://one.example/ then https://two.example/", "http://one.example/"},
      {"\"https://example.com/q\"\r\n", "https://example.com/q"},
      // Nothing that is a link: the whole text, as it was given.
      {"xhttpx", "xhttpx"},
  };
  for (const auto& [text, link] : cases) {
    EXPECT_EQ(VersionVerify::LinkIn(text), link) << text;
  }
}

TEST_F(VersionVerifyTest, WordsAroundTheLinkAreShownAndTheLinkAloneIsOpenedAndCopied) {
  const std::string text = "新版本已上线 https://example.com/a.apk 快来更新";
  PutObject("config/AndroidTest.txt", text);
  BootScreen();
  Frames(1);
  ASSERT_NE(Prompt(), nullptr);
  // The component keeps the full text; the link is cut out when the button is tapped. Opening the
  // full text instead would pass the words around it to the browser.
  EXPECT_EQ(VersionVerify::instance->httpPath, text);
  EXPECT_EQ(VersionVerify::instance->linkTxt->text, text);
  ASSERT_TRUE(Tap("//VersionVerify/Panel/BtnUpdate"));
  EXPECT_EQ(Opened("url"), std::vector<std::string>{"https://example.com/a.apk"});
  EXPECT_EQ(engine::Application::GetClipboardText(), "https://example.com/a.apk");
  EXPECT_EQ(LogLines("refused to open"), 0);
}

TEST_F(VersionVerifyTest, NoLinkOrNoTextShowsNothing) {
  for (const char* text : {"", "HTTPS://EXAMPLE.COM/A.APK", "1.0.3"}) {
    SCOPED_TRACE(text);
    PutObject("config/AndroidTest.txt", text);
    // Each text needs a start of its own, because the bucket is asked for it at the start.
    ASSERT_NE(Restart(), nullptr);
    Frames(2);
    EXPECT_EQ(Prompt(), nullptr);
  }
  // A missing object must behave like the empty text: no prompt and no warning.
  RemoveObject("config/AndroidTest.txt");
  ASSERT_NE(Restart(), nullptr);
  Frames(2);
  EXPECT_EQ(Prompt(), nullptr);
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace tankmerge::test
