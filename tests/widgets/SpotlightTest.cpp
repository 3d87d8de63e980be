// The guide's dimmer: its plain bands cover everything but the hole exactly once (no gap for a
// bright line, no overlap for a dark one), the hole's ends are round, and every band edge falls
// on a whole unit so that bands meeting in the canvas meet in the window at any size.
#include "widgets/Spotlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

class SpotlightTest : public GameFixture {
 protected:
  struct Box {
    float left, bottom, right, top;
  };
  static std::vector<Box> Bands(const engine::GameObject& dim) {
    std::vector<Box> out;
    for (const auto& child : dim.children()) {
      if (!child->GetComponent<engine::Image>()) continue;
      const auto& t = *child->transform();
      out.push_back({t.localPosition.x - t.sizeDelta.x / 2, t.localPosition.y - t.sizeDelta.y / 2,
                     t.localPosition.x + t.sizeDelta.x / 2, t.localPosition.y + t.sizeDelta.y / 2});
    }
    return out;
  }
  static int Covering(const std::vector<Box>& bands, float x, float y) {
    int n = 0;
    for (const Box& b : bands) n += x > b.left && x < b.right && y > b.bottom && y < b.top;
    return n;
  }
};

TEST_F(SpotlightTest, BandsCoverAllButTheHoleOnceWithRoundEndsAndWholeUnitEdges) {
  struct Case {
    const char* what;
    const char* fields;
    float cx, cy, w, h;
  };
  const Case cases[] = {
      {"a tank's slot", R"("holeCenter": [-369, 414], "holeSize": [250, 230])", -369, 414, 250,
       230},
      {"a wide area, small corners",
       R"("holeCenter": [0, -430], "holeSize": [1049, 570], "radius": 48)", 0, -430, 1049, 570},
      {"a tall column", R"("holeCenter": [-330, 240], "holeSize": [309, 1120])", -330, 240, 309,
       1120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* dim = Place(R"({"name": "Dim", "size": [1080, 1920], "components": [
        {"type": "Spotlight", )" + std::string(c.fields) +
                                    "}]}");
    ASSERT_NE(dim, nullptr);
    Frames(1);
    const Spotlight& spot = *dim->GetComponent<Spotlight>();
    const std::vector<Box> bands = Bands(*dim);
    ASSERT_FALSE(bands.empty());
    for (const Box& b : bands) {
      EXPECT_EQ(b.bottom, std::round(b.bottom));
      EXPECT_EQ(b.top, std::round(b.top));
    }
    // Every point of the screen and around the hole, off the unit grid: never covered twice;
    // once when clearly outside the hole, not at all when clearly inside (within a unit and a
    // half of the curve the rows step along it).
    const auto clear = [&](float x, float y) {
      const bool lit = spot.IsLit({x, y});
      for (float dx : {-1.5f, 0.0f, 1.5f}) {
        for (float dy : {-1.5f, 0.0f, 1.5f}) {
          if (spot.IsLit({x + dx, y + dy}) != lit) return false;
        }
      }
      return true;
    };
    int wrong = 0;
    for (float y = -1200.25f; y < 1200; y += 3.5f) {
      for (float x = -700.25f; x < 700; x += 3.5f) {
        const int n = Covering(bands, x, y);
        const bool bad = n > 1 || (clear(x, y) && n != (spot.IsLit({x, y}) ? 0 : 1));
        if (bad && ++wrong <= 5) ADD_FAILURE() << "(" << x << ", " << y << ") covered " << n;
      }
    }
    EXPECT_EQ(wrong, 0);
    // Lit in the middle and at the middles of its sides; the corners are dimmed.
    const float r = spot.CornerRadius();
    EXPECT_GT(r, 0);
    EXPECT_EQ(Covering(bands, c.cx, c.cy), 0);
    EXPECT_EQ(Covering(bands, c.cx - c.w / 2 + 1.5f, c.cy + 0.5f), 0);
    EXPECT_EQ(Covering(bands, c.cx + 0.5f, c.cy + c.h / 2 - 1.5f), 0);
    EXPECT_EQ(Covering(bands, c.cx - c.w / 2 + 1.5f, c.cy + c.h / 2 - 1.5f), 1);
    EXPECT_EQ(Covering(bands, c.cx + c.w / 2 - 1.5f, c.cy - c.h / 2 + 1.5f), 1);
    engine::Object::DestroyImmediate(dim);
  }
}

}  // namespace
}  // namespace tankmerge::test
