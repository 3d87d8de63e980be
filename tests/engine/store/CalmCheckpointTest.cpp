// The frame loop copies the store's log into its database only at a calm moment: never on a
// frame with input or a running tween, and only once nothing has happened for a second.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/core/SceneFixture.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

class CalmCheckpointTest : public test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    ASSERT_TRUE(KeyValueStore::Open(folder.Path() / "records.db"));
  }
  void TearDown() override {
    KeyValueStore::Close();
    SceneFixture::TearDown();
  }

  // Enough commits that a calm moment should copy them.
  static void FillTheLog() {
    for (int i = 0; !KeyValueStore::WantsCheckpoint(); ++i) {
      KeyValueStore::SetInt("gold", i);
      ASSERT_LT(i, 100000);
    }
  }

  // Runs frames; fails if the log is copied on a frame that had input or a tween, or sooner than
  // a second after the last one. True once it has been copied.
  bool RunFrames(int count, const std::function<void(int)>& perFrame = {}) {
    for (int i = 0; i < count; ++i) {
      if (perFrame) perFrame(i);
      const bool busy = EventSystem::Instance().PlayerActing() || Tweens::AnyActive();
      if (busy) sinceBusy = 0;
      const int before = KeyValueStore::LogPages();
      Runtime::Frame(test::kFrame);
      if (Tweens::AnyActive()) sinceBusy = 0;
      if (KeyValueStore::LogPages() < before) {
        EXPECT_FALSE(busy) << "copied on a frame with input or a tween";
        EXPECT_GE(sinceBusy, 59) << "copied " << sinceBusy << " frames after the last activity";
        return true;
      }
      ++sinceBusy;
    }
    return false;
  }

  test::TestFolder folder;
  int sinceBusy = 0;
};

TEST_F(CalmCheckpointTest, TheLogIsCopiedOnlyAfterASecondWithoutInputOrTweens) {
  FillTheLog();
  test::Probe* owner = AddProbe("Owner", "owner");
  // A tween of three seconds: nothing is copied while it runs.
  Tween::LocalMoveX(owner->transform(), 50, 3.0f);
  EXPECT_FALSE(RunFrames(3 * 60));
  // A finger held down, then moved every half second: still nothing.
  EventSystem::Instance().QueuePointer({PointerInput::Type::Down, 0, {5, 5}});
  EXPECT_FALSE(RunFrames(2 * 60, [](int i) {
    if (i % 30 == 0) {
      EventSystem::Instance().QueuePointer(
          {PointerInput::Type::Move, 0, {5.0f + static_cast<float>(i), 5}});
    }
  }));
  EventSystem::Instance().QueuePointer({PointerInput::Type::Up, 0, {5, 5}});
  // Let go: a second later the log is copied, once.
  EXPECT_TRUE(RunFrames(2 * 60));
  EXPECT_EQ(KeyValueStore::LogPages(), 0);
  EXPECT_FALSE(KeyValueStore::WantsCheckpoint());

  // A log below the mark is left for a later calm moment.
  KeyValueStore::SetInt("gold", -1);
  EXPECT_FALSE(RunFrames(3 * 60));
  EXPECT_GT(KeyValueStore::LogPages(), 0);
}

}  // namespace
}  // namespace engine
