// The game's own fault lines go through the debug log: event lines at warning level, the local
// wall-clock time in front, the text starting with "kv ".
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/MusicManager.h"
#include "localisation/GameL.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

class GameLinesTest : public GameFixture {};

TEST_F(GameLinesTest, FaultsAreEventLinesOfTheDebugLog) {
  // The fixture's wall clock reads 2027-01-05 10:00:00.
  const std::string stamp = "0105100000: ";
  struct Case {
    const char* what;
    std::function<void()> fault;
    std::string line;  // what the event line starts with after the stamp
  };
  const Case cases[] = {
      {"a string key without text", [] { (void)GameL::Key("L99999", ""); },
       "kv GameL.Key: no text for key \"L99999\" in JianTiDic"},
      {"a click sound without a button",
       [] {
         Place(R"({"name": "Mute", "components": [{"type": "UIPlaySound"}]})");
         Frames(1);
       },
       "kv UIPlaySound on Mute: no button on the object, so no click sound"},
      {"music without a source",
       [] {
         engine::GameObject* o =
             Place(R"({"name": "Music", "components": [{"type": "MusicManager"}]})");
         o->GetComponent<MusicManager>()->PlayMainBGM();
       },
       "kv MusicManager on Music: no music source (bgmAS) to play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    warnings.clear();
    c.fault();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(stamp + c.line, 0), 0u) << warnings[0];
  }
}

}  // namespace
}  // namespace tankmerge::test
