// Backgrounds sized to the screen on their first frame, for several screen shapes.
#include "widgets/FullScreenImage.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "tests/support/GameFixture.h"
#include "widgets/FullScreenImage1.h"

namespace tankmerge::test {
namespace {

using engine::Vector2;

// Places a background of 500 x 300 and checks the size it takes on its first frame, for two
// components with different rules. Each test walks a table of screen shapes, and each case resets
// the runtime and sets the screen before placing the object.
class FullScreenImageTest : public GameFixture {
 protected:
  engine::GameObject* Background(const std::string& component) {
    return Place(R"({"name": "Bg", "size": [500, 300], "components": [{"type": "Image"}, )" +
                 component + "]}");
  }
};

TEST_F(FullScreenImageTest, CoversTheReferenceFrameOnEveryScreenShape) {
  struct Case {
    int width, height;
    const char* fields;
    Vector2 size;
  };
  // The size covers 1920 x 1080 at the screen's own shape. On 1440 x 1080 the height becomes 1920
  // * 1080 / 1440 = 1440, and on 1080 x 1920 it is 3413.3, cut to 3413. A side that is switched
  // off keeps its placed length.
  const Case cases[] = {
      {2340, 1080, "", {2340, 1080}},  // wider than 16:9: wider
      {1440, 1080, "", {1920, 1440}},  // narrower: taller, 1440 and not 1439
      {1920, 1080, "", {1920, 1080}},  // exactly 16:9
      {3840, 2160, "", {1920, 1080}},
      {1080, 1920, "", {1920, 3413}},  // the phone held upright
      {2340, 1080, R"(, "widthEnable": false)", {500, 1080}},
      {1440, 1080, R"(, "heightEnable": false)", {1920, 300}},
      {1440, 1080, R"(, "widthEnable": false, "heightEnable": false)", {500, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + c.fields);
    engine::Runtime::Reset();
    warnings.clear();
    engine::Screen::SetSize(c.width, c.height);
    engine::GameObject* o =
        Background(std::string(R"({"type": "FullScreenImage")") + c.fields + "}");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(o->transform()->sizeDelta, (Vector2{500, 300}));  // until its first frame
    Frames(1);
    EXPECT_EQ(o->transform()->sizeDelta, c.size);
  }
}

TEST_F(FullScreenImageTest, FullScreenImage1TakesTheScreenWidthAtSixteenByNine) {
  struct Case {
    int width, height;
    Vector2 size;
  };
  // Only the screen width counts: 2340 * 9 / 16 = 1316.25 gives 1316, and a width of 1 gives 0.56,
  // so the height drops to 0.
  const Case cases[] = {
      {1080, 1920, {1080, 607}},  // 607.5, the remainder dropped
      {1920, 1080, {1920, 1080}},
      {2340, 1080, {2340, 1316}},
      {1, 1, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::Runtime::Reset();
    engine::Screen::SetSize(c.width, c.height);
    engine::GameObject* o = Background(R"({"type": "FullScreenImage1"})");
    ASSERT_NE(o, nullptr);
    // The placed size must still stand here, so the change below comes from the first frame.
    EXPECT_EQ(o->transform()->sizeDelta, (Vector2{500, 300}));
    Frames(1);
    EXPECT_EQ(o->transform()->sizeDelta, c.size);
  }
}

TEST_F(FullScreenImageTest, NewComponentsFitBothSides) {
  const FullScreenImage f;
  EXPECT_TRUE(f.widthEnable);
  EXPECT_TRUE(f.heightEnable);
}

}  // namespace
}  // namespace tankmerge::test
