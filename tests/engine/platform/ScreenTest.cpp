/*
 * Checks that Screen keeps its last valid size when given a zero or negative one, and that each
 * refusal leaves one journal entry.
 */
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

TEST(ScreenTest, NonsenseSizesAreRefusedAndChangeNothing) {
  Log::SetQuiet(true);
  Journal::Clear();
  Screen::SetSize(720, 1280);
  for (auto [w, h] : {std::pair{0, 1280}, std::pair{720, -1}, std::pair{-5, -5}}) {
    Screen::SetSize(w, h);
  }
  EXPECT_EQ(Screen::Width(), 720);
  EXPECT_EQ(Screen::Height(), 1280);
  EXPECT_EQ(Journal::Take().size(), 3u);
  // The size is static, so later tests would otherwise inherit this one.
  Screen::SetSize(1080, 1920);
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace engine
