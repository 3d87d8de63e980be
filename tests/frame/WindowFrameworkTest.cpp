// The window framework on the main scene: one live window per class, the layer roots, and the
// local roots that start empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Templates.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "frame/AnnouncementUI.h"
#include "frame/NotifyUI.h"
#include "frame/PromptUI.h"
#include "frame/ResourceRoot.h"
#include "frame/SteamTipsUI.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

// How many objects of a name sit directly under a layer root.
int CountUnder(std::string_view layerPath, std::string_view name) {
  engine::GameObject* root = engine::Scene::Current().Find(layerPath);
  // A missing layer gives -1 and not 0, so it cannot be mistaken for a layer that holds no such
  // window.
  if (!root) return -1;
  int n = 0;
  for (const auto& child : root->children()) n += child->name == name ? 1 : 0;
  return n;
}

constexpr std::string_view kUILayer = "Main/GameUI/UILayer";
constexpr std::string_view kNotifyLayer = "Main/GameUI/NotifyLayer";

class WindowFramework : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a booted
    // scene.
    ASSERT_NE(Boot(), nullptr);
    Frames(1);
  }
};

// Follows one window through build, show, hide and show again. The pointer taken at the start must
// stay the live window throughout, with a single object under the layer.
TEST_F(WindowFramework, GetInstanceReturnsTheLiveWindowWhetherShownOrHidden) {
  NotifyUI* window = NotifyUI::GetInstance();
  ASSERT_NE(window, nullptr);
  // Built visible, registered at once, but not showing until its show operation.
  EXPECT_EQ(NotifyUI::instance.get(), window);
  EXPECT_TRUE(window->gameObject()->activeSelf());
  EXPECT_FALSE(window->isShowing);
  EXPECT_EQ(NotifyUI::GetInstance(), window);
  EXPECT_EQ(CountUnder(kNotifyLayer, "NotifyUI"), 1);

  window->ShowUI("报告大人,没有空位了", 5);
  // The qualified name reaches the base operation without arguments, past the window's own ShowUI
  // that takes a text.
  window->UIBase::ShowUI();  // again: nothing changes
  EXPECT_TRUE(window->isShowing);
  EXPECT_EQ(NotifyUI::GetInstance(), window);

  window->HideUI();
  window->HideUI();
  Frames(1);
  EXPECT_FALSE(window->gameObject()->activeSelf());
  EXPECT_FALSE(window->isShowing);
  EXPECT_EQ(NotifyUI::GetInstance(), window) << "a hidden window stays the live one";
  EXPECT_EQ(CountUnder(kNotifyLayer, "NotifyUI"), 1);

  // The static Show has to bring back the hidden window; building another would raise the count to
  // 2.
  NotifyUI::Show("金币不足呢,再等等吧!", 1);
  EXPECT_TRUE(window->gameObject()->activeSelf());
  EXPECT_TRUE(window->isShowing);
  EXPECT_EQ(CountUnder(kNotifyLayer, "NotifyUI"), 1);
}

TEST_F(WindowFramework, AfterACloseTheNextGetInstanceBuildsANewWindowEvenInTheSameFrame) {
  PromptUI::Show("第一问", {}, {});
  // Held as a handle because the window is destroyed later in this test: the handle then tests
  // false, where a raw pointer would dangle.
  engine::Handle<PromptUI> first = PromptUI::instance;
  ASSERT_TRUE(first);
  first->OnBtnCancel();
  EXPECT_FALSE(PromptUI::instance) << "the close handler clears the instance at once";

  PromptUI* second = PromptUI::GetInstance();
  ASSERT_NE(second, nullptr);
  // No frame has run since the close, so the first object still exists here and the two addresses
  // can be compared.
  EXPECT_NE(second, first.get());
  Frames(1);
  EXPECT_FALSE(first) << "closed windows are gone at the end of the frame";
  EXPECT_EQ(PromptUI::instance.get(), second);
  EXPECT_EQ(CountUnder(kNotifyLayer, "PromptUI"), 1);
  EXPECT_EQ(second->contentTxt->text, "") << "nothing of the old window is carried over";
}

TEST_F(WindowFramework, AWindowClosedWithoutItsHandlerIsNotLiveForTheRestOfTheFrame) {
  // The banner closes itself from its timer and keeps its instance until it is destroyed; a
  // Show later in that frame must not write into the window that is about to go.
  AnnouncementUI* going = AnnouncementUI::GetInstance();
  ASSERT_NE(going, nullptr);
  going->Close();
  // The instance still points at the closing window, so a set instance alone does not prove a
  // window is live; GetInstance must also notice that it is on its way out.
  EXPECT_EQ(AnnouncementUI::instance.get(), going);
  AnnouncementUI* fresh = AnnouncementUI::GetInstance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, going);
  Frames(1);
  // The old window's destruction at the end of the frame must not clear the instance, which by now
  // belongs to the new window.
  EXPECT_EQ(AnnouncementUI::instance.get(), fresh);
  EXPECT_EQ(CountUnder(kUILayer, "Announcement"), 1);
}

TEST_F(WindowFramework, AWindowThatRegistersOnItsFirstFrameIsFoundFromThatFrameOn) {
  SteamTipsUI* window = SteamTipsUI::GetInstance();
  ASSERT_NE(window, nullptr);
  // Between the build and the first frame the returned pointer is the only way to the window,
  // since instance is still empty.
  EXPECT_FALSE(SteamTipsUI::instance) << "not registered before its first frame";
  Frames(1);
  EXPECT_EQ(SteamTipsUI::instance.get(), window);
  EXPECT_EQ(SteamTipsUI::GetInstance(), window);
  Frames(1);
  EXPECT_EQ(CountUnder(kUILayer, "SteamTipsUI"), 1);
}

TEST_F(WindowFramework, WindowsAreBuiltUnderTheirLayerAtTheirPlace) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to plain function pointers, so a window is built only when
    // the loop reaches its row.
    engine::GameObject* (*build)();
    std::string_view layer;
    engine::Vector3 position;
  } cases[] = {
      {"NotifyUI", [] { return NotifyUI::GetInstance()->gameObject(); }, kNotifyLayer, {0, 0, 0}},
      {"PromptUI", [] { return PromptUI::GetInstance()->gameObject(); }, kNotifyLayer, {0, 0, 0}},
      {"Announcement",
       [] { return AnnouncementUI::GetInstance()->gameObject(); },
       kUILayer,
       {0, 538, 0}},
      {"SteamTipsUI", [] { return SteamTipsUI::GetInstance()->gameObject(); }, kUILayer, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* window = c.build();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->name, c.name);
    // Compares the parent object itself, so a root of the same name elsewhere in the scene would
    // not pass.
    EXPECT_EQ(window->parent(), Find(c.layer));
    EXPECT_EQ(window->transform()->localPosition, c.position);
    EXPECT_EQ(window->transform()->localScale, (engine::Vector3{1, 1, 1}));
  }
  EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
}

TEST_F(WindowFramework, GetRootGivesEachLayerItsRootAndEverythingElseTheWindowLayer) {
  struct Case {
    // Kept as an int so the table can hold 5 and -1 beside the named layers; the cast comes at the
    // call. Those two and None must all fall back to UILayer, never to null.
    int layer;
    const char* root;
  } cases[] = {
      {static_cast<int>(LayerType::UILayer), "Main/GameUI/UILayer"},
      {static_cast<int>(LayerType::NotifyLayer), "Main/GameUI/NotifyLayer"},
      {static_cast<int>(LayerType::UIEffectRoot), "Main/GameUI/UIEffectRoot"},
      {static_cast<int>(LayerType::NewbieLayer), "Main/GameUI/NewBieLayer"},
      {static_cast<int>(LayerType::None), "Main/GameUI/UILayer"},
      {5, "Main/GameUI/UILayer"},
      {-1, "Main/GameUI/UILayer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    engine::GameObject* root = ResourceRoot::GetRoot(static_cast<LayerType>(c.layer));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Path(), c.root);
  }
}

// Writes its name into a shared list when it is destroyed.
class DestroyOrder : public engine::Behaviour {
 public:
  // Must be set before the object is destroyed, as OnDestroy uses it unchecked, and the list must
  // outlive the object.
  std::vector<std::string>* log = nullptr;
  void OnDestroy() override { log->push_back(gameObject()->name); }
};

TEST_F(WindowFramework, ClearLocalLayerEmptiesBothLocalRootsAtOnceLastChildFirst) {
  std::vector<std::string> destroyed;
  auto& scene = engine::Scene::Current();
  engine::GameObject* local = Find("Main/GameUI/LocalLayer");
  engine::GameObject* local1 = Find("Main/GameUI/LocalLayer1");
  ASSERT_NE(local, nullptr);
  ASSERT_NE(local1, nullptr);
  for (const char* name : {"a1", "a2", "a3"}) {
    // The component is created and given its list in one expression, so no object is left without
    // one when the roots are cleared.
    scene.CreateGameObject(name, local)->AddComponent<DestroyOrder>()->log = &destroyed;
  }
  for (const char* name : {"b1", "b2"}) {
    scene.CreateGameObject(name, local1)->AddComponent<DestroyOrder>()->log = &destroyed;
  }
  engine::GameObject* bystander = scene.CreateGameObject("Bystander", Find(kUILayer));

  // No frame runs between this call and the checks, so a destruction put off to the end of the
  // frame would leave children to be counted.
  ResourceRoot::instance->ClearLocalLayer();
  EXPECT_EQ(local->childCount(), 0u) << "destroyed now, not at the end of the frame";
  EXPECT_EQ(local1->childCount(), 0u);
  // LocalLayer is emptied completely before LocalLayer1, and within each root the children go in
  // reverse order of creation: a3, a2, a1, then b2, b1.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a3", "a2", "a1", "b2", "b1"}));

  destroyed.clear();
  // Clearing roots that are already empty must do nothing. The frame after it gives any late
  // destruction the chance to show up in the list.
  ResourceRoot::instance->ClearLocalLayer();
  Frames(1);
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(Find("Main/GameUI/UILayer/Bystander"), bystander) << "other layers are left alone";
}

// The template gives the holder local roots of its own, L and L1, already filled with children, so
// something is there to be cleared.
TEST_F(WindowFramework, TheHolderEmptiesTheLocalRootsWhenItIsCreated) {
  auto t = engine::Templates::Parse(R"({
    "name": "Holder",
    "components": [ { "type": "ResourceRoot", "LocalLayer": "L", "LocalLayer1": "L1" } ],
    "children": [
      { "name": "L", "children": [ { "name": "Left" }, { "name": "Over" } ] },
      { "name": "L1", "children": [ { "name": "From" } ] }
    ] })",
                                    "Prefabs/Test/Holder");
  ASSERT_NE(t, nullptr);
  engine::GameObject* holder = engine::Templates::Instantiate(*t, nullptr);
  ASSERT_NE(holder, nullptr);
  // Checked straight after Instantiate with no frame in between, so the emptying has to be part of
  // creating the holder.
  EXPECT_EQ(holder->Find("L")->childCount(), 0u);
  EXPECT_EQ(holder->Find("L1")->childCount(), 0u);
  // The booted scene already has a holder, so this shows the later one replacing it as the
  // instance.
  EXPECT_EQ(ResourceRoot::instance->gameObject(), holder) << "the newest holder is the one";
}

}  // namespace
}  // namespace tankmerge::test
