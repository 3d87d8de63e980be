// A scripted restart ends the run with Runtime::Reset: owners of program-start values get them
// back through their reset hooks, after the scene is gone.
#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

class ResetHookTest : public test::SceneFixture {};

TEST_F(ResetHookTest, HooksRunAtEveryResetAfterTheSceneIsGone) {
  static int total = 0;
  static bool sceneEmptyWhenCalled = false;
  Runtime::AddResetHook([] {
    total = 10000;
    sceneEmptyWhenCalled = Scene::Current().Roots().empty();
  });
  Scene::Current().CreateGameObject("Purse");
  total = 42;
  Runtime::Reset();
  EXPECT_EQ(total, 10000);
  EXPECT_TRUE(sceneEmptyWhenCalled);
  total = 7;
  Runtime::Reset();
  EXPECT_EQ(total, 10000) << "every reset, not only the first";
}

}  // namespace
}  // namespace engine
