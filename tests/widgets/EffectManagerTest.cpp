// The holder of the scene-wide effect object.
#include "widgets/EffectManager.h"

#include <gtest/gtest.h>

#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

// Checks that the effect manager component publishes itself through a static instance while the
// object is being placed, and that a runtime reset empties it again.
class EffectManagerTest : public GameFixture {};

TEST_F(EffectManagerTest, PublishesItselfWhenCreatedWithTheEffectTheSceneNames) {
  EXPECT_FALSE(EffectManager::instance);
  engine::GameObject* o = Place(R"({"name": "Effects", "components": [
      {"type": "EffectManager", "yunKaiWuShan": "YunKaiWuShan"}],
      "children": [{"name": "YunKaiWuShan", "active": false}]})");
  // Stops here on a failed placement, because the checks below dereference the object.
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  ASSERT_TRUE(EffectManager::instance);  // before its first frame
  EXPECT_EQ(EffectManager::instance.get(), o->GetComponent<EffectManager>());
  EXPECT_EQ(EffectManager::instance->yunKaiWuShan.get(), o->Find("YunKaiWuShan"));

  // The instance must not outlive the scene that held its component.
  engine::Runtime::Reset();
  EXPECT_FALSE(EffectManager::instance);
}

}  // namespace
}  // namespace tankmerge::test
