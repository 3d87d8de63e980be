/*
 * Registers a recording check for three guide styles, runs some of them along with a style that
 * has no check, and compares which ones ran and in what order.
 */
#include "frame/GuideCheck.h"

#include <gtest/gtest.h>

#include <vector>

#include "progression/NewbieUI.h"

namespace {

// A screen's check reaches the guide registered for its style, and only that one.
TEST(GuideCheckTest, RunsTheCheckRegisteredForTheStyle) {
  std::vector<GuideStyle> ran;
  for (GuideStyle style : {GuideStyle::Main, GuideStyle::BuZheng, GuideStyle::Fight}) {
    GuideCheck::Register(style, [&ran, style] { ran.push_back(style); });
  }
  GuideCheck::Run(GuideStyle::BuZheng);
  GuideCheck::Run(GuideStyle::None);
  GuideCheck::Run(static_cast<GuideStyle>(99));
  GuideCheck::Run(GuideStyle::Fight);
  EXPECT_EQ(ran, (std::vector<GuideStyle>{GuideStyle::BuZheng, GuideStyle::Fight}));

  // Puts NewbieUI's checks in place of the recording ones, which hold a reference to the local
  // list and must not outlive it.
  GuideCheck::Register(GuideStyle::Main, &NewbieUI::CheckMainNewbie);
  GuideCheck::Register(GuideStyle::BuZheng, &NewbieUI::CheckBuZhengNewbie);
  GuideCheck::Register(GuideStyle::Fight, &NewbieUI::CheckFightNewbie);
}

}  // namespace
