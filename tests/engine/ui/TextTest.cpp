// Rich-text colour runs: the game's reward, penalty and highlight tags, nested tags, and text that
// only looks like a tag, which must show as written and never break the text.
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <random>

namespace engine {
namespace {

struct RunCase {
  const char* text;
  std::vector<std::pair<std::string, std::string>> runs;  // text, colour "#RRGGBBAA"
};

std::vector<std::pair<std::string, std::string>> RunsOf(const Text& t) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& r : t.Runs()) out.emplace_back(r.text, r.color.ToHex());
  return out;
}

TEST(TextRunsTest, TagsColourTheirPartsAndAnythingElseShowsAsWritten) {
  const std::string base = "#1D1B1CFF";
  const RunCase cases[] = {
      {"", {}},
      {"plain", {{"plain", base}}},
      {"<color=#EAA122>+5</color>", {{"+5", "#EAA122FF"}}},
      {"打败<color=#9A0707>敌人</color>获得",
       {{"打败", base}, {"敌人", "#9A0707FF"}, {"获得", base}}},
      {"a<color=#00FF0080>b</color>c", {{"a", base}, {"b", "#00FF0080"}, {"c", base}}},
      {"<color=#FF0000>r<color=#00FF00>g</color>r</color>!",
       {{"r", "#FF0000FF"}, {"g", "#00FF00FF"}, {"r", "#FF0000FF"}, {"!", base}}},
      // Neighbours of one colour merge; empty tags leave nothing.
      {"<color=#FF0000>a</color><color=#ff0000>b</color>", {{"ab", "#FF0000FF"}}},
      {"x<color=#FF0000></color>y", {{"xy", base}}},
      // Broken or unknown tags are literal text.
      {"<color=#FF0000>open", {{"<color=#FF0000>open", base}}},
      {"close</color>", {{"close</color>", base}}},
      {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", base}}},
      {"<color=#FF00>x</color>", {{"<color=#FF00>x</color>", base}}},
      {"<color=red>x</color>", {{"<color=red>x</color>", base}}},
      {"<colour=#FF0000>x</colour>", {{"<colour=#FF0000>x</colour>", base}}},
      {"<b>bold</b>", {{"<b>bold</b>", base}}},
      {"<color=#FF0000", {{"<color=#FF0000", base}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", base}}},
      {"<<color=#FF0000>x</color>>", {{"<", base}, {"x", "#FF0000FF"}, {">", base}}},
      // An unclosed outer tag is literal; the inner pair still colours.
      {"<color=#FF0000>a<color=#00FF00>b</color>",
       {{"<color=#FF0000>a", base}, {"b", "#00FF00FF"}}},
      {"</color><color=#FF0000>x</color></color>",
       {{"</color>", base}, {"x", "#FF0000FF"}, {"</color>", base}}},
  };
  for (const RunCase& c : cases) {
    Text t;
    t.color = *Color::FromHex(base);
    t.text = c.text;
    EXPECT_EQ(RunsOf(t), c.runs) << c.text;
  }
}

TEST(TextRunsTest, PlainTextDropsTagsAndRichTextOffKeepsThem) {
  Text t;
  t.text = "<color=#80EA70>+10</color> 金币 <b>";
  EXPECT_EQ(t.PlainText(), "+10 金币 <b>");
  t.richText = false;
  EXPECT_EQ(t.PlainText(), t.text);
  ASSERT_EQ(t.Runs().size(), 1u);
  EXPECT_EQ(t.Runs()[0].color, t.color);
}

TEST(TextRunsTest, FadingTheTextFadesItsColouredParts) {
  Text t;
  t.color = {1, 1, 1, 0.5f};
  t.text = "<color=#EAA122>+5</color><color=#9A070780>-5</color>";
  auto runs = t.Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_FLOAT_EQ(runs[0].color.a, 0.5f);
  EXPECT_NEAR(runs[1].color.a, 0.5f * 128 / 255, 1e-6f);
  EXPECT_EQ(runs[0].color.R8(), 0xEA);
}

TEST(TextRunsTest, ScrambledMarkupNeverLosesOrInventsText) {
  // Pieces of tags glued at random: whatever comes out, the runs are non-empty and hold, in
  // order, exactly the characters of the text minus the tags that were taken as tags.
  const char* pieces[] = {
      "<color=#FF0000>",   "</color>", "<color=", "#00FF00", ">", "<", "</colo", "r>", "文字", "a",
      "<color=#12345678>", "</color"};
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    Text t;
    std::uniform_int_distribution<int> count(0, 12), pick(0, std::size(pieces) - 1);
    for (int n = count(rng); n > 0; --n) t.text += pieces[pick(rng)];
    std::string joined;
    for (const auto& r : t.Runs()) {
      EXPECT_FALSE(r.text.empty()) << t.text;
      joined += r.text;
    }
    EXPECT_EQ(joined, t.PlainText());
    // Only whole tags are dropped: the plain text is the source with pieces left out.
    size_t at = 0;
    for (char ch : joined) {
      at = t.text.find(ch, at);
      ASSERT_NE(at, std::string::npos) << t.text;
      ++at;
    }
  }
}

}  // namespace
}  // namespace engine
