// Texts on the canvas: Chinese glyphs (not boxes), colour runs, alignment, wrapping, styles,
// the camera's scale, GUI labels on top, and one rasterisation per distinct text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Gui.h"
#include "engine/render/RasterCache.h"
#include "engine/ui/Camera.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

class TextRenderTest : public RenderFixture {
 protected:
  Text* Write(std::string text, Vector2 size = {1000, 400}, int fontSize = 100) {
    return Label("Label", {0, 0}, size, std::move(text), fontSize)->GetComponent<Text>();
  }
  int CountWhere(const std::function<bool(Rgb)>& test, int x0 = 0, int x1 = kWidth) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = x0; x < x1; ++x) n += test(Pixel(x, y)) ? 1 : 0;
    }
    return n;
  }
};

TEST_F(TextRenderTest, ChineseTextDrawsInsideItsRectangle) {
  Write("中文", {800, 200});
  Draw();
  PixelBox lit = Lit();
  EXPECT_GT(lit.count, 40);
  // The rectangle is 160 x 40 output pixels around the centre (108, 192).
  EXPECT_GE(lit.x0, 28);
  EXPECT_LE(lit.x1, 188);
  EXPECT_GE(lit.y0, 172);
  EXPECT_LE(lit.y1, 212);
}

TEST_F(TextRenderTest, MoreCharactersDrawWider) {
  Text* text = Write("中文");
  Draw();
  int two = Lit().width();
  text->text = "中文中文";
  Draw();
  int four = Lit().width();
  EXPECT_GT(two, 25);
  // Two more characters of one em each: 100 canvas units is 20 output pixels.
  EXPECT_NEAR(four - two, 2 * 20, 2);
}

TEST_F(TextRenderTest, DifferentCharactersDrawDifferentGlyphsNotBoxes) {
  // A font without these characters draws the same missing-glyph box for each of them.
  Text* text = Write("中", {1000, 400}, 250);
  Draw();
  auto zhong = Snapshot();
  text->text = "国";
  Draw();
  auto guo = Snapshot();
  text->text = "國";  // Traditional, from the same font
  Draw();
  auto guoTraditional = Snapshot();
  EXPECT_NE(zhong, guo);
  EXPECT_NE(guo, guoTraditional);
  EXPECT_GT(Lit().count, 100);
}

TEST_F(TextRenderTest, ColourTagsColourTheirRuns) {
  Write("<color=#FF0000>红红</color><color=#00FF00>绿绿</color>", {1000, 400}, 150);
  Draw();
  PixelBox lit = Lit();
  int middle = (lit.x0 + lit.x1) / 2;
  auto reddish = [](Rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; };
  auto greenish = [](Rgb c) { return c.g > 150 && c.r < 60 && c.b < 60; };
  EXPECT_GT(CountWhere(reddish, 0, middle), 30);
  EXPECT_EQ(CountWhere(greenish, 0, middle), 0);
  EXPECT_GT(CountWhere(greenish, middle, kWidth), 30);
  EXPECT_EQ(CountWhere(reddish, middle, kWidth), 0);
}

class AlignmentTest : public TextRenderTest, public ::testing::WithParamInterface<TextAnchor> {};

// A 1000 x 800 rectangle (200 x 160 output pixels, from (8, 112)) with one character in it.
TEST_P(AlignmentTest, TextSitsWhereItsAnchorSays) {
  Text* text = Write("中", {1000, 800});
  text->alignment = GetParam();
  Draw();
  PixelBox lit = Lit();
  ASSERT_GT(lit.count, 0);
  AnchorShare share = AnchorShareOf(GetParam());
  float expectedX = 8 + lit.width() / 2.0f + (200 - lit.width()) * share.x;
  float expectedY = 112 + lit.height() / 2.0f + (160 - lit.height()) * share.y;
  EXPECT_NEAR((lit.x0 + lit.x1) / 2.0f, expectedX, 4);
  // The line is taller than the ink (room above and below the glyph): a looser fit.
  EXPECT_NEAR((lit.y0 + lit.y1) / 2.0f, expectedY, 8);
}

INSTANTIATE_TEST_SUITE_P(Renderer, AlignmentTest,
                         ::testing::Values(TextAnchor::UpperLeft, TextAnchor::UpperCenter,
                                           TextAnchor::UpperRight, TextAnchor::MiddleLeft,
                                           TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
                                           TextAnchor::LowerLeft, TextAnchor::LowerCenter,
                                           TextAnchor::LowerRight),
                         [](const auto& info) {
                           for (const auto& [name, anchor] : TextAnchorNames()) {
                             if (anchor == info.param) return std::string(name);
                           }
                           return std::string("Unknown");
                         });

TEST_F(TextRenderTest, LongTextWrapsAtTheRectangleWidth) {
  Text* text = Write("这是一段很长的中文文字需要换行显示", {400, 1500});
  Draw();
  PixelBox wrapped = Lit();
  EXPECT_LE(wrapped.width(), 80);
  EXPECT_GT(wrapped.height(), 3 * 20);  // four lines of 20 pixel characters

  text->wrap = false;
  Draw();
  PixelBox oneLine = Lit();
  EXPECT_GT(oneLine.width(), 200);  // wider than the output: it runs off both sides
  EXPECT_LT(oneLine.height(), 30);
}

TEST_F(TextRenderTest, StylesChangeTheInk) {
  Text* text = Write("中文字", {1000, 400}, 150);
  Draw();
  int regular = Lit().count;
  auto regularPixels = Snapshot();

  text->bold = true;
  Draw();
  EXPECT_GT(Lit().count, regular * 11 / 10);

  text->bold = false;
  text->italic = true;
  Draw();
  EXPECT_NE(Snapshot(), regularPixels);

  text->italic = false;
  text->outline = true;
  text->outlineColor = {1, 0, 0, 1};
  Draw();
  auto red = [](Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; };
  EXPECT_GT(CountWhere(red), 20);
}

TEST_F(TextRenderTest, FontSizeFollowsTheCameraScale) {
  Write("中文");
  Draw();
  int plain = Lit().width();
  GameObject* cameraObject = Scene::Current().CreateGameObject("UICamera");
  cameraObject->AddComponent<Camera>()->referenceResolution = {540, 960};
  Draw();
  EXPECT_NEAR(Lit().width(), 2 * plain, 3);
}

TEST_F(TextRenderTest, EachDistinctTextIsRasterisedOnce) {
  Text* text = Write("金币");
  Draw();
  Draw();
  EXPECT_EQ(renderer->stats().textRasterisations, 1u);
  int bright = 0;
  for (Uint32 v : Snapshot()) bright = std::max(bright, static_cast<int>(v & 0xFF));

  // A fade reuses the picture and only dims it.
  text->color.a = 0.5f;
  Draw();
  EXPECT_EQ(renderer->stats().textRasterisations, 1u);
  int faded = 0;
  for (Uint32 v : Snapshot()) faded = std::max(faded, static_cast<int>(v & 0xFF));
  EXPECT_NEAR(faded, bright / 2, 3);

  text->text = "金币+5";
  Draw();
  EXPECT_EQ(renderer->stats().textRasterisations, 2u);
}

// Drawn again unchanged, a text is not rasterised again; every change to what it says or how it
// is set shows in the very next frame, and going back to an earlier setting reuses its picture.
TEST_F(TextRenderTest, ARedrawnTextFollowsEveryChangeAtOnce) {
  Text* text = Write("<color=#FF0000>金</color>币", {1000, 400}, 100);
  Draw();
  const std::vector<Uint32> original = Snapshot();
  struct Change {
    const char* what;
    std::function<void()> make, undo;
  };
  const Change changes[] = {
      {"text", [&] { text->text = "<color=#FF0000>金</color>币币"; },
       [&] { text->text = "<color=#FF0000>金</color>币"; }},
      {"size", [&] { text->fontSize = 120; }, [&] { text->fontSize = 100; }},
      {"bold", [&] { text->bold = true; }, [&] { text->bold = false; }},
      {"outline", [&] { text->outline = true; }, [&] { text->outline = false; }},
      {"rich text off", [&] { text->richText = false; }, [&] { text->richText = true; }},
      {"alignment", [&] { text->alignment = TextAnchor::MiddleLeft; },
       [&] { text->alignment = TextAnchor::MiddleCenter; }},
      {"colour",
       [&] {
         text->color = {0, 1, 0, 1};
       },
       [&] {
         text->color = {1, 1, 1, 1};
       }},
      {"wrap width",
       [&] {
         text->text = "<color=#FF0000>金</color>币金币金币";
         Draw();
         text->transform()->sizeDelta.x = 250;
       },
       [&] {
         text->transform()->sizeDelta.x = 1000;
         Draw();
         text->text = "<color=#FF0000>金</color>币";
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::vector<Uint32> before = Snapshot();
    change.make();
    Draw();
    EXPECT_NE(Snapshot(), before);
    change.undo();
    const size_t rasterised = renderer->stats().textRasterisations;
    Draw();
    EXPECT_EQ(Snapshot(), original);
    EXPECT_EQ(renderer->stats().textRasterisations, rasterised);
  }
}

// A "+N" popping up grows over thirty frames: it is rasterised at a few sizes and drawn scaled
// meanwhile, and once its size holds it is drawn exactly as a still text is.
TEST_F(TextRenderTest, ATextUnderAScaleTweenIsRasterisedAtFewSizesAndExactAtRest) {
  for (bool outline : {false, true}) {
    SCOPED_TRACE(outline ? "outlined" : "plain");
    Runtime::Reset();
    UseOutput(540, 960);
    Text* text = Write("+1500", {1000, 400}, 60);
    text->outline = outline;
    Draw();
    const size_t before = renderer->stats().textRasterisations;
    Transform* grow = text->transform();
    constexpr int kFrames = 30;
    for (int i = 1; i <= kFrames; ++i) {
      grow->localScale = {1 + 2.0f * i / kFrames, 1 + 2.0f * i / kFrames, 1};
      Draw();
      EXPECT_TRUE(renderer->WantsAnotherFrame()) << "frame " << i;
      if (i % 10 == 0) {
        // Drawn scaled, it covers about the same pixels as the exact text would.
        const PixelBox scaled = Lit();
        auto exact = std::make_unique<Renderer>(sdl);
        exact->Draw();
        const PixelBox wanted = Lit();
        EXPECT_NEAR(scaled.x0, wanted.x0, 4) << "frame " << i;
        EXPECT_NEAR(scaled.x1, wanted.x1, 4) << "frame " << i;
        EXPECT_NEAR(scaled.y0, wanted.y0, 4) << "frame " << i;
        EXPECT_NEAR(scaled.y1, wanted.y1, 4) << "frame " << i;
      }
    }
    EXPECT_LE(renderer->stats().textRasterisations - before, 10u) << "not one per size";
    Draw();  // the size held: drawn exactly
    EXPECT_FALSE(renderer->WantsAnotherFrame());
    const std::vector<Uint32> atRest = Snapshot();
    auto fresh = std::make_unique<Renderer>(sdl);
    fresh->Draw();
    EXPECT_EQ(atRest, Snapshot()) << "the same pixels as a renderer that never saw it move";
  }
}

// A fading text keeps its one picture and is drawn as a renderer that never saw it fade draws it.
TEST_F(TextRenderTest, AFadingTextKeepsItsPictureAndDrawsAsAFreshOne) {
  struct Case {
    const char* what;
    std::string text;
    bool outline;
    Color color;
  };
  const Case cases[] = {
      {"plain", "金币", false, {1, 1, 0, 1}},
      {"outlined", "+1500", true, {1, 1, 1, 1}},
      {"colour tags", "<color=#FF000080>金</color>币", false, {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime::Reset();
    UseOutput(540, 960);
    Box("Back", nullptr, {0, 0}, {1080, 1920}, {0.2f, 0.3f, 0.4f, 1});
    Text* text = Write(c.text, {1000, 400}, 120);
    text->outline = c.outline;
    text->color = c.color;
    Draw();
    const size_t rasterised = renderer->stats().textRasterisations;
    for (float alpha : {0.8f, 0.5f, 0.2f, 0.5f, 1.0f}) {
      text->color.a = alpha;
      Draw();
      const std::vector<Uint32> faded = Snapshot();
      auto fresh = std::make_unique<Renderer>(sdl);
      fresh->Draw();
      EXPECT_EQ(faded, Snapshot()) << "alpha " << alpha;
    }
    EXPECT_EQ(renderer->stats().textRasterisations, rasterised);
  }
}

TEST_F(TextRenderTest, ARedrawnGuiLabelFollowsEveryChangeAtOnce) {
  GuiStyle style;
  style.fontSize = 80;
  std::string shown = "第一关";
  GuiRect rect{50, 100, 800, 200};
  auto frame = [&] {
    Gui::RunPasses([&] { Gui::Label(rect, shown, style); });
    Draw();
    return Snapshot();
  };
  const std::vector<Uint32> original = frame();
  struct Change {
    const char* what;
    std::function<void()> make, undo;
  };
  const Change changes[] = {
      {"text", [&] { shown = "第二关"; }, [&] { shown = "第一关"; }},
      {"size", [&] { style.fontSize = 60; }, [&] { style.fontSize = 80; }},
      {"bold", [&] { style.bold = true; }, [&] { style.bold = false; }},
      {"place", [&] { rect.x = 300; }, [&] { rect.x = 50; }},
      {"caches emptied", [&] { renderer->ClearCaches(); }, [] {}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::vector<Uint32> before = frame();
    change.make();
    const std::vector<Uint32> changed = frame();
    if (std::string(change.what) != "caches emptied") {
      EXPECT_NE(changed, before);
    }
    EXPECT_EQ(frame(), changed);
    change.undo();
    EXPECT_EQ(frame(), original);
  }
}

// A returning player's first frame copies its labels from disk: the same pixels, no rasterising;
// texts that first show later are not kept.
TEST_F(TextRenderTest, FirstFrameTextsAreKeptOnDiskForTheNextRun) {
  TestFolder cache;
  RasterCache::SetFolder(cache.Path());
  Write("金币");
  Draw();
  ASSERT_EQ(renderer->stats().textRasterisations, 1u);
  std::vector<Uint32> first = Snapshot();
  Label("Later", {0, 500}, {1000, 200}, "稍后");
  Draw();
  EXPECT_EQ(renderer->stats().textRasterisations, 2u);

  renderer = std::make_unique<Renderer>(sdl);  // as the next run starts
  Scene::Current().Find("Later")->SetActive(false);
  Draw();
  EXPECT_EQ(renderer->stats().textRasterisations, 0u);
  EXPECT_EQ(Snapshot(), first);
  Scene::Current().Find("Later")->SetActive(true);
  Draw();
  EXPECT_EQ(renderer->stats().textRasterisations, 1u);
  RasterCache::SetFolder({});
}

// GUI rectangles are canvas pixels from the canvas's top-left: on any output shape the labels
// land inside the letterboxed canvas, scaled with it, and nothing of them reaches the bars.
TEST_F(TextRenderTest, GuiLabelsSitInTheLetterboxedCanvasAndScaleWithIt) {
  struct Case {
    int w, h;
  };
  const Case cases[] = {{kWidth, kHeight}, {600, kHeight}, {kWidth, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Runtime::Reset();
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    target = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGB888);
    sdl = SDL_CreateSoftwareRenderer(target);
    renderer = std::make_unique<Renderer>(sdl);
    Screen::SetSize(c.w, c.h);

    Box("Background", nullptr, {0, 0}, {1080, 1920}, {0, 0, 1, 1});
    GuiStyle style;
    style.fontSize = 100;
    style.textColor = {1, 1, 0, 1};
    // One label at the canvas's top-left corner, one running off its bottom-right corner.
    Gui::RunPasses([&] {
      Gui::Label({50, 100, 800, 200}, "第一关", style);
      Gui::Label({900, 1850, 800, 200}, "Tap test build", style);
    });
    Draw();

    const float scale = std::min(c.w / 1080.0f, c.h / 1920.0f);
    const float left = (c.w - 1080 * scale) / 2, top = (c.h - 1920 * scale) / 2;
    int minX = c.w, minY = c.h, yellow = 0, inBars = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        auto* row = static_cast<const Uint8*>(target->pixels) + y * target->pitch;
        const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
        const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        const bool onCanvas = x >= std::floor(left) && x < std::ceil(left + 1080 * scale) &&
                              y >= std::floor(top) && y < std::ceil(top + 1920 * scale);
        if (!onCanvas && (r | g | b) != 0) ++inBars;
        if (r > 200 && g > 200 && b < 60) {
          ++yellow;
          minX = std::min(minX, x);
          minY = std::min(minY, y);
        }
      }
    }
    EXPECT_GT(yellow, 20);
    EXPECT_EQ(inBars, 0) << "the bars stay black";
    // The first label starts at its corner of the canvas, within a glyph's margin at this scale.
    EXPECT_GE(minX, left + 50 * scale - 1);
    EXPECT_LE(minX, left + 50 * scale + 30 * scale + 1);
    EXPECT_GE(minY, top + 100 * scale - 1);
    EXPECT_LE(minY, top + 100 * scale + 40 * scale + 1);
  }
}

TEST_F(TextRenderTest, BlankOrBrokenTextsDrawSafely) {
  Text* text = Write("   ");
  Draw();
  EXPECT_EQ(Lit().count, 0);
  text->text = "\xff\xfe\xc3";  // not UTF-8: replacement characters, drawn like any others
  Draw();
  EXPECT_GT(Lit().count, 0);
  text->text = "";
  Draw();
  EXPECT_EQ(Lit().count, 0);
}

}  // namespace
}  // namespace engine::test
