// The notice, the confirm prompt and the announcement banner, played on the main scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Journal.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "frame/AnnouncementUI.h"
#include "frame/NotifyUI.h"
#include "frame/PromptUI.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

using Texts = std::vector<std::string>;

// Runs on the booted main scene with one frame behind it. The journal is emptied last, so that
// entries made while the scene started do not mix with the notices, prompts and sounds a test
// expects.
class Notices : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
    Frames(1);
    engine::Journal::Clear();
  }
  // Checks the flag and the object's active state together, since the notice window stays alive
  // while hidden. Before the first notice there may be no window at all, which counts as not
  // showing.
  static bool NoticeShowing() {
    NotifyUI* window = NotifyUI::Live();
    return window && window->isShowing && window->gameObject()->activeInHierarchy();
  }
  static std::string NoticeText() {
    return NotifyUI::Live() ? NotifyUI::Live()->contentTxt->text : "(no window)";
  }
  static Texts Sounds() {
    Texts clips;
    for (const auto& entry : engine::Journal::Entries()) {
      // An entry without a clip still adds an empty string, so it shows up as a difference in the
      // comparison and is not dropped.
      if (entry.value("kind", "") == "sound") clips.push_back(entry.value("clip", ""));
    }
    return clips;
  }
  // Searches the whole scene and counts inactive objects too: the hidden notice window is still
  // expected to count as 1.
  static int WindowsNamed(std::string_view name) {
    int n = 0;
    engine::Scene::Current().ForEach([&](engine::GameObject& o) { n += o.name == name; });
    return n;
  }
};

// ---- Notice ----

TEST_F(Notices, ANoticeIsGoneOnTheFirstFrameAfterItsSeconds) {
  // The frame numbers follow from 60 frames a second. Half a second is 30 frames, so the notice
  // must still show after 29 and be gone after 31; frame 30 is left open. A time of 0 shows until
  // the next frame.
  struct Case {
    float seconds;
    int lastShowingFrame;  // frames after the show
    int firstHiddenFrame;  // the frame between them may go either way with float time
  } cases[] = {{0, 0, 1}, {0.5f, 29, 31}, {1, 59, 61}, {5, 299, 301}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    NotifyUI::Show("报告大人,已满级!", c.seconds);
    Frames(c.lastShowingFrame);
    EXPECT_TRUE(NoticeShowing());
    // Runs only the frames still missing, for example 31 - 29 = 2, because the frames before have
    // already passed.
    Frames(c.firstHiddenFrame - c.lastShowingFrame);
    EXPECT_FALSE(NoticeShowing());
    EXPECT_FALSE(NotifyUI::Live()->gameObject()->activeSelf());
  }
  EXPECT_EQ(WindowsNamed("NotifyUI"), 1) << "every notice reuses the one window";
}

TEST_F(Notices, ASecondNoticeReplacesTheFirstAndStaysItsOwnFullTime) {
  NotifyUI::Show("金币不足呢,再等等吧!", 1);
  Step(0.5f);
  NotifyUI::Show("报告大人,没有空位了", 1);
  EXPECT_EQ(NoticeText(), "报告大人,没有空位了");
  // The second notice came at 0.5 s, so this is 1.4 s, past the first one's end at 1.0. The next
  // step reaches 1.6 s, past the second one's end at 1.5.
  Step(0.9f);
  EXPECT_TRUE(NoticeShowing()) << "the time starts again with the second notice";
  Step(0.2f);
  EXPECT_FALSE(NoticeShowing());
  EXPECT_EQ(WindowsNamed("NotifyUI"), 1);
  EXPECT_EQ(Journal("notice"), (Texts{"金币不足呢,再等等吧!", "报告大人,没有空位了"}));
}

TEST_F(Notices, AShortNoticeAfterALongOneEndsBothAndTheFirstDoesNotComeBack) {
  NotifyUI::Show("没有服役的坦克,点击一键服役", 5);
  Step(1);
  NotifyUI::Show("请稍候再试...", 1);
  // The time is now 2.05 s, just after the second notice's end at 2 s. The long step below then
  // passes 5 s, when the first notice would have ended.
  Step(1.05f);
  EXPECT_FALSE(NoticeShowing());
  Step(5);
  EXPECT_FALSE(NoticeShowing());
  EXPECT_EQ(NoticeText(), "请稍候再试...");
}

TEST_F(Notices, TheToastSitsOverTheLowerMiddleWithoutCatchingTaps) {
  NotifyUI::Show("功能尚未开放,敬请期待!", 1);
  NotifyUI* window = NotifyUI::Live();
  ASSERT_TRUE(window->bgImg && window->warmOb);
  engine::Vector3 at = window->bgImg->transform()->WorldCenter();
  EXPECT_EQ(at.x, 0);
  // The origin is the middle of the canvas and y grows upward, with the lower edge at -960. The
  // toast's centre must lie between -900 and -200.
  EXPECT_LT(at.y, -200);
  EXPECT_GT(at.y, -960 + 60);
  // Each image in the window is checked, because a single one that takes raycasts would swallow
  // taps meant for the hub below.
  for (auto* image : window->gameObject()->GetComponentsInChildren<engine::Image>()) {
    EXPECT_FALSE(image->raycastTarget) << image->gameObject()->Path();
  }
}

// A notice about one thing hangs just below it, inside the canvas; plain notices stay where
// they always are.
TEST_F(Notices, ANoticeBelowSomethingHangsUnderItAndThePlainOneStaysInPlace) {
  NotifyUI::Show("报告大人,没有空位了", 1);
  engine::RectTransform* panel = NotifyUI::Live()->warmOb->transform();
  // Kept as a copy, to check after each case that a plain notice returns to exactly this place.
  const engine::Vector3 usual = panel->position();
  // The canvas reaches 540 to either side and the panel 400, so the panel's centre is held within
  // 140 of the middle. At -40 it fits unmoved. A thing at 500 gets the panel at 140, and its
  // pointer stops at 480, which is 60 short of the panel's right edge at 540. The last case
  // mirrors this on the left.
  struct Case {
    engine::Vector2 at, size;
    float expectedX;  // the panel (800 wide) kept inside the 1080-wide canvas
    float pointerX;
  } cases[] = {{{-40, 856}, {520, 100}, -40, -40},
               {{500, 700}, {100, 60}, 140, 480},
               {{-530, 0}, {20, 20}, -140, -480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.x);
    engine::GameObject* thing = engine::Scene::Current().CreateGameObject("Thing");
    thing->transform()->localPosition = {c.at.x, c.at.y, 0};
    thing->transform()->sizeDelta = c.size;
    NotifyUI::ShowBelow("离开 2 天,获得金币 172800", 3, *thing->transform());
    EXPECT_TRUE(NoticeShowing());
    EXPECT_EQ(NoticeText(), "离开 2 天,获得金币 172800");
    // The position is the panel's centre, so half the height gives its top edge. In the first case
    // that edge is expected at 856 - 50 = 806, less BelowGap.
    const float top = panel->position().y + panel->sizeDelta.y / 2;
    EXPECT_NEAR(top, c.at.y - c.size.y / 2 - NotifyUI::BelowGap, 0.01f);
    EXPECT_NEAR(panel->position().x, c.expectedX, 0.01f);
    // Its pointer stands under the thing, or as near as the notice's rounded ends allow.
    engine::GameObject* pointer = NotifyUI::Live()->pointerOb.get();
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->activeSelf());
    EXPECT_NEAR(pointer->transform()->position().x, c.pointerX, 0.01f);
    // The same window serves both kinds of notice, so a plain Show has to undo the move and hide
    // the pointer again.
    NotifyUI::Show("金币不足呢,再等等吧!", 1);
    EXPECT_EQ(panel->position(), usual);
    EXPECT_FALSE(pointer->activeSelf());
    engine::Object::DestroyImmediate(thing);
  }
}

// ---- Prompt ----

TEST_F(Notices, ConfirmRunsItsCallbackOnceAndClosesThePrompt) {
  int confirmed = 0, cancelled = 0;
  PromptUI::Show(
      "大人,您没有派遣坦克出征哦,前往派遣?", [&] { ++confirmed; }, [&] { ++cancelled; });
  EXPECT_EQ(Journal("prompt"), (Texts{"大人,您没有派遣坦克出征哦,前往派遣?"}));
  ASSERT_TRUE(PromptUI::Live());
  EXPECT_EQ(PromptUI::Live()->contentTxt->text, "大人,您没有派遣坦克出征哦,前往派遣?");
  ASSERT_TRUE(Tap("//BtnConfirm"));
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(Sounds(), (Texts{"click"})) << "the buttons click";
  EXPECT_FALSE(PromptUI::instance);
  EXPECT_EQ(WindowsNamed("PromptUI"), 0);
  // Two more frames would reveal a confirm callback that ran again after the prompt had closed.
  Frames(2);
  EXPECT_EQ(confirmed, 1);

  // Both callbacks may be empty; the prompt is built all the same.
  PromptUI::Show("确定将雇佣中坦克召回服役?", {}, {});
  EXPECT_EQ(WindowsNamed("PromptUI"), 1) << "the next Show builds the prompt again";
}

TEST_F(Notices, CancelWithoutACallbackOnlyClosesThePrompt) {
  int confirmed = 0;
  // The empty last argument means there is nothing to run on cancel, and the tap must still close
  // the prompt.
  PromptUI::Show("确定将雇佣中坦克召回服役?", [&] { ++confirmed; }, {});
  ASSERT_TRUE(Tap("//BtnCancel"));
  EXPECT_EQ(confirmed, 0);
  EXPECT_FALSE(PromptUI::instance);
  EXPECT_EQ(WindowsNamed("PromptUI"), 0);
}

TEST_F(Notices, AShowOnAnOpenPromptReplacesTheQuestionAndBothCallbacks) {
  Texts calls;
  PromptUI::Show(
      "第一问", [&] { calls.push_back("ok1"); }, [&] { calls.push_back("cancel1"); });
  // This Show has no cancel callback. An empty one must replace the earlier one as well, which the
  // second half of the test proves by tapping cancel.
  PromptUI::Show("第二问", [&] { calls.push_back("ok2"); }, {});
  Frames(1);
  EXPECT_EQ(WindowsNamed("PromptUI"), 1);
  EXPECT_EQ(PromptUI::instance->contentTxt->text, "第二问");
  ASSERT_TRUE(Tap("//BtnConfirm"));
  EXPECT_EQ(calls, (Texts{"ok2"}));

  calls.clear();
  PromptUI::Show(
      "第三问", [&] { calls.push_back("ok3"); }, [&] { calls.push_back("cancel3"); });
  PromptUI::Show("第四问", {}, {});
  ASSERT_TRUE(Tap("//BtnCancel"));
  EXPECT_TRUE(calls.empty()) << "the earlier callbacks are never called";
  // The journal lists each Show, including the questions that were replaced before anyone answered
  // them.
  EXPECT_EQ(Journal("prompt"), (Texts{"第一问", "第二问", "第三问", "第四问"}));
}

TEST_F(Notices, ThePromptDimsAndBlocksWhatIsBehindIt) {
  // A button of a window under the prompt, away from the prompt's own panel.
  auto& scene = engine::Scene::Current();
  // It hangs under UILayer, which lies below NotifyLayer where the prompt is placed, and sits at y
  // 700 to keep clear of the prompt's panel.
  engine::GameObject* behind = scene.CreateGameObject("Behind", Find("Main/GameUI/UILayer"));
  behind->transform()->localPosition = {0, 700, 0};
  behind->AddComponent<engine::Image>();
  int taps = 0;
  behind->AddComponent<engine::Button>()->onClick.AddListener([&] { ++taps; });
  // This first tap proves that the button can be reached at all. Without it, an unchanged count
  // later on would say nothing about the dim.
  ASSERT_TRUE(Tap("//Behind"));
  ASSERT_EQ(taps, 1);

  PromptUI::Show("是否立即退出游戏?", {}, {});
  Frames(1);
  ASSERT_TRUE(Tap("//Behind"));
  EXPECT_EQ(taps, 1) << "the dim takes the tap";
  engine::GameObject* dimObject = Find("Main/GameUI/NotifyLayer/PromptUI/Dim");
  ASSERT_NE(dimObject, nullptr);
  auto* dim = dimObject->GetComponent<engine::Image>();
  ASSERT_NE(dim, nullptr);
  EXPECT_TRUE(dim->raycastTarget);
  // Strictly between 0 and 1, so the dim is visible and the windows behind it still show through.
  EXPECT_LT(dim->color.a, 1.0f);
  EXPECT_GT(dim->color.a, 0.0f);
  EXPECT_NE(PromptUI::Live(), nullptr) << "a tap on the dim answers nothing";
}

// ---- Announcement banner ----

class Banner : public Notices {
 protected:
  static AnnouncementUI* Live() { return AnnouncementUI::Live(); }
  // Reads through Live() without a null check, so it may only be called while a banner is up.
  static float RowX() { return Live()->gridTra->transform()->localPosition.x; }
};

TEST_F(Banner, ASecondShowScrollsTheNewTextFromItsStartButKeepsTheFirstEndTime) {
  // The banner is due to close at 3 s. The second Show comes at 2 s and asks for 3 more, which
  // would mean 5 s if it moved the end. The steps below check that the banner is there at 2.9 s
  // and gone at 3.1 s.
  AnnouncementUI::Show("欢迎来到坦克星域,祝大人征战顺利!", AnnouncementUI::NotifyType::None, 3);
  const engine::Vector3 start = Live()->gridStart;
  EXPECT_EQ(Live()->gridTra->transform()->localPosition, start);
  Step(2);
  EXPECT_LT(RowX(), start.x) << "the row moves left";

  AnnouncementUI::Show("新版本已上线,快去体验吧!", AnnouncementUI::NotifyType::TianXuan, 3);
  EXPECT_EQ(Live()->contentTxt->text, "新版本已上线,快去体验吧!");
  EXPECT_EQ(Live()->curType, AnnouncementUI::NotifyType::TianXuan);
  // The new text begins at the start position although the row had already moved for two seconds.
  EXPECT_EQ(Live()->gridTra->transform()->localPosition, start);
  Step(0.9f);
  ASSERT_NE(Live(), nullptr);
  Step(0.2f);
  EXPECT_EQ(Live(), nullptr) << "closed 3 seconds after the first show";
  EXPECT_FALSE(AnnouncementUI::instance);
  EXPECT_EQ(WindowsNamed("Announcement"), 0);
}

TEST_F(Banner, TheRowStartsAgainOnceTheEndOfTheTextHasPassedTheLeftEdge) {
  // Sixty seconds is far more than the few frames used here, so the banner cannot close during the
  // test.
  AnnouncementUI::Show("周末愉快,大人!", AnnouncementUI::NotifyType::None, 60);
  Frames(1);
  AnnouncementUI* banner = Live();
  engine::Transform* row = banner->gridTra->transform();
  // The distance the end of the text still has to travel before it reaches the left edge, where
  // the row starts again.
  const float gap =
      banner->endPoint->transform()->position().x - banner->starPoint->transform()->position().x;
  ASSERT_GT(gap, 0);
  // Just short of one and a half steps before the end reaches the edge.
  row->localPosition.x -= gap - 1.5f * AnnouncementUI::ScrollStep;
  const float before = row->localPosition.x;
  Frames(1);
  EXPECT_NEAR(row->localPosition.x, before - AnnouncementUI::ScrollStep, 1e-3);
  Frames(1);
  EXPECT_EQ(row->localPosition, banner->gridStart);
}

TEST_F(Banner, DestoryUIRemovesTheBannerAndTheNextShowBuildsAnother) {
  AnnouncementUI::DestoryUI();  // none there: nothing happens
  AnnouncementUI::Show("国庆快乐!", AnnouncementUI::NotifyType::None, 10);
  AnnouncementUI::DestoryUI();
  // The banner is gone right after the call, with no frame in between, so the next Show has to
  // build a new one.
  EXPECT_EQ(Live(), nullptr);
  AnnouncementUI::Show("中秋快乐,月圆人团圆!", AnnouncementUI::NotifyType::None, 10);
  Frames(1);
  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(Live()->contentTxt->text, "中秋快乐,月圆人团圆!");
  EXPECT_EQ(WindowsNamed("Announcement"), 1);
}

}  // namespace
}  // namespace tankmerge::test
