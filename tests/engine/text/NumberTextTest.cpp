/*
 * Runs one table of strings through NumberText::ReadDouble and checks the returned end pointer,
 * the value and the count of characters taken.
 */
#include "engine/text/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct Case {
  std::string text;
  bool read;
  double value;
  size_t used;  // characters taken as the number
};

// The same grammar on every platform: the browser build reads numbers by another means.
TEST(NumberText, ReadsTheDecimalAtTheStartAndStopsAfterIt) {
  // An exponent counts only when digits follow it: "2e" gives 2 with one character used, while
  // "2.5E-1px" gives 0.25 with six. "1e999" is refused whole, as it overflows a double.
  const Case cases[] = {
      {"12", true, 12, 2},    {"-0.5", true, -0.5, 4}, {".5", true, 0.5, 2},
      {"5.", true, 5, 2},     {"1e3", true, 1000, 3},  {"2.5E-1px", true, 0.25, 6},
      {"24px", true, 24, 2},  {"2e", true, 2, 1},      {"3e+", true, 3, 1},
      {"0x10", true, 0, 1},   {"", false, 0, 0},       {"-", false, 0, 0},
      {".", false, 0, 0},     {"+1", false, 0, 0},     {" 1", false, 0, 0},
      {"inf", false, 0, 0},   {"nan", false, 0, 0},    {"px", false, 0, 0},
      {"1e999", false, 0, 0},
  };
  for (const Case& c : cases) {
    // No row expects -7, so a refused read that still wrote a result would show.
    double value = -7;
    const char* begin = c.text.data();
    const char* end = NumberText::ReadDouble(begin, begin + c.text.size(), value);
    if (!c.read) {
      EXPECT_EQ(end, nullptr) << c.text;
      EXPECT_EQ(value, -7) << c.text << ": the value is left as it was";
      continue;
    }
    // Fatal, since the subtraction below needs a non-null end; a failure here also skips the
    // remaining rows.
    ASSERT_NE(end, nullptr) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(static_cast<size_t>(end - begin), c.used) << c.text;
  }
}

}  // namespace
}  // namespace engine
