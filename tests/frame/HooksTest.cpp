#include "frame/Hooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each hook runs what was registered for it and nothing else; a hook with nothing registered
// says so; a stand-in gives the real function back.
TEST(HooksTest, RunsWhatIsRegisteredForEachHookAndGivesBackWhatAStandInReplaced) {
  const Hooks::Kind kinds[] = {Hooks::Kind::MainGuide, Hooks::Kind::BuZhengGuide,
                               Hooks::Kind::FightGuide};
  std::vector<std::function<void()>> real;
  std::vector<Hooks::Kind> ran;
  for (Hooks::Kind kind : kinds) {
    real.push_back(Hooks::Replace(kind, [&ran, kind] { ran.push_back(kind); }));
  }
  EXPECT_TRUE(Hooks::Run(Hooks::Kind::BuZhengGuide));
  EXPECT_TRUE(Hooks::Run(Hooks::Kind::FightGuide));
  EXPECT_EQ(ran, (std::vector<Hooks::Kind>{Hooks::Kind::BuZhengGuide, Hooks::Kind::FightGuide}));

  auto standIn = Hooks::Replace(Hooks::Kind::MainGuide, {});
  EXPECT_FALSE(Hooks::Run(Hooks::Kind::MainGuide));
  EXPECT_EQ(ran.size(), 2u);
  Hooks::Replace(Hooks::Kind::MainGuide, std::move(standIn));
  EXPECT_TRUE(Hooks::Run(Hooks::Kind::MainGuide));
  EXPECT_EQ(ran.back(), Hooks::Kind::MainGuide);

  // The guide window's own checks come back for the tests after this one.
  for (size_t i = 0; i < real.size(); ++i) {
    ASSERT_TRUE(real[i]) << "the guide window registered no check for hook " << i;
    Hooks::Replace(kinds[i], std::move(real[i]));
  }
}

}  // namespace
