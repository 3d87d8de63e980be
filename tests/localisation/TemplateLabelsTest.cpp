// The localising tool's reading of a template: which texts are labels, which key each needs, and
// the edit that adds the LocalizeText without disturbing the rest of the file.
#include "tools/localize/TemplateLabels.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "localisation/StringTable.h"
#include "tools/localize/JsonSpan.h"
#include "tools/localize/LabelKeys.h"

namespace {

using State = TemplateLabels::State;

// A few keys, two of them sharing "关闭" and two sharing "投资", with notes as KEYS.md writes them.
class TemplateLabelsTest : public ::testing::Test {
 protected:
  // L10001 and L10002 have texts of their own and need no note. The four keys with shared texts
  // are told apart by the Where column alone: a screen, a template path, or a field or handler in
  // backticks. L00408 has a row whose three texts are empty, for the case of a key that exists and
  // still has nothing to show.
  TemplateLabelsTest()
      : keys(
            LabelKeys::Make(StringTable::Parse("L10001\t确定\t確定\tConfirm\n"
                                               "L10002\t取消\t取消\tCancel\n"
                                               "L50004\t投资\t投資\tInvest\n"
                                               "L50025\t关闭\t關閉\tShut down\n"
                                               "L00141\t投资\t投資\tInvest\n"
                                               "L00175\t关闭\t關閉\tClose\n"
                                               "L00408\t\t\t\n",
                                               "test table"),
                            "| Key | Where | Simplified |\n"
                            "|---|---|---|\n"
                            "| L50004 | Main screen, hub bar: investment button "
                            "(`OnBtnMoreGoldClick`) | 投资 |\n"
                            "| L00141 | InvestUI/InvestUI: plan entry button `btnInvest` | 投资 |\n"
                            "| L50025 | SettingUI/SettingUI: text on `soundCloseOb` | 关闭 |\n"
                            "| L00175 | Close buttons: SettingUI (`OnBtnClose`), the rules "
                            "panels | 关闭 |\n")) {}

  // One template whose root holds the given children (JSON text).
  static std::string Window(const std::string& children, const std::string& rootComponents = "") {
    // The arguments are pasted in as they are, so several children or several root components must
    // bring the commas between them.
    return "{\n  \"name\": \"Win\",\n  \"components\": [" + rootComponents +
           "],\n  \"children\": [\n" + children + "\n  ]\n}\n";
  }
  // The string in more lands right after the Text component in the same list, so it has to start
  // with a comma. Neither name nor text is escaped here, so both must already be valid inside a
  // JSON string.
  static std::string Label(const std::string& name, const std::string& text,
                           const std::string& more = "") {
    return "    { \"name\": \"" + name +
           "\", \"components\": [ { \"type\": \"Text\", \"text\": \"" + text + "\" }" + more +
           " ] }";
  }

  // The one label of a template (a copy, so the scan may be a temporary).
  static TemplateLabels::Label Only(const TemplateLabels& t) {
    // ASSERT macros need a function that returns void, so the checks here are EXPECTs and the
    // function goes on after a failure. That is why the return below guards front() against an
    // empty list.
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.labels.size(), 1u);
    return t.labels.empty() ? TemplateLabels::Label{} : t.labels.front();
  }

  // GoogleTest builds a new fixture for each test, so no test sees keys that another one used.
  LabelKeys keys;
};

// The LocalizeText is judged before the literal: an empty text is a Placeholder by itself, but
// Localised as soon as it carries a key that has a text.
TEST_F(TemplateLabelsTest, EachTextIsJudgedByItsLiteralAndItsLocalizeText) {
  struct Case {
    const char* what;
    std::string node;
    State state;
    // For Missing this is the key to add, for Localised and WrongKey the one already in the file,
    // and empty where there is none.
    const char* key;
  };
  // Left open on purpose: each case appends its quoted key and the closing brace.
  const std::string localize = ", { \"type\": \"LocalizeText\", \"GameLKey\": ";
  // The last case pairs an empty literal with a key whose text is empty too. The two agree, yet
  // the state is WrongKey, so a mere comparison of literal and table text is not enough.
  const Case cases[] = {
      {"empty text", Label("Num", ""), State::Placeholder, ""},
      {"a number", Label("Num", "0"), State::Placeholder, ""},
      {"a time", Label("Time", "00:00"), State::Placeholder, ""},
      {"a signed percentage", Label("Rate", "+15%"), State::Placeholder, ""},
      {"one key has the text", Label("Ok", "确定"), State::Missing, "L10001"},
      {"no key has the text", Label("Hint", "拖到这里"), State::NoKey, ""},
      {"Latin letters are a label too", Label("Hint", "Ver"), State::NoKey, ""},
      {"localised", Label("Ok", "确定", localize + "\"L10001\" }"), State::Localised, "L10001"},
      {"localised, literal left empty", Label("Ok", "", localize + "\"L10001\" }"),
       State::Localised, "L10001"},
      {"empty key shows null", Label("Ok", "确定", localize + "\"\" }"), State::WrongKey, ""},
      {"no GameLKey field", Label("Ok", "确定", ", { \"type\": \"LocalizeText\" }"),
       State::WrongKey, ""},
      {"unknown key", Label("Ok", "确定", localize + "\"L99999\" }"), State::WrongKey, "L99999"},
      {"key of another text", Label("Ok", "确定", localize + "\"L10002\" }"), State::WrongKey,
       "L10002"},
      {"key with an empty text", Label("Ok", "", localize + "\"L00408\" }"), State::WrongKey,
       "L00408"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateLabels t = TemplateLabels::Scan("Common/Win", Window(c.node), keys);
    const TemplateLabels::Label label = Only(t);
    EXPECT_EQ(label.state, c.state);
    EXPECT_EQ(label.key, c.key);
    // Cuts the widget's name out of the case's own JSON: 9 is the length of the search text up to
    // and including the opening quote. For "Ok" the search text is found at 6 and the closing
    // quote at 17, which leaves 17 - 6 - 9 = 2 characters. The path of a label directly under the
    // root thus does not include the root's name, "Win".
    EXPECT_EQ(label.path, c.node.substr(c.node.find("\"name\": \"") + 9,
                                        c.node.find("\", ") - c.node.find("\"name\": \"") - 9));
    // A problem text goes with WrongKey and with no other state in these cases, so a caller can
    // print it without testing for emptiness.
    EXPECT_EQ(label.state == State::WrongKey, !label.problem.empty()) << label.problem;
  }
}

// The notes are consulted when more than one key has the literal. Both notes for 关闭 mention
// SettingUI, so there the template's name cannot decide and the field or the handler has to.
TEST_F(TemplateLabelsTest, SharedTextsAreSettledByTheKeyNotesOrLeftToAPerson) {
  struct Case {
    const char* what;
    // Part of the input and not just a caption: the same 投资 label gets L50004 under one name and
    // L00141 under another.
    const char* name;  // the template
    std::string source;
    State state;
    const char* key;
  };
  // The label sits one level below the widget with the onClick, so the handler has to be looked up
  // among the label's ancestors. OnBtnClose is named in the note of L00175 only, which outweighs
  // the full template path in the note of L50025.
  const std::string closeButton =
      "    { \"name\": \"BtnClose\", \"components\": [ { \"type\": \"Button\", \"onClick\": "
      "\"SettingUI.OnBtnClose\" } ], \"children\": [\n" +
      Label("Text", "关闭") + " ] }";
  const Case cases[] = {
      // The field soundCloseOb points at the label's parent.
      {"a field of the window", "SettingUI/SettingUI",
       Window("    { \"name\": \"Off\", \"children\": [\n" + Label("Text", "关闭") + " ] }",
              " { \"type\": \"SettingUI\", \"soundCloseOb\": \"Off\" } "),
       State::Missing, "L50025"},
      {"the handler of the button around it", "SettingUI/SettingUI", Window(closeButton),
       State::Missing, "L00175"},
      {"the main screen by its name", "MainUI/MainScreen", Window(Label("Label", "投资")),
       State::Missing, "L50004"},
      {"the template by its path", "InvestUI/InvestUI", Window(Label("Label", "投资")),
       State::Missing, "L00141"},
      {"nothing tells them apart", "Common/Other", Window(Label("Label", "关闭")), State::Unclear,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TemplateLabels::Label label = Only(TemplateLabels::Scan(c.name, c.source, keys));
    EXPECT_EQ(label.state, c.state);
    EXPECT_EQ(label.key, c.key);
    if (c.state == State::Unclear) {
      // The candidates come in the order in which the fixture lists the keys, not sorted by
      // number.
      EXPECT_EQ(label.candidates, (std::vector<std::string>{"L50025", "L00175"}));
    }
  }
}

// Being held by a field is not enough to make a label the code's; the table decides as well. No
// row has "Ver : ", so the field turns what would be NoKey into CodeFilled, while 取消 is the text
// of L10002 and stays a label that needs its key.
TEST_F(TemplateLabelsTest, ATextTheWindowsCodeHoldsIsItsToWrite) {
  // "versionTxt" points at the label itself: the code writes "Ver : " and the version.
  TemplateLabels held = TemplateLabels::Scan("SettingUI/SettingUI",
                                             Window(Label("VersionTxt", "Ver : "),
                                                    " { \"type\": \"SettingUI\", \"versionTxt\": "
                                                    "\"VersionTxt\" } "),
                                             keys);
  EXPECT_EQ(Only(held).state, State::CodeFilled);
  // Held by the code but showing a table text: a fixed label the code only shows and hides.
  TemplateLabels shown = TemplateLabels::Scan(
      "SettingUI/SettingUI",
      Window(Label("Tips", "取消"), " { \"type\": \"SettingUI\", \"tipsOb\": \"Tips\" } "), keys);
  EXPECT_EQ(Only(shown).state, State::Missing);
  EXPECT_EQ(Only(shown).key, "L10002");
}

// The new component goes directly behind the Text, ahead of any widget that follows it, and takes
// its separator and brace spacing from the list around it.
TEST_F(TemplateLabelsTest, AddedComponentsFollowTheLayoutOfTheirListAndNothingElseMoves) {
  struct Case {
    const char* what;
    std::string source;
    // The whole file as it must come out, compared byte for byte, so that a single moved space or
    // line feed fails the case.
    std::string fixed;
  };
  // The second case has its Text on the root object, spread over several lines. The addition still
  // takes one line of its own, at the indent of the list's entries.
  const Case cases[] = {
      {"one-line list",
       "{ \"name\": \"W\", \"children\": [\n"
       "  { \"name\": \"T\", \"components\": [ { \"type\": \"Text\", \"text\": \"确定\" } ] }\n"
       "] }\n",
       "{ \"name\": \"W\", \"children\": [\n"
       "  { \"name\": \"T\", \"components\": [ { \"type\": \"Text\", \"text\": \"确定\" }, "
       "{ \"type\": \"LocalizeText\", \"GameLKey\": \"L10001\" } ] }\n"
       "] }\n"},
      {"one component a line, a widget after the text",
       "{\n  \"name\": \"W\",\n  \"components\": [\n    {\n      \"type\": \"Text\",\n"
       "      \"text\": \"取消\"\n    },\n    { \"type\": \"ContentSizeFitter\" }\n  ]\n}\n",
       "{\n  \"name\": \"W\",\n  \"components\": [\n    {\n      \"type\": \"Text\",\n"
       "      \"text\": \"取消\"\n    },\n"
       "    { \"type\": \"LocalizeText\", \"GameLKey\": \"L10002\" },\n"
       "    { \"type\": \"ContentSizeFitter\" }\n  ]\n}\n"},
      {"tight braces",
       "{\"name\": \"W\", \"components\": [{\"type\": \"Text\", \"text\": \"确定\"}]}",
       "{\"name\": \"W\", \"components\": [{\"type\": \"Text\", \"text\": \"确定\"}, "
       "{\"type\": \"LocalizeText\", \"GameLKey\": \"L10001\"}]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateLabels t = TemplateLabels::Scan("Common/W", c.source, keys);
    // A scan with an error makes Fixed hand back its input, so going on would only bury the real
    // message under a mismatch of the two texts.
    ASSERT_EQ(t.error, "");
    std::string fixed = t.Fixed(c.source);
    EXPECT_EQ(fixed, c.fixed);
    // A parser independent of JsonSpan has the last word on the syntax, which also catches a slip
    // in the expected text written by hand above.
    EXPECT_TRUE(nlohmann::json::accept(fixed));
    // A second run finds everything in place and changes nothing.
    TemplateLabels again = TemplateLabels::Scan("Common/W", fixed, keys);
    for (const auto& l : again.labels) EXPECT_EQ(l.state, State::Localised) << l.path;
    EXPECT_EQ(again.Fixed(fixed), fixed);
  }
}

// Each insertion shifts what comes after it, while the scan's positions refer to the unedited
// source. With one label a mistake in this would not show; with three insertions, the later ones
// would land in the wrong place.
TEST_F(TemplateLabelsTest, SeveralLabelsOfOneFileAreAllAddedInPlace) {
  std::string source = Window(Label("A", "确定") + ",\n" + Label("B", "0") + ",\n" +
                              Label("C", "取消") + ",\n" + Label("D", "确定"));
  TemplateLabels t = TemplateLabels::Scan("Common/W", source, keys);
  // B counts as well: a placeholder is listed among the labels, with its state, and is not left
  // out of the scan.
  ASSERT_EQ(t.labels.size(), 4u);
  // parse throws on malformed JSON, which GoogleTest reports as a failure of this test.
  nlohmann::json fixed = nlohmann::json::parse(t.Fixed(source));
  std::vector<std::string> added;
  for (const auto& child : fixed["children"]) {
    const auto& components = child["components"];
    // "-" stands for a widget that got nothing, "?" for a second component without a GameLKey, so
    // the comparison below shows which of the two went wrong.
    added.push_back(components.size() == 2 ? components[1].value("GameLKey", "?") : "-");
    EXPECT_EQ(components[0]["type"], "Text");
  }
  // A and D share a text and each get their own L10001; B, with its "0", stays as it was.
  EXPECT_EQ(added, (std::vector<std::string>{"L10001", "-", "L10002", "L10001"}));
}

TEST_F(TemplateLabelsTest, MalformedTemplateNamesLineAndColumnAndIsNotEdited) {
  struct Case {
    std::string source;
    // A fragment the message has to contain, not the whole message.
    const char* error;
  };
  // Columns count characters, not bytes: in the second case the open quote is at column 25, where
  // bytes would give 29, as each of the two Chinese characters takes three. A missing comma is
  // reported where the next token starts, here on the line below. The 500 nested arrays are not an
  // object either, but the depth limit is met first, while parsing.
  const Case cases[] = {
      {"{\n  \"name\": \"W\"\n  \"children\": []\n}", "line 3, column 3: expected '}'"},
      {"{ \"name\": \"坦克\", \"text\": \"open }", "line 1, column 25: string without"},
      {"{ \"a\": tru }", "line 1, column 8: unexpected character 't'"},
      {"[1, 2]", "line 1, column 1: a template is one object"},
      {"{} {}", "line 1, column 4: unexpected text after the end"},
      {std::string(500, '[') + std::string(500, ']'), "nested too deeply"},
  };
  for (const Case& c : cases) {
    // Shortened, as the nested case alone is 1000 characters long.
    SCOPED_TRACE(c.source.substr(0, 40));
    TemplateLabels t = TemplateLabels::Scan("Common/W", c.source, keys);
    EXPECT_NE(t.error.find(c.error), std::string::npos) << t.error;
    EXPECT_TRUE(t.labels.empty());
    // After a failed scan Fixed returns its input unchanged, so writing the result back cannot
    // damage a file that was not understood.
    EXPECT_EQ(t.Fixed(c.source), c.source);
  }
}

TEST(JsonSpanTest, StringsAreDecodedAndSpansCoverTheirSource) {
  std::string error;
  // A raw string, so the backslashes reach the parser as written. The last two escapes are a
  // surrogate pair that must be joined into one code point: D83D and DE80 give U+1F680, which is
  // the four bytes F0 9F 9A 80 in UTF-8.
  std::string source = R"({"t": "a\n\"b\" \u786e\u5b9a \ud83d\ude80", "n": [1, -2.5e3]})";
  auto v = JsonSpan::Parse(source, error);
  ASSERT_TRUE(v) << error;
  ASSERT_NE(v->StringMember("t"), nullptr);
  EXPECT_EQ(*v->StringMember("t"), "a\n\"b\" 确定 \xF0\x9F\x9A\x80");
  const JsonSpan* n = v->Member("n");
  ASSERT_NE(n, nullptr);
  // begin is the first byte of the value and end is one past its last, so end - begin is the
  // length, brackets included.
  EXPECT_EQ(source.substr(n->begin, n->end - n->begin), "[1, -2.5e3]");
  // A number keeps the spelling of the source; it is not turned into -2500.
  EXPECT_EQ(n->items.at(1).text, "-2.5e3");
  EXPECT_EQ(v->begin, 0u);
  EXPECT_EQ(v->end, source.size());
  // The first half of a pair followed by plain text has no code point of its own, so the whole
  // parse fails instead of letting invalid UTF-8 through.
  EXPECT_FALSE(JsonSpan::Parse(R"({"t": "\ud83d x"})", error));
  EXPECT_NE(error.find("half a surrogate"), std::string::npos) << error;
}

}  // namespace
