// Engine widgets as window templates write them: every widget by name with its fields, bad values
// reported with the file and the object's path, and the widgets' own behaviour once built.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Templates.h"
#include "engine/ui/Animator.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/input/PointerFixture.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

using test::Lines;
using test::PointerFixture;
using test::Receiver;

// Points the asset root at a temporary folder that holds a single 64 x 32 sprite, so a template
// can name "Textures/Coin" without the game's own assets. The asset root, the sprite cache and the
// fitter's measure are shared by the whole process, so each one changed here has to be put back
// before the next test.
class WidgetTemplateTest : public PointerFixture {
 protected:
  void SetUp() override {
    PointerFixture::SetUp();
    // The old root must be read before SetAssetsRoot replaces it, or TearDown would have nothing
    // to restore.
    previousAssets = Resources::AssetsRoot();
    Resources::SetAssetsRoot(folder.Path());
    std::filesystem::create_directories(folder.Path() / "Resources" / "Textures");
    std::ofstream(folder.Path() / "Resources" / "Textures" / "Coin.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
           "<rect width=\"64\" height=\"32\" fill=\"#EAA122\"/></svg>";
    // Drops sprites cached by earlier tests, so that names are looked up again under the new root.
    Sprite::ClearCache();
  }
  // The cache is emptied before the root goes back, so no sprite from the temporary folder
  // outlives it.
  void TearDown() override {
    Sprite::ClearCache();
    Resources::SetAssetsRoot(previousAssets);
    // A test may leave a measure that holds a reference to one of its local variables. It has to
    // be gone before anything can lay out a text again.
    ContentSizeFitter::measure = nullptr;
    PointerFixture::TearDown();
  }
  // Parses the JSON under a fixed template path, which is the file name the warnings then carry,
  // and builds it without a parent. Text that does not parse gives nullptr, so callers assert on
  // the root before they use it.
  GameObject* Build(const std::string& json) {
    auto t = Templates::Parse(json, "Prefabs/Test/Widgets");
    if (!t) return nullptr;
    return Templates::Instantiate(*t, nullptr);
  }

  test::TestFolder folder;
  std::filesystem::path previousAssets;
};

TEST_F(WidgetTemplateTest, EveryWidgetIsMadeByNameWithItsFields) {
  GameObject* root = Build(R"({
    "name": "Window", "size": [1080, 1920],
    "components": [ { "type": "Camera", "referenceResolution": [720, 1280], "enabled": false } ],
    "children": [
      { "name": "Coin", "components": [ { "type": "Image", "sprite": "Textures/Coin",
          "color": "#FF000080", "fillAmount": 0.25, "fillMethod": "Vertical",
          "preserveAspect": true, "raycastTarget": false } ] },
      { "name": "Title", "components": [ { "type": "Text", "text": "<color=#9A0707>已满级</color>",
          "fontSize": 30, "color": "#1D1B1C", "alignment": "LowerRight", "bold": true,
          "italic": true, "wrap": false, "outline": true, "raycastTarget": true },
          { "type": "ContentSizeFitter", "horizontalFit": "PreferredSize" } ] },
      { "name": "BtnBack", "components": [ { "type": "Image" },
          { "type": "Button", "interactable": false } ] },
      { "name": "ShopGroup", "components": [ { "type": "HorizontalLayoutGroup",
          "paddingLeft": -48, "paddingRight": -48, "paddingTop": 4, "paddingBottom": 6,
          "spacing": 12.5, "childAlignment": "MiddleCenter", "childControlWidth": true,
          "childControlHeight": true, "childForceExpandWidth": true } ] },
      { "name": "TankRoot", "components": [ { "type": "BoxCollider2D", "size": [120, 80],
          "offset": [0, 10], "enabled": false } ] },
      { "name": "Tank", "components": [ { "type": "Animator", "entry": "GunHitAni", "speed": 2,
          "states": [ { "name": "Idle", "duration": 1, "loop": true },
                      { "name": "GunHitAni", "duration": 0.5, "next": "Idle" } ] } ] }
    ] })");
  ASSERT_NE(root, nullptr);
  // An empty list means that every field name and value above was accepted; a misspelt key or a
  // wrong type should show up here first.
  EXPECT_EQ(warnings, Lines{});

  auto* camera = root->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->referenceResolution, (Vector2{720, 1280}));
  EXPECT_FALSE(camera->enabled());

  auto* coin = root->Find("Coin")->GetComponent<Image>();
  ASSERT_NE(coin, nullptr);
  ASSERT_NE(coin->sprite, nullptr);
  EXPECT_EQ(coin->sprite->width, 64);
  EXPECT_EQ(coin->color.ToHex(), "#FF000080");
  EXPECT_FLOAT_EQ(coin->fillAmount, 0.25f);
  EXPECT_EQ(coin->fillMethod, Image::FillMethod::Vertical);
  EXPECT_TRUE(coin->preserveAspect);
  EXPECT_FALSE(coin->raycastTarget);
  // Copies the sprite's 64 x 32 into the transform, whatever size the object had before.
  coin->SetNativeSize();
  EXPECT_EQ(coin->transform()->sizeDelta, (Vector2{64, 32}));

  auto* title = root->Find("Title")->GetComponent<Text>();
  ASSERT_NE(title, nullptr);
  // The template's colour tag is parsed as markup, so only the words inside it remain.
  EXPECT_EQ(title->PlainText(), "已满级");
  EXPECT_EQ(title->fontSize, 30);
  EXPECT_EQ(title->alignment, TextAnchor::LowerRight);
  EXPECT_TRUE(title->bold && title->italic && title->outline && title->raycastTarget);
  EXPECT_FALSE(title->wrap);
  EXPECT_EQ(root->Find("Title")->GetComponent<ContentSizeFitter>()->horizontalFit,
            ContentSizeFitter::FitMode::PreferredSize);

  EXPECT_FALSE(root->Find("BtnBack")->GetComponent<Button>()->interactable);

  auto* group = root->Find("ShopGroup")->GetComponent<HorizontalLayoutGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->paddingLeft, -48);
  EXPECT_EQ(group->paddingBottom, 6);
  EXPECT_FLOAT_EQ(group->spacing, 12.5f);
  EXPECT_EQ(group->childAlignment, TextAnchor::MiddleCenter);
  EXPECT_TRUE(group->childControlWidth && group->childControlHeight &&
              group->childForceExpandWidth);

  auto* box = root->Find("TankRoot")->GetComponent<BoxCollider2D>();
  ASSERT_NE(box, nullptr);
  // The size is optional, so it is asserted to be present before the next line dereferences it.
  ASSERT_TRUE(box->size.has_value());
  EXPECT_EQ(*box->size, (Vector2{120, 80}));
  EXPECT_EQ(box->offset, (Vector2{0, 10}));
  EXPECT_FALSE(box->enabled());

  auto* animator = root->Find("Tank")->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_EQ(animator->states.size(), 2u);
  EXPECT_EQ(animator->states[1].next, "Idle");
  EXPECT_TRUE(animator->states[0].loop);
  // "entry" names the second state, so the animator starts there and not at the first one in the
  // list.
  EXPECT_TRUE(animator->IsName("GunHitAni"));
  Frames(16);  // at double speed the half-second clip ends after a quarter second
  EXPECT_TRUE(animator->IsName("Idle"));

  for (const char* name : {"Image", "Text", "Button", "HorizontalLayoutGroup", "BoxCollider2D",
                           "Camera", "Animator", "ContentSizeFitter"}) {
    // The registry makes a widget without any object to hold it. Comparing TypeName with the name
    // asked for catches a class registered under one name that reports another.
    auto made = BehaviourRegistry::Create(name);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->TypeName(), name);
  }
}

// Each object carries one or more faulty fields. A fault costs only its own field: the window is
// still built, one warning names the file, object path and field, and the field keeps its default.
TEST_F(WidgetTemplateTest, BadValuesAreReportedWithTheirPlaceAndKeepTheDefaults) {
  GameObject* root = Build(R"({
    "name": "Window",
    "children": [
      { "name": "Title", "components": [ { "type": "Text", "alignment": "Middle",
          "fontSize": "big" } ] },
      { "name": "Coin", "components": [ { "type": "Image", "sprite": "Textures/Missing",
          "fillMethod": 3 } ] },
      { "name": "Tank", "components": [ { "type": "Animator",
          "states": [ { "name": "Idle", "duration": -1 } ] },
          { "type": "Animator", "states": [ { "name": "Shot", "next": "Gone" } ] },
          { "type": "BoxCollider2D", "size": [1], "enabled": "yes" } ] }
    ] })");
  ASSERT_NE(root, nullptr);
  const std::string file = "Prefabs/Test/Widgets";
  // All the listed parts must occur in the same warning, and a count of 1 also rules out a fault
  // reported twice. "MiddleCenter" is the value the alignment keeps, as checked further down.
  EXPECT_EQ(WarningsWith({file, "Window/Title", "Text.alignment", "MiddleCenter"}).size(), 1u);
  EXPECT_EQ(WarningsWith({file, "Window/Title", "Text.fontSize"}).size(), 1u);
  EXPECT_EQ(WarningsWith({file, "Window/Coin", "Image.sprite", "Textures/Missing"}).size(), 1u);
  // The enum is written by name, so the number 3 is refused and not cast to an enumerator.
  EXPECT_EQ(WarningsWith({file, "Window/Coin", "Image.fillMethod", "Horizontal"}).size(), 1u);
  // States are counted from 1 in the message: the faulty one is the first and only entry of its
  // list.
  EXPECT_EQ(WarningsWith({file, "Window/Tank", "Animator.states", "state 1", "duration"}).size(),
            1u);
  // This state is sound by itself; the fault is that its "next" names a state missing from the
  // list, which can be seen only once the whole list is read.
  EXPECT_EQ(WarningsWith({file, "Window/Tank", "'Shot' goes on to unknown 'Gone'"}).size(), 1u);
  EXPECT_EQ(WarningsWith({file, "Window/Tank", "BoxCollider2D.size"}).size(), 1u);
  EXPECT_EQ(WarningsWith({file, "Window/Tank", "BoxCollider2D.enabled"}).size(), 1u);

  auto* title = root->Find("Title")->GetComponent<Text>();
  EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(title->fontSize, 36);
  EXPECT_EQ(root->Find("Coin")->GetComponent<Image>()->sprite, nullptr);
  // The object has two animators, in template order: index 0 is the one with the negative
  // duration.
  auto animators = root->Find("Tank")->GetComponents<Animator>();
  ASSERT_EQ(animators.size(), 2u);
  EXPECT_TRUE(animators[0]->states.empty()) << "a broken list changes nothing";
  auto* box = root->Find("Tank")->GetComponent<BoxCollider2D>();
  // One number is not enough for a two-part size, so the optional stays empty and is not half
  // filled.
  EXPECT_FALSE(box->size.has_value());
  // The string "yes" is not a boolean, so the collider stays enabled as it was by default.
  EXPECT_TRUE(box->enabled());
}

TEST_F(WidgetTemplateTest, ButtonsClickWhenInteractableAndShowThePress) {
  GameObject* root = Build(R"({ "name": "Panel", "size": [400, 400],
    "children": [ { "name": "BtnOk", "size": [200, 100],
      "components": [ { "type": "Image" }, { "type": "Button" } ],
      "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "确定",
        "raycastTarget": true } ] } ] } ]
    })");
  ASSERT_NE(root, nullptr);
  // The receiver sits on the button's parent and writes down the events that reach it, which shows
  // whether the button let a click through.
  Receiver* panel = AddReceiver(root, "panel");
  auto* button = root->Find("BtnOk")->GetComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&clicks] { ++clicks; });
  Frames(1);

  // The origin is the middle of the 200 x 100 button, which reaches 100 to each side and 50 up and
  // down.
  Down({0, 0});
  EXPECT_TRUE(button->isPressed());
  EXPECT_TRUE(button->isSelected()) << "the button, not the panel above it, is selected";
  EXPECT_EQ(button->CurrentTint(), button->pressedTint);
  Up({0, 0});
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(button->CurrentTint(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(clicks, 1);

  button->interactable = false;
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(button->CurrentTint(), button->disabledTint);
  // The trace covers the working click as well as the one on the disabled button, so zero means
  // the panel got neither.
  Lines trace = TakeTrace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "panel.Click"), 0)
      << "a button that is not interactable still takes its clicks";

  // A press that is dragged off the button does not click.
  button->interactable = true;
  Down({0, 0});
  // 150 is beyond the button's half height of 50 but inside the panel's 200, so the release lands
  // on the panel.
  MoveTo({0, 150});
  Up({0, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());

  // Clicking on the text inside the button clicks the button.
  Tap({0, 0});
  // The label is a raycast target and lies on top, but it does not handle clicks, so the click
  // goes up to its parent button.
  EXPECT_EQ(clicks, 2);
  // Outside the button on both axes yet within the panel, so the selection has to leave the
  // button.
  Tap({150, 150});  // the panel around it
  EXPECT_FALSE(button->isSelected());
  (void)panel;
}

TEST_F(WidgetTemplateTest, ContentSizeFitterSizesTheTextByTheRenderersMeasure) {
  GameObject* o = scene().CreateGameObject("Tips");
  o->transform()->sizeDelta = {10, 10};
  auto* text = o->AddComponent<Text>();
  text->text = "<color=#EAA122>+5</color> gold";
  auto* fitter = o->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  // No measure is set at this point, so the fitter has nothing to size by and must not shrink the
  // object to zero.
  Frames(2);
  EXPECT_EQ(o->transform()->sizeDelta, (Vector2{10, 10})) << "no font yet: left alone";

  // Stands in for the renderer's measure with 20 units per byte of plain text and the font size as
  // height, so the expected sizes can be worked out by hand.
  ContentSizeFitter::measure = [](const Text& t) {
    return Vector2{static_cast<float>(t.PlainText().size()) * 20, static_cast<float>(t.fontSize)};
  };
  Frames(1);
  // "+5 gold" is 7 characters without its tag, and 7 x 20 = 140. The height stays 10 because only
  // the horizontal fit is on.
  EXPECT_EQ(o->transform()->sizeDelta, (Vector2{140, 10}));
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  text->text = "+50";
  // Applies the fit at once, with no frame in between: "+50" gives 3 x 20 = 60, and the height is
  // the default font size, 36.
  fitter->SetLayoutNow();
  EXPECT_EQ(o->transform()->sizeDelta, (Vector2{60, 36}));
}

// The fitter measures again only when something the size depends on changed, or another measure
// was set; in between, frames reuse what it measured.
TEST_F(WidgetTemplateTest, ContentSizeFitterMeasuresAgainOnlyWhenTheTextChanged) {
  GameObject* o = scene().CreateGameObject("Tips");
  o->transform()->sizeDelta = {200, 10};
  auto* text = o->AddComponent<Text>();
  text->text = "+5 gold";
  auto* fitter = o->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  int calls = 0;
  // Counts its calls, and its height depends only on font size and line spacing. Bold, italic and
  // the rest leave the result as it was, so only the count can show that they led to a new
  // measure.
  auto counting = [&calls](const Text& t) {
    ++calls;
    return Vector2{static_cast<float>(t.PlainText().size()) * 20, t.fontSize * t.lineSpacing};
  };
  ContentSizeFitter::measure = counting;
  Frames(3);
  // The first frame measures and the two after it reuse the result.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(o->transform()->sizeDelta.y, 36.0f);

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes add up and their order matters: the width has to change while the text still
  // wraps, since it stops counting once wrapping is off. The last entry sets the same function
  // again, and that alone must lead to a new measure.
  const Change changes[] = {
      {"text", [&] { text->text = "+50 gold"; }},
      {"font size", [&] { text->fontSize = 40; }},
      {"line spacing", [&] { text->lineSpacing = 1.5f; }},
      {"bold", [&] { text->bold = true; }},
      {"italic", [&] { text->italic = true; }},
      {"rich text", [&] { text->richText = false; }},
      {"width of a wrapping text", [&] { o->transform()->sizeDelta.x = 120; }},
      {"wrapping", [&] { text->wrap = false; }},
      {"another measure", [&] { ContentSizeFitter::measure = counting; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const int before = calls;
    c.apply();
    Frames(3);
    // Exactly one more call over three frames: the change is noticed, and then the new result is
    // reused.
    EXPECT_EQ(calls, before + 1);
  }
  EXPECT_EQ(o->transform()->sizeDelta.y, 60.0f);  // 40 at one and a half lines
  const int before = calls;
  o->transform()->sizeDelta.x = 500;  // no longer wrapping: the width does not count
  // Colour has no effect on the size, so it must not cause a measure either.
  text->color = {1, 0, 0, 1};
  Frames(3);
  EXPECT_EQ(calls, before);
}

}  // namespace
}  // namespace engine
