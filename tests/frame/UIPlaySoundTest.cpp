// A window button's click sound: its own clip when it has one, else the common click.
#include "frame/UIPlaySound.h"

#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "frame/SoundTool.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

using Names = std::vector<std::string>;

class UIPlaySoundTest : public GameFixture {
 protected:
  // A 200 x 100 button at the centre of the canvas, with a click sound of ac (JSON).
  static engine::GameObject* PlaceButton(const std::string& ac) {
    return Place(R"({"name": "BtnOk", "size": [200, 100], "components": [
        {"type": "Image"}, {"type": "Button"}, {"type": "UIPlaySound", "ac": )" +
                 ac + "}]}");
  }
};

TEST_F(UIPlaySoundTest, ATapPlaysTheButtonsOwnClipOrElseTheClick) {
  struct Case {
    std::string ac;
    bool muteMain;
    Names heard;
  };
  const std::vector<Case> cases = {
      {"null", false, {"click"}},
      {R"("Music/reward")", false, {"reward"}},
      // The button's own clip is not one of the main screen's gold sounds, whatever its name.
      {R"("Music/gold_add")", true, {"gold_add"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ac);
    engine::Runtime::Reset();
    ClearPlays();
    SoundTool::isMuteMain = c.muteMain;
    ASSERT_NE(PlaceButton(c.ac), nullptr);
    Frames(1);
    TapAt({0, 0});
    EXPECT_EQ(Sounds(), c.heard);
    // A press that ends outside the button is no click.
    Pointer(engine::PointerInput::Type::Down, {0, 0});
    Pointer(engine::PointerInput::Type::Up, {400, 0});
    Frames(1);
    EXPECT_EQ(Sounds(), c.heard);
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(UIPlaySoundTest, PlayWithoutAClipIsTheCommonClickUnderTheGoldFilter) {
  auto* button = PlaceButton("null");
  auto* sound = button->GetComponent<UIPlaySound>();
  SoundTool::isMuteMain = true;
  sound->Play();
  sound->ac = engine::AudioClip::Load("Music/win");
  sound->Play();
  EXPECT_EQ(Sounds(), (Names{"click", "win"}));
}

TEST_F(UIPlaySoundTest, FaultsInTheTemplateAreReportedWithTheObjectAndThePath) {
  PlaceButton(R"("Music/no_such_clip")");
  EXPECT_EQ(WarningsWith("no audio clip at 'Music/no_such_clip'").size(), 1u);

  Place(R"({"name": "Label", "components": [{"type": "UIPlaySound"}]})");
  Frames(1);
  EXPECT_EQ(WarningsWith("UIPlaySound on Label: no button").size(), 1u);
}

}  // namespace
}  // namespace tankmerge::test
