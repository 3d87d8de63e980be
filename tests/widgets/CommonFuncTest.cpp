// The pure helpers: the list-text parsers, colour markup, time stamps and ceiling division.
#include "widgets/CommonFunc.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace tankmerge::test {
namespace {

using IntPairs = std::vector<std::pair<std::string, int>>;
using TextPairs = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;
using Ints = std::vector<int>;

// Copies a parsed map into a vector in its iteration order, so that comparing vectors checks the
// order of the keys as well as their values. The value type is taken from the map, which lets one
// helper serve both the integer and the text maps.
template <class Map>
auto Pairs(const Map& map) {
  std::vector<std::pair<std::string, typename Map::mapped_type>> pairs;
  for (const auto& [key, value] : map) pairs.emplace_back(key, value);
  return pairs;
}

TEST(CommonFuncParseTest, ConvertStringReadsKeyValuePairsInOrder) {
  // Brackets are dropped, pieces without a colon are skipped and anything after a second colon is
  // ignored, so x#a:1#y yields only a = 1. Blanks around a number are allowed, and an empty key
  // counts as a key. In b:2#a:1 the b stays first, which a map sorted by key would not give.
  const std::vector<std::pair<std::string, IntPairs>> cases = {
      {"[a:1#b:2]", {{"a", 1}, {"b", 2}}},
      {"a:1#", {{"a", 1}}},
      {"a:1:9", {{"a", 1}}},
      {"b:2#a:1", {{"b", 2}, {"a", 1}}},
      {"[Gold:10]#[Power:5]", {{"Gold", 10}, {"Power", 5}}},
      {"x#a:1#y", {{"a", 1}}},
      {"a: -7 #b:+3", {{"a", -7}, {"b", 3}}},
      {":4", {{"", 4}}},
      {"big:2147483647#small:-2147483648", {{"big", INT_MAX}, {"small", INT_MIN}}},
      {"", {}},
      {"[]", {}},
      {"nokey", {}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Pairs(CommonFunc::ConvertString(text)), expected);
  }
}

TEST(CommonFuncParseTest, ConvertRecordKeepsBracketsAndReadsTheEmptyTextAsNothing) {
  EXPECT_TRUE(CommonFunc::ConvertRecord("").empty());
  // A single pair needs no # here, unlike in ConvertJinMaoHao below.
  EXPECT_EQ(Pairs(CommonFunc::ConvertRecord("a:3")), (IntPairs{{"a", 3}}));
  EXPECT_EQ(Pairs(CommonFunc::ConvertRecord("a:3#b:4")), (IntPairs{{"a", 3}, {"b", 4}}));
  // The brackets stay, so "1]" is no integer.
  EXPECT_THROW(CommonFunc::ConvertRecord("[a:1]"), CommonFunc::ParseError);
}

TEST(CommonFuncParseTest, ConvertJinMaoHaoNeedsBothSeparators) {
  // A text without # yields nothing even when it holds a pair: a:3 is empty, while a:3# gives one
  // entry. Values stay raw text, so blanks are kept and an empty value is allowed.
  const std::vector<std::pair<std::string, TextPairs>> cases = {
      {"", {}},
      {"a:3", {}},
      {"a#b", {}},
      {"a:3#", {{"a", "3"}}},
      {"a:x#b:y:z#c", {{"a", "x"}, {"b", "y"}}},
      {"a:#b: 2 ", {{"a", ""}, {"b", " 2 "}}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Pairs(CommonFunc::ConvertJinMaoHao(text)), expected);
  }
}

TEST(CommonFuncParseTest, SplitListsKeepEveryPieceInOrder) {
  // Repeated numbers stay, since this is a list and not a map. The empty text gives an empty list,
  // although an empty piece between separators is an error, as tested further down.
  const std::vector<std::pair<std::string, Ints>> ints = {
      {"1#2#3", {1, 2, 3}}, {"7", {7}}, {"", {}}, {" -4 #+5", {-4, 5}}, {"3#3", {3, 3}}};
  for (const auto& [text, expected] : ints) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CommonFunc::GetSplitIntList(text), expected);
  }
  // Empty pieces count here: a lone # separates two empty texts. The empty input is the exception
  // and gives no piece at all.
  const std::vector<std::pair<std::string, Texts>> texts = {
      {"x##y", {"x", "", "y"}}, {"x", {"x"}}, {"", {}}, {"#", {"", ""}}, {"a:b", {"a:b"}}};
  for (const auto& [text, expected] : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CommonFunc::GetSplitStrList(text), expected);
  }
  // Unlike GetSplitStrList, the empty text gives one empty piece. Surrounding brackets are removed
  // before the split at the colons.
  const std::vector<std::pair<std::string, Texts>> colonLists = {
      {"[1:2:3]", {"1", "2", "3"}}, {"", {""}}, {"a::b", {"a", "", "b"}}, {"[x]", {"x"}}};
  for (const auto& [text, expected] : colonLists) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CommonFunc::ConverMaoHaoList(text), expected);
  }
}

TEST(CommonFuncParseTest, BadValuesAndRepeatedKeysThrowNamingTheTextAndThePiece) {
  // One faulty input, with the fragments its error message must contain. Fragments are compared
  // instead of whole messages, so the wording around them may change.
  struct Case {
    const char* name;
    std::function<void()> parse;
    std::vector<std::string> mentions;
  };
  // Pieces are numbered from 1, so the second a in a:1#a:2 is piece 2. A repeated key is an error
  // even with an equal value, as in k:1#k:1. The two range cases lie one step beyond INT_MAX and
  // INT_MIN.
  const std::vector<Case> cases = {
      {"repeated key",
       [] { CommonFunc::ConvertString("a:1#a:2"); },
       {"ConvertString", "\"a:1#a:2\"", "piece 2", "\"a\""}},
      {"no integer",
       [] { CommonFunc::ConvertString("a:1#b:x"); },
       {"ConvertString", "piece 2", "\"x\""}},
      {"empty value", [] { CommonFunc::ConvertString("a:"); }, {"piece 1", "\"\""}},
      {"too large", [] { CommonFunc::ConvertString("a:2147483648"); }, {"\"2147483648\""}},
      {"too small", [] { CommonFunc::ConvertString("a:-2147483649"); }, {"\"-2147483649\""}},
      {"sign only", [] { CommonFunc::ConvertString("a:-"); }, {"\"-\""}},
      {"blank inside", [] { CommonFunc::ConvertString("a:1 2"); }, {"\"1 2\""}},
      {"record repeated key",
       [] { CommonFunc::ConvertRecord("k:1#k:1"); },
       {"ConvertRecord", "\"k\""}},
      {"text map repeated key",
       [] { CommonFunc::ConvertJinMaoHao("k:1#k:2"); },
       {"ConvertJinMaoHao", "piece 2"}},
      {"empty piece", [] { CommonFunc::GetSplitIntList("1##2"); }, {"GetSplitIntList", "piece 2"}},
      {"no integer in list", [] { CommonFunc::GetSplitIntList("seven"); }, {"\"seven\""}},
      {"decimal point", [] { CommonFunc::GetSplitIntList("1#2.5"); }, {"\"2.5\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.parse();
      // Reached only when the parser returned normally. An exception of another type is not caught
      // below and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const CommonFunc::ParseError& e) {
      for (const std::string& mention : c.mentions) {
        EXPECT_NE(std::string(e.what()).find(mention), std::string::npos) << e.what();
      }
    }
  }
}

TEST(CommonFuncMarkupTest, ColourTags) {
  EXPECT_EQ(CommonFunc::AnalysisColor("打败{3}个{敌人}"),
            "打败<color=#9A0707>3</color>个<color=#9A0707>敌人</color>");
  // Each brace is replaced on its own, without looking for a partner, so reversed braces give a
  // closing tag followed by an opening one.
  EXPECT_EQ(CommonFunc::AnalysisColor("}{"), "</color><color=#9A0707>");
  EXPECT_EQ(CommonFunc::SetJiangLiColor(5), "<color=#EAA122>+5</color>");
  // The plus sign is put in front whatever the number is, whereas SetChenFaColor adds no sign of
  // its own.
  EXPECT_EQ(CommonFunc::SetJiangLiColor(-3), "<color=#EAA122>+-3</color>");
  EXPECT_EQ(CommonFunc::SetChenFaColor(-5), "<color=#9A0707>-5</color>");
  EXPECT_EQ(CommonFunc::SetChenFaColor(5), "<color=#9A0707>5</color>");
}

TEST(CommonFuncTimeTest, TimeStampsCountMillisecondsFromEightOClockOnNewYearsDay1970) {
  using DT = CommonFunc::DateTime;
  using Ticks = CommonFunc::Ticks;
  const DT start = CommonFunc::_dtStart;
  // A millisecond is 10000 ticks, so 5000 ticks are exactly half of one. 0.5 goes to 0 and 1.5 to
  // 2, the even neighbours, while a single tick more than a half, 5001, already gives 1.
  const std::vector<std::pair<DT, std::string>> cases = {
      {CommonFunc::MakeDateTime(1970, 1, 1, 8, 0, 1), "1000"},
      {start, "0"},
      {CommonFunc::MakeDateTime(1970, 1, 1, 7, 59, 59), "-1000"},
      {CommonFunc::MakeDateTime(2027, 1, 5, 10, 0, 0, 250), "1799114400250"},
      // Halves go to the even neighbour, on both sides of the epoch.
      {start + Ticks(5000), "0"},
      {start + Ticks(15000), "2"},
      {start + Ticks(5001), "1"},
      {start + Ticks(4999), "0"},
      {start - Ticks(5000), "0"},
      {start - Ticks(15000), "-2"},
      {start - Ticks(5001), "-1"},
  };
  for (const auto& [when, expected] : cases) {
    SCOPED_TRACE(CommonFunc::DateTimeText(when));
    EXPECT_EQ(CommonFunc::GetTimeStamp(when), expected);
  }
}

TEST(CommonFuncTimeTest, TimeStampsBackToDateTimes) {
  // The integer overload turns zero and this negative stamp into MinDateTime, whereas the text
  // overload below reads "0" as the start and "-1000" as one second before it.
  EXPECT_EQ(CommonFunc::TimeStampToDateTime(std::int64_t{0}), CommonFunc::MinDateTime);
  EXPECT_EQ(CommonFunc::TimeStampToDateTime(std::int64_t{-5}), CommonFunc::MinDateTime);
  EXPECT_EQ(CommonFunc::DateTimeText(CommonFunc::TimeStampToDateTime(std::int64_t{1500})),
            "1970-01-01 08:00:01.5000000");
  // Blanks around the digits and a leading plus are accepted. 86400000 ms is one day, which leads
  // to 08:00 on 2 January.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"0", "1970-01-01 08:00:00.0000000"},
      {"-1000", "1970-01-01 07:59:59.0000000"},
      {" 1799114400250 ", "2027-01-05 10:00:00.2500000"},
      {"+86400000", "1970-01-02 08:00:00.0000000"},
  };
  for (const auto& [text, expected] : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CommonFunc::DateTimeText(CommonFunc::TimeStampToDateTime(text)), expected);
  }
  // Round trip.
  CommonFunc::DateTime when = CommonFunc::MakeDateTime(2031, 7, 9, 23, 1, 2, 345);
  // The moment is a whole number of milliseconds, so rounding loses nothing. A time with finer
  // ticks would not come back equal.
  EXPECT_EQ(CommonFunc::TimeStampToDateTime(CommonFunc::GetTimeStamp(when)), when);
}

TEST(CommonFuncTimeTest, BadTimeStampsThrowInsteadOfOverflowing) {
  EXPECT_THROW(CommonFunc::TimeStampToDateTime(""), CommonFunc::ParseError);
  EXPECT_THROW(CommonFunc::TimeStampToDateTime("12ab"), CommonFunc::ParseError);
  // One more than the largest 64-bit integer, so the text already fails as a number. The next
  // stamp does fit but lies far outside the calendar, hence the different exception.
  EXPECT_THROW(CommonFunc::TimeStampToDateTime("9223372036854775808"), CommonFunc::ParseError);
  // Past the year 9999, or before the year 1.
  EXPECT_THROW(CommonFunc::TimeStampToDateTime("9223372036854775807"), std::out_of_range);
  // Year 1 begins 62135596800000 ms before midnight of 1 January 1970, and the start at eight
  // o'clock adds another 28800000. This stamp is one millisecond beyond that sum.
  EXPECT_THROW(CommonFunc::TimeStampToDateTime("-62135625600001"), std::out_of_range);
  EXPECT_THROW(CommonFunc::TimeStampToDateTime(INT64_MAX), std::out_of_range);
  // The first and the last millisecond that fit.
  EXPECT_EQ(CommonFunc::TimeStampToDateTime("-62135625600000"), CommonFunc::MinDateTime);
  EXPECT_EQ(CommonFunc::DateTimeText(CommonFunc::TimeStampToDateTime("253402271999999")),
            "9999-12-31 23:59:59.9990000");
  // One millisecond after the last stamp that fits, this time through the integer overload, which
  // keeps the same upper limit.
  EXPECT_THROW(CommonFunc::TimeStampToDateTime(std::int64_t{253402272000000}), std::out_of_range);
}

TEST(CommonFuncTimeTest, MakeDateTimeRefusesDaysThatDoNotExist) {
  // 2027 is no leap year. The 29 February of 2028 is accepted below.
  EXPECT_THROW(CommonFunc::MakeDateTime(2027, 2, 29), std::out_of_range);
  EXPECT_THROW(CommonFunc::MakeDateTime(2027, 13, 1), std::out_of_range);
  EXPECT_THROW(CommonFunc::MakeDateTime(0, 1, 1), std::out_of_range);
  // Hours run from 0 to 23, so 24 is refused and not carried over into the next day.
  EXPECT_THROW(CommonFunc::MakeDateTime(2027, 1, 1, 24), std::out_of_range);
  EXPECT_EQ(CommonFunc::DateTimeText(CommonFunc::MakeDateTime(2028, 2, 29, 1, 2, 3, 4)),
            "2028-02-29 01:02:03.0040000");
}

TEST(CommonFuncArithmeticTest, CeilDivision) {
  // With a positive divisor a fraction goes up: 7 / 2 is 3.5 and gives 4, -7 / 2 is -3.5 and gives
  // -3. INT_MIN / -1 would be one more than an int can hold, and the result stops at INT_MAX.
  const std::vector<std::tuple<int, int, int>> cases = {
      {7, 2, 4},
      {6, 2, 3},
      {0, 5, 0},
      {-7, 2, -3},
      {7, -2, -2},
      {-7, -2, 3},
      {1, 1000, 1},
      {INT_MAX, 1, INT_MAX},
      {INT_MIN, 2, INT_MIN / 2},
      {INT_MIN, -1, INT_MAX},
  };
  for (auto [a, b, expected] : cases) {
    SCOPED_TRACE(std::to_string(a) + " / " + std::to_string(b));
    EXPECT_EQ(CommonFunc::CeilDivision(a, b), expected);
  }
  // Dividing an integer by zero is undefined behaviour in C++, so the divisor has to be checked
  // before the division.
  EXPECT_THROW(CommonFunc::CeilDivision(3, 0), std::invalid_argument);
}

}  // namespace
}  // namespace tankmerge::test
