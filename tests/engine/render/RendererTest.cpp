#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/Camera.h"
#include "tests/engine/CaseName.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kWhite{1, 1, 1, 1};
const Rgb kBlack{0, 0, 0};
// Closes a 2 x 2 SVG with a dark bottom right corner: a drawn picture, not one plain colour.
const std::string kCorner = R"(<rect x="1.5" y="1.5" width="0.5" height="0.5"/></svg>)";

class RendererTest : public RenderFixture {
 protected:
  std::shared_ptr<Sprite> Quadrants() {
    WriteQuadrants("Quadrants");
    auto sprite = Sprite::Load("Textures/Quadrants");
    EXPECT_NE(sprite, nullptr);
    return sprite;
  }
};

TEST_F(RendererTest, PictureIsStretchedOverItsRectangle) {
  Box("Picture", nullptr, {0, 0}, {400, 400}, kWhite, Quadrants());
  Draw();
  EXPECT_TRUE(Near(At(-100, 100), {255, 0, 0}));
  EXPECT_TRUE(Near(At(100, 100), {0, 255, 0}));
  EXPECT_TRUE(Near(At(-100, -100), {0, 0, 255}));
  EXPECT_TRUE(Near(At(100, -100), {255, 255, 255}));
  EXPECT_EQ(At(-220, 0), kBlack);
  EXPECT_EQ(At(0, 220), kBlack);
}

using engine::test::PrintTo;

struct ColourCase {
  const char* name;
  Color colour;
  bool picture;
  Vector2 probe;
  Rgb expected;
};

class ColourTest : public RendererTest, public ::testing::WithParamInterface<ColourCase> {};

// Over a blue background: plain rectangles and pictures, tinted and see-through.
TEST_P(ColourTest, TintAndAlphaBlendOverWhatIsBelow) {
  const ColourCase& c = GetParam();
  Box("Background", nullptr, {0, 0}, {1080, 1920}, kBlue);
  Box("Top", nullptr, {0, 0}, {400, 400}, c.colour, c.picture ? Quadrants() : nullptr);
  Draw();
  EXPECT_TRUE(Near(At(c.probe.x, c.probe.y), c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, ColourTest,
    ::testing::Values(
        ColourCase{"PlainColour", kRed, false, {0, 0}, {255, 0, 0}},
        ColourCase{"PlainHalfAlpha", {1, 0, 0, 0.5f}, false, {0, 0}, {128, 0, 127}},
        ColourCase{"PlainTransparent", {1, 0, 0, 0}, false, {0, 0}, {0, 0, 255}},
        ColourCase{"TintOnWhiteBlock", {1, 0.5f, 0, 1}, true, {100, -100}, {255, 128, 0}},
        ColourCase{"TintOnGreenBlock", {1, 0.5f, 0, 1}, true, {100, 100}, {0, 128, 0}},
        ColourCase{"PictureHalfAlpha", {1, 1, 1, 0.5f}, true, {-100, 100}, {128, 0, 127}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FillCase {
  const char* name;
  Image::FillMethod method;
  float amount;
  std::vector<Vector2> drawn, empty;
};

class FillTest : public RendererTest, public ::testing::WithParamInterface<FillCase> {};

// A 400 x 400 red rectangle at the centre, partly filled.
TEST_P(FillTest, FillShowsOnlyThePartFromTheLeftOrTheBottom) {
  const FillCase& c = GetParam();
  auto* image = Box("Bar", nullptr, {0, 0}, {400, 400}, kRed)->GetComponent<Image>();
  image->fillMethod = c.method;
  image->fillAmount = c.amount;
  Draw();
  for (Vector2 p : c.drawn) EXPECT_EQ(At(p.x, p.y), (Rgb{255, 0, 0})) << p.x << ", " << p.y;
  for (Vector2 p : c.empty) EXPECT_EQ(At(p.x, p.y), kBlack) << p.x << ", " << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, FillTest,
    ::testing::Values(
        FillCase{"HorizontalHalf",
                 Image::FillMethod::Horizontal,
                 0.5f,
                 {{-190, 0}, {-15, 190}, {-15, -190}},
                 {{15, 0}, {190, 0}}},
        FillCase{"VerticalQuarter",
                 Image::FillMethod::Vertical,
                 0.25f,
                 {{0, -190}, {-190, -115}, {190, -115}},
                 {{0, -85}, {0, 0}, {0, 190}}},
        FillCase{"Full", Image::FillMethod::Horizontal, 1.0f, {{-190, 190}, {190, -190}}, {}},
        FillCase{"Empty", Image::FillMethod::Vertical, 0.0f, {}, {{0, -190}, {0, 0}}},
        FillCase{"AboveOneIsFull", Image::FillMethod::Horizontal, 3.0f, {{190, 0}}, {{220, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, FilledPictureIsCutNotSqueezed) {
  auto* image = Box("Bar", nullptr, {0, 0}, {400, 400}, kWhite, Quadrants())->GetComponent<Image>();
  image->fillAmount = 0.5f;
  Draw();
  // Cut, the left half shows the left blocks whole; squeezed, the green block would be here.
  EXPECT_TRUE(Near(At(-50, 100), {255, 0, 0}));
  EXPECT_TRUE(Near(At(-50, -100), {0, 0, 255}));
  EXPECT_EQ(At(100, 100), kBlack);
}

TEST_F(RendererTest, ChildrenOverParentsAndLaterSiblingsOverEarlier) {
  GameObject* parent = Box("Parent", nullptr, {0, 0}, {400, 400}, kRed);
  Box("Child", parent, {0, 0}, {100, 100}, kGreen);
  GameObject* first = Box("First", nullptr, {0, 300}, {100, 100}, kRed);
  Box("Second", nullptr, {0, 300}, {100, 100}, kBlue);
  Draw();
  EXPECT_EQ(At(0, 0), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(150, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(0, 300), (Rgb{0, 0, 255}));

  first->SetAsLastSibling();
  Draw();
  EXPECT_EQ(At(0, 300), (Rgb{255, 0, 0}));
}

// Half-dark bands that meet in the canvas (a dimmer around a spotlight) meet in a window of
// another size too: no lighter gap and no darker overlap where one ends and the next begins,
// wherever the shared edge falls between output pixels.
TEST_F(RendererTest, PlainBandsThatMeetLeaveNoSeam) {
  UseOutput(720, 1280);  // two output pixels for three canvas units
  const Color shade{0, 0, 0, 0.5f};
  for (float edge = 0; edge < 3; edge += 0.25f) {
    SCOPED_TRACE("edge at x = " + std::to_string(edge));
    Runtime::Reset();
    Box("Ground", nullptr, {0, 0}, {1080, 1920}, {1, 1, 1, 1});
    // The sides reach from y = -100 up to the shared edge, the band above from there to 250.
    const float left = -301, right = 299, bottom = -100, top = 100 + edge, above = 250;
    Box("Left", nullptr, {(left + edge) / 2, (bottom + top) / 2}, {edge - left, top - bottom},
        shade);
    Box("Right", nullptr, {(edge + right) / 2, (bottom + top) / 2}, {right - edge, top - bottom},
        shade);
    Box("Above", nullptr, {0, (top + above) / 2}, {600, above - top}, shade);
    Draw();
    const Rgb band = At(-200, 0);
    ASSERT_NE(band, (Rgb{255, 255, 255}));
    const int row = Height() / 2;
    for (int px = Width() / 2 - 180; px <= Width() / 2 + 180; ++px) {
      ASSERT_EQ(Pixel(px, row), band) << "column " << px;
    }
    // The band above meets the sides along a row.
    const int column = Width() / 2;
    for (int py = row - 150; py <= row; ++py) ASSERT_EQ(Pixel(column, py), band) << "row " << py;
  }
}

TEST_F(RendererTest, InactiveObjectsAndTheirChildrenAreNotDrawn) {
  GameObject* parent = Box("Parent", nullptr, {0, 0}, {400, 400}, kRed);
  GameObject* child = Box("Child", parent, {0, 0}, {100, 100}, kGreen);
  child->SetActive(false);
  Draw();
  EXPECT_EQ(At(0, 0), (Rgb{255, 0, 0}));

  child->SetActive(true);
  parent->SetActive(false);
  Draw();
  EXPECT_EQ(At(0, 0), kBlack);
  EXPECT_EQ(At(150, 0), kBlack);
}

TEST_F(RendererTest, RotationTurnsThePictureAboutItsPivot) {
  GameObject* picture = Box("Picture", nullptr, {0, 0}, {400, 400}, kWhite, Quadrants());
  picture->transform()->localEulerAngles.z = 90;  // a quarter turn anticlockwise
  Draw();
  EXPECT_TRUE(Near(At(-100, -100), {255, 0, 0}));  // top-left went to bottom-left
  EXPECT_TRUE(Near(At(-100, 100), {0, 255, 0}));   // top-right to top-left
  EXPECT_TRUE(Near(At(100, -100), {0, 0, 255}));
  EXPECT_TRUE(Near(At(100, 100), {255, 255, 255}));
}

TEST_F(RendererTest, FillTurnsWithThePicture) {
  GameObject* bar = Box("Bar", nullptr, {0, 0}, {400, 400}, kRed);
  bar->transform()->localEulerAngles.z = 90;
  bar->GetComponent<Image>()->fillAmount = 0.5f;  // from the bar's own left, now at the bottom
  Draw();
  EXPECT_EQ(At(0, -150), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(150, -20), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(0, 150), kBlack);
  EXPECT_EQ(At(-150, 20), kBlack);
}

TEST_F(RendererTest, ParentRotationAndScaleCarryTheirChildren) {
  GameObject* turned = Box("Turned", nullptr, {0, 0}, {10, 10}, {0, 0, 0, 0});
  turned->transform()->localEulerAngles.z = 90;
  Box("Bar", turned, {200, 0}, {300, 60}, kGreen);  // lies along the parent's x axis
  GameObject* grown = Box("Grown", nullptr, {0, -500}, {10, 10}, {0, 0, 0, 0});
  grown->transform()->localScale = {2, 2, 1};
  Box("Small", grown, {50, 0}, {50, 50}, kRed);
  Draw();
  // The bar now stands upright above the centre.
  EXPECT_EQ(At(0, 320), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(0, 80), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(120, 200), kBlack);
  // Twice the size, twice as far: it spans 50..150 on x.
  EXPECT_EQ(At(60, -500), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(140, -500), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(165, -500), kBlack);
}

struct LargeTurnCase {
  const char* name;
  int side;  // picture and drawn size, in output pixels
  float degrees;
  Vector2 scale;
};

class LargeTurnTest : public RendererTest, public ::testing::WithParamInterface<LargeTurnCase> {};

// Pictures of 1000 pixels and more, turned, on the game's own 1080 x 1920 output: each quadrant
// keeps its colour out to the picture's edges (no grey stripes, nothing read from elsewhere).
TEST_P(LargeTurnTest, LargePictureKeepsItsColoursWhenTurned) {
  const LargeTurnCase& c = GetParam();
  UseOutput(1080, 1920);
  WriteQuadrants("Large", c.side / 2);
  auto side = static_cast<float>(c.side);
  GameObject* picture =
      Box("Picture", nullptr, {0, 0}, {side, side}, kWhite, Sprite::Load("Textures/Large"));
  picture->transform()->localEulerAngles.z = c.degrees;
  picture->transform()->localScale = {c.scale.x, c.scale.y, 1};
  Draw();
  const float turn = c.degrees * 3.14159265f / 180.0f;
  // A point of the picture (its own units, y up) where it lands on the canvas.
  auto canvasOf = [&](float x, float y) {
    x *= c.scale.x;
    y *= c.scale.y;
    return Vector2{x * std::cos(turn) - y * std::sin(turn),
                   x * std::sin(turn) + y * std::cos(turn)};
  };
  const Rgb quadrant[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  int inside = 0;
  for (float share : {0.05f, 0.25f, 0.45f}) {
    for (int q = 0; q < 4; ++q) {
      Vector2 p = canvasOf((q % 2 ? 1 : -1) * share * side, (q / 2 ? -1 : 1) * share * side);
      Rgb pixel = At(p.x, p.y);
      if (pixel.r < 0) continue;  // off the output
      ++inside;
      EXPECT_TRUE(Near(pixel, quadrant[q])) << "quadrant " << q << " at " << share;
    }
  }
  EXPECT_GE(inside, 8);
}

INSTANTIATE_TEST_SUITE_P(Turns, LargeTurnTest,
                         ::testing::Values(LargeTurnCase{"Side1000Turned30", 1000, 30, {1, 1}},
                                           LargeTurnCase{"Side1500Turned30", 1500, 30, {1, 1}},
                                           LargeTurnCase{"Side1500Turned200", 1500, 200, {1, 1}},
                                           LargeTurnCase{"Side1200QuarterTurn", 1200, 90, {1, 1}},
                                           LargeTurnCase{
                                               "Side1500TurnedAndMirrored", 1500, 15, {-1, 1}},
                                           LargeTurnCase{"Side1800Turned5", 1800, 5, {1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A large turned picture is drawn in pieces: a see-through one of a single colour shows no
// seam where they meet, neither a gap nor a line blended twice.
TEST_F(RendererTest, LargeTurnedPictureShowsNoSeams) {
  UseOutput(1080, 1920);
  std::filesystem::create_directories(TextureFile("Plain").parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1600, 1600, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0x80FFFFFF);
  ASSERT_EQ(IMG_SavePNG(s, TextureFile("Plain.png").c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  GameObject* picture =
      Box("Picture", nullptr, {0, 0}, {1600, 1600}, kWhite, Sprite::Load("Textures/Plain"));
  picture->transform()->localEulerAngles.z = 20;
  Draw();
  const Rgb middle = At(0, 0);
  EXPECT_TRUE(Near(middle, {128, 128, 128}, 2)) << middle;
  // Every pixel well inside the turned square.
  int odd = 0;
  for (int y = 960 - 750; y <= 960 + 750; ++y) {
    for (int x = 0; x < 1080; ++x) {
      const int dx = x - 540, dy = y - 960;
      if (dx * dx + dy * dy > 750 * 750) continue;
      if (!Near(Pixel(x, y), middle, 1)) ++odd;
    }
  }
  EXPECT_EQ(odd, 0);
}

TEST_F(RendererTest, NegativeScaleMirrorsThePicture) {
  GameObject* picture = Box("Picture", nullptr, {0, 0}, {400, 400}, kWhite, Quadrants());
  picture->transform()->localScale = {-1, 1, 1};
  Draw();
  EXPECT_TRUE(Near(At(100, 100), {255, 0, 0}));
  EXPECT_TRUE(Near(At(-100, 100), {0, 255, 0}));
}

TEST_F(RendererTest, CanvasIsLetterboxedIntoAnOutputOfAnotherShape) {
  // 216 x 484: the canvas keeps 216 x 384 in the middle, 50 pixel bars above and below.
  SDL_Surface* tall = SDL_CreateRGBSurfaceWithFormat(0, 216, 484, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* sdlTall = SDL_CreateSoftwareRenderer(tall);
  {
    Renderer tallRenderer(sdlTall);
    Box("Full", nullptr, {0, 0}, {1080, 1920}, kRed);
    Box("Overflow", nullptr, {0, 1200}, {400, 400}, kGreen);  // above the canvas's top edge
    tallRenderer.Draw();
  }
  auto at = [&](int x, int y) {
    Uint32 v = reinterpret_cast<Uint32*>(static_cast<Uint8*>(tall->pixels) + y * tall->pitch)[x];
    return Rgb{static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
               static_cast<int>(v & 0xFF)};
  };
  EXPECT_EQ(at(108, 10), kBlack);  // the green square would reach down to here without the clip
  EXPECT_EQ(at(108, 35), kBlack);
  EXPECT_EQ(at(108, 55), (Rgb{255, 0, 0}));
  EXPECT_EQ(at(108, 242), (Rgb{255, 0, 0}));
  EXPECT_EQ(at(108, 430), (Rgb{255, 0, 0}));
  EXPECT_EQ(at(108, 440), kBlack);
  SDL_DestroyRenderer(sdlTall);
  SDL_FreeSurface(tall);
}

// A frame whose background covers the whole output, opaque, is drawn without clearing it first;
// anything that lets the frame before show through (a fade, a gap, a see-through picture) clears.
TEST_F(RendererTest, AnOpaqueBackgroundOverTheWholeOutputNeedsNoClear) {
  GameObject* back = Box("Back", nullptr, {0, 0}, {1080, 1920}, kRed);
  Draw();
  EXPECT_EQ(renderer->stats().clearsSkipped, 1u);
  EXPECT_EQ(At(0, 0), (Rgb{255, 0, 0}));

  back->GetComponent<Image>()->color = {1, 0, 0, 0.5f};
  Draw();
  EXPECT_EQ(renderer->stats().clearsSkipped, 1u);
  EXPECT_TRUE(Near(At(0, 0), {128, 0, 0}));  // over black, not over last frame's red

  back->GetComponent<Image>()->color = kWhite;
  back->GetComponent<Image>()->sprite = Quadrants();  // an opaque picture
  Draw();
  Draw();
  EXPECT_EQ(renderer->stats().clearsSkipped, 2u) << "once its picture is made";
  EXPECT_TRUE(Near(At(-300, 500), {255, 0, 0}));
  EXPECT_TRUE(Near(At(300, -500), {255, 255, 255}));

  back->transform()->sizeDelta = {1000, 1920};  // a gap at the sides
  Draw();
  EXPECT_EQ(renderer->stats().clearsSkipped, 2u);
  EXPECT_EQ(At(-530, 0), kBlack);
}

// An idle screen is not drawn again: the same pictures, texts and labels at the same places draw
// nothing, and any visible change (a move, a tint, a new text, a hidden object) draws the whole
// frame afresh.
TEST_F(RendererTest, OnlyAFrameThatChangedIsDrawnAgain) {
  GameObject* square = Box("Square", nullptr, {0, 0}, {400, 400}, kWhite, Quadrants());
  GameObject* turned = Box("Turned", nullptr, {0, -600}, {200, 200}, kGreen);
  turned->transform()->localEulerAngles.z = 30;
  Label("Label", {0, 600}, {1000, 200}, "金币", 60);
  ASSERT_TRUE(renderer->DrawIfChanged());
  const std::vector<Uint32> first = Snapshot();
  auto blank = [&] { SDL_FillRect(target, nullptr, 0); };

  blank();  // were anything drawn, it would show
  EXPECT_FALSE(renderer->DrawIfChanged());
  EXPECT_EQ(At(-100, 100), kBlack);
  EXPECT_EQ(renderer->stats().unchangedFrames, 1u);

  struct Change {
    const char* what;
    std::function<void()> make;
    bool showsSomething = true;  // else only black is drawn where the object was
  };
  const Change changes[] = {
      {"a move", [&] { square->transform()->localPosition.x = 10; }},
      {"a tint", [&] { square->GetComponent<Image>()->color = kRed; }},
      {"a turn", [&] { turned->transform()->localEulerAngles.z = 31; }},
      {"a text", [&] { Scene::Current().Find("Label")->GetComponent<Text>()->text = "金币1"; }},
      {"a hidden object", [&] { turned->SetActive(false); }, false},
  };
  for (const Change& change : changes) {
    change.make();
    blank();
    EXPECT_TRUE(renderer->DrawIfChanged()) << change.what;
    EXPECT_EQ(Snapshot() != std::vector<Uint32>(first.size(), 0), change.showsSomething)
        << change.what;
    EXPECT_FALSE(renderer->DrawIfChanged()) << change.what;
  }
  renderer->Draw();  // drawing always draws
  EXPECT_NE(At(10, 0), kBlack);
}

TEST_F(RendererTest, DrawingOnlyTheChangedPartsGivesTheSameFrameAsDrawingItWhole) {
  struct Setting {
    const char* what;
    int width, height;
    bool background;  // an opaque picture over the whole output: no clear
  };
  for (const Setting& setting : {Setting{"letterboxed, cleared", 300, 384, false},
                                 Setting{"covered by a background", kWidth, kHeight, true}}) {
    Runtime::Reset();
    UseOutput(setting.width, setting.height);
    if (setting.background) Box("Background", nullptr, {0, 0}, {1080, 1920}, kBlue);
    GameObject* square = Box("Square", nullptr, {-200, 300}, {300, 300}, kWhite, Quadrants());
    GameObject* over = Box("Over", nullptr, {-100, 250}, {200, 200}, kRed);
    GameObject* turned = Box("Turned", nullptr, {200, -400}, {240, 160}, kWhite, Quadrants());
    turned->transform()->localEulerAngles.z = 30;
    GameObject* edge = Box("Edge", nullptr, {520, 700}, {200, 200}, kGreen);  // half in a bar
    Label("Purse", {0, 700}, {600, 120}, "41530", 60);
    ASSERT_TRUE(renderer->DrawIfChanged());

    struct Change {
      const char* what;
      std::function<void()> make;
      bool small;  // worth drawing in parts
    };
    const Change changes[] = {
        {"a digit", [] { Scene::Current().Find("Purse")->GetComponent<Text>()->text = "41540"; },
         true},
        {"a small move", [&] { over->transform()->localPosition.x += 30; }, true},
        {"a turn", [&] { turned->transform()->localEulerAngles.z = 40; }, true},
        {"a pulse",
         [&] {
           turned->transform()->localScale = {1.12f, 1.12f, 1};
         },
         true},
        {"a move across the bar", [&] { edge->transform()->localPosition.x = 560; }, true},
        {"the same place, another order", [&] { square->SetAsLastSibling(); }, true},
        {"gone", [&] { over->SetActive(false); }, true},
        {"back, faded",
         [&] {
           over->SetActive(true);
           over->GetComponent<Image>()->color.a = 0.5f;
         },
         true},
        {"new",
         [&] {
           Box("Coin", nullptr, {300, 0}, {80, 80}, kGreen);
         },
         true},
        {"most of the canvas",
         [&] {
           square->transform()->localScale = {6, 6, 1};
         },
         false},
    };
    for (const Change& change : changes) {
      change.make();
      const size_t partialBefore = renderer->stats().partialFrames;
      ASSERT_TRUE(renderer->DrawIfChanged()) << setting.what << ", " << change.what;
      const std::vector<Uint32> parts = Snapshot();
      const bool drewParts = renderer->stats().partialFrames > partialBefore;
      EXPECT_EQ(drewParts, change.small) << setting.what << ", " << change.what;
      EXPECT_EQ(!renderer->ChangedAreas().empty(), drewParts);
      long long area = 0;
      for (const SDL_Rect& r : renderer->ChangedAreas()) area += static_cast<long long>(r.w) * r.h;
      EXPECT_LE(area * 4, static_cast<long long>(Width()) * Height() * 3) << change.what;
      renderer->Draw();
      EXPECT_TRUE(Snapshot() == parts) << setting.what << ", " << change.what
                                       << ": drawn in parts, the frame differs from a whole one";
    }
  }
}

// A battle's field hides the board under it, and a volley scatters small changes over the
// screen: neither may cost a whole frame, and each frame still equals one drawn whole.
TEST_F(RendererTest, ChangesUnderAWindowCostNothingAndAVolleyIsDrawnInParts) {
  UseOutput(1080, 1920);  // one pixel a unit: the shells lie apart, along a diagonal
  Box("Background", nullptr, {0, 0}, {1080, 1920}, kBlue);
  GameObject* board = Box("Board", nullptr, {0, -300}, {300, 300}, kWhite, Quadrants());
  GameObject* window = Box("Window", nullptr, {0, 0}, {1080, 1920}, kRed);
  std::vector<GameObject*> shells;
  for (int i = 0; i < 40; ++i) {
    shells.push_back(
        Box("Shell" + std::to_string(i), nullptr,
            {-500.0f + 25.0f * static_cast<float>(i), -900.0f + 45.0f * static_cast<float>(i)},
            {16, 16}, kGreen));
  }
  ASSERT_TRUE(renderer->DrawIfChanged());
  const std::vector<Uint32> covered = Snapshot();

  board->transform()->localPosition.x += 50;
  const size_t unchanged = renderer->stats().unchangedFrames;
  EXPECT_FALSE(renderer->DrawIfChanged()) << "a change under the window drew a frame";
  EXPECT_EQ(renderer->stats().unchangedFrames, unchanged + 1);
  EXPECT_TRUE(Snapshot() == covered);

  for (GameObject* shell : shells) shell->transform()->localPosition.y += 60;
  const size_t partial = renderer->stats().partialFrames;
  ASSERT_TRUE(renderer->DrawIfChanged());
  EXPECT_EQ(renderer->stats().partialFrames, partial + 1) << "the volley was drawn whole";
  EXPECT_LE(renderer->ChangedAreas().size(), 16u);
  EXPECT_GT(renderer->ChangedAreas().size(), 0u);
  std::vector<Uint32> parts = Snapshot();
  renderer->Draw();
  EXPECT_TRUE(Snapshot() == parts) << "the volley drawn in parts differs from a whole frame";

  // The window closes: the board shows where it moved to.
  window->SetActive(false);
  ASSERT_TRUE(renderer->DrawIfChanged());
  parts = Snapshot();
  renderer->Draw();
  EXPECT_TRUE(Snapshot() == parts) << "the uncovered board differs from a whole frame";
  EXPECT_FALSE(parts == covered);
}

TEST_F(RendererTest, SceneCameraDecidesTheCanvasSize) {
  GameObject* cameraObject = Scene::Current().CreateGameObject("UICamera");
  cameraObject->AddComponent<Camera>()->referenceResolution = {540, 960};  // twice as close
  Box("Square", nullptr, {200, 0}, {100, 100}, kGreen);
  Draw();
  // At 0.4 output pixels per unit the square spans x 150..250, that is pixels 168..208.
  EXPECT_EQ(At(450, 0), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(200, 0), kBlack);
}

// The renderer remembers each image's picture from the frame before: every change of what it
// shows, and the caches being emptied or swept, still show at once.
TEST_F(RendererTest, ARedrawnPictureFollowsEveryChangeAtOnce) {
  auto quadrants = Quadrants();
  WriteQuadrants("Other", 10);
  auto other = Sprite::Load("Textures/Other");
  ASSERT_NE(other, nullptr);
  GameObject* box = Box("Picture", nullptr, {0, 0}, {400, 400}, kWhite, quadrants);
  Image* image = box->GetComponent<Image>();
  auto fresh = [&] {  // the same scene drawn by a renderer that remembers nothing
    auto saved = Snapshot();
    auto again = std::make_unique<Renderer>(sdl);
    again->Draw();
    auto expected = Snapshot();
    std::copy(saved.begin(), saved.end(), static_cast<Uint32*>(target->pixels));
    return expected;
  };
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"another picture", [&] { image->sprite = other; }},
      {"back", [&] { image->sprite = quadrants; }},
      {"a new size",
       [&] {
         box->transform()->sizeDelta = {300, 200};
       }},
      {"no picture", [&] { image->sprite = nullptr; }},
      {"the picture again", [&] { image->sprite = quadrants; }},
      {"caches emptied", [&] { renderer->ClearCaches(); }},
      {"a picture made anew after its file was dropped",
       [&] {
         box->SetActive(false);
         for (int i = 0; i < 400; ++i) Draw();  // long enough for every entry to go stale
         box->SetActive(true);
       }},
  };
  Draw();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    Draw();
    EXPECT_EQ(Snapshot(), fresh());
    Draw();
    EXPECT_EQ(Snapshot(), fresh()) << "drawn from what it remembers";
  }
}

TEST_F(RendererTest, SvgIsRasterisedOnceAtTheSizeItIsDrawn) {
  // Natural size 2 x 2: scaled up from that, the corners would be half green; drawn at size
  // they stay empty around a sharp circle.
  WriteFile("Dot.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2" viewBox="0 0 2 2">)"
            R"(<circle cx="1" cy="1" r="1" fill="#00ff00"/></svg>)");
  auto sprite = Sprite::Load("Textures/Dot");
  ASSERT_NE(sprite, nullptr);
  GameObject* dot = Box("Dot", nullptr, {0, 0}, {400, 400}, kWhite, sprite);
  Draw();
  EXPECT_TRUE(Near(At(0, 0), {0, 255, 0}));
  EXPECT_TRUE(Near(At(150, 0), {0, 255, 0}));
  EXPECT_EQ(At(-185, 185), kBlack);
  EXPECT_EQ(At(185, -185), kBlack);
  size_t first = renderer->stats().pictureRasterisations;
  EXPECT_EQ(first, 1u);

  Draw();
  EXPECT_EQ(renderer->stats().pictureRasterisations, first);

  dot->transform()->sizeDelta = {200, 200};
  Draw();
  EXPECT_EQ(renderer->stats().pictureRasterisations, first + 1);
  EXPECT_TRUE(Near(At(0, 0), {0, 255, 0}));
  EXPECT_EQ(At(-90, 90), kBlack);
  EXPECT_EQ(At(150, 0), kBlack);
}

TEST_F(RendererTest, APlainPictureIsDrawnInItsColourAtAnySizeWithoutBeingRasterisedThere) {
  // A dimmer twice the canvas: made at the drawn size it would be the largest picture of all.
  WriteFile("Dim.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
            R"(<rect width="16" height="16" fill="#000000"/></svg>)");
  auto dim = Sprite::Load("Textures/Dim");
  ASSERT_NE(dim, nullptr);
  Box("Background", nullptr, {0, 0}, {1080, 1920}, kBlue);
  Box("Dim", nullptr, {0, 0}, {2160, 3840}, {1, 1, 1, 0.5f}, dim);
  Box("Dot", nullptr, {0, 0}, {400, 400}, kWhite, Quadrants());
  Draw();
  EXPECT_TRUE(Near(At(-400, 600), {0, 0, 127}));
  EXPECT_TRUE(Near(At(-100, 100), {255, 0, 0}));
  // Only the quadrants' picture is kept, at its drawn size.
  EXPECT_LE(renderer->PictureBytes(), 400u * 400u * 4u);
}

TEST_F(RendererTest, NewWindowShowsAllItsPicturesInItsFirstFrame) {
  // Eight pictures never drawn before: none may wait for a later frame, whatever the budget.
  const Rgb colours[8] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                          {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {255, 128, 0}};
  for (int i = 0; i < 8; ++i) {
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%02x%02x%02x", colours[i].r, colours[i].g, colours[i].b);
    WriteFile("Card" + std::to_string(i) + ".svg",
              std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)") +
                  R"(<rect width="10" height="10" fill=")" + fill +
                  R"("/><rect x="9" y="9" width="1" height="1" fill="#000000"/></svg>)");
    Box("Card", nullptr, {-300.0f + 200 * (i % 4), 300.0f - 400 * (i / 4)}, {150, 150}, kWhite,
        Sprite::Load("Textures/Card" + std::to_string(i)));
  }
  Draw();
  EXPECT_EQ(renderer->stats().pictureRasterisations, 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(Near(At(-300.0f + 200 * (i % 4), 300.0f - 400 * (i / 4)), colours[i])) << i;
  }
}

// A picture that takes longer to make than a frame can wait (a panel, with the raster cache
// empty) does not hold the frame: it is drawn without it, asks for more frames and shows once
// made. A backdrop over the whole canvas is waited for (what lies behind it would flash), and so
// is everything in a frame drawn whole on request (a screenshot).
TEST_F(RendererTest, APictureSlowToMakeShowsInALaterFrameButBackdropsAndWholeFramesWaitForIt) {
  UseOutput(1080, 1920);
  renderer->SetNewPictureWait(std::chrono::milliseconds(6));  // the game's
  auto slowPicture = [&](const std::string& name, const char* fill) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920">)";
    svg += std::string(R"(<rect width="1080" height="1920" fill=")") + fill + R"("/>)";
    for (int i = 0; i < 1000; ++i) {
      svg += "<circle cx=\"" + std::to_string(i * 37 % 1080) + "\" cy=\"" +
             std::to_string(i * 53 % 1920) + "\" r=\"40\" fill=\"" + fill +
             "\" stroke=\"#808080\" stroke-width=\"0.5\" opacity=\"0.5\"/>";
    }
    WriteFile(name + ".svg", svg + "</svg>");
    return Sprite::Load("Textures/" + name);
  };
  Box("Panel", nullptr, {0, 0}, {1000, 1800}, kWhite, slowPicture("Panel", "#ff0000"));
  renderer->DrawIfChanged();
  // Made in some hundred milliseconds, far past what a frame waits.
  EXPECT_FALSE(Near(At(0, 0), {255, 0, 0}));
  EXPECT_TRUE(renderer->WantsAnotherFrame());
  EXPECT_EQ(renderer->stats().picturesLate, 1u);
  for (int frame = 0; frame < 2000 && renderer->WantsAnotherFrame(); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    renderer->DrawIfChanged();
  }
  EXPECT_FALSE(renderer->WantsAnotherFrame());
  EXPECT_TRUE(Near(At(0, 0), {255, 0, 0}));
  EXPECT_EQ(renderer->stats().pictureRasterisations, 1u);

  GameObject* backdrop =
      Box("Backdrop", nullptr, {0, 0}, {1080, 1920}, kWhite, slowPicture("Backdrop", "#00ff00"));
  renderer->DrawIfChanged();
  EXPECT_TRUE(Near(At(0, 0), {0, 255, 0}));
  EXPECT_EQ(renderer->stats().picturesLate, 1u);

  backdrop->SetActive(false);
  Box("Cover", nullptr, {0, 0}, {1000, 1800}, kWhite, slowPicture("Cover", "#0000ff"));
  Draw();
  EXPECT_TRUE(Near(At(0, 0), {0, 0, 255}));
  EXPECT_EQ(renderer->stats().picturesLate, 1u);
}

// Under an opaque backdrop over the whole canvas (a battle over the board) nothing is drawn:
// the pictures there are neither made nor kept, and come back when it goes.
TEST_F(RendererTest, WhatAnOpaqueBackdropHidesKeepsNoPicture) {
  UseOutput(1080, 1920);
  WriteFile("Board.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">)"
                         R"(<rect width="2" height="2" fill="#00ff00"/>)" +
                             kCorner);
  Box("Board", nullptr, {0, 0}, {800, 800}, kWhite, Sprite::Load("Textures/Board"));
  Draw();
  const size_t board = renderer->PictureBytes();
  GameObject* backdrop = Box("Backdrop", nullptr, {0, 0}, {1080, 1920}, kWhite, Quadrants());
  for (int frame = 0; frame < 80; ++frame) renderer->DrawIfChanged();
  EXPECT_TRUE(Near(At(-100, 100), {255, 0, 0}));
  EXPECT_EQ(renderer->PictureBytes(), size_t{1080} * 1920 * 4) << "the board's picture was kept";

  backdrop->SetActive(false);
  renderer->DrawIfChanged();
  for (int frame = 0; frame < 2000 && renderer->WantsAnotherFrame(); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    renderer->DrawIfChanged();
  }
  EXPECT_TRUE(Near(At(0, 0), {0, 255, 0}));
  EXPECT_EQ(renderer->PictureBytes(), board + size_t{1080} * 1920 * 4);
}

TEST_F(RendererTest, ManyNewSizesInOneFrameAreSpreadOverTheNextFrames) {
  WriteFile("Dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">)"
                       R"(<circle cx="1" cy="1" r="1" fill="#00ff00"/></svg>)");
  auto sprite = Sprite::Load("Textures/Dot");
  ASSERT_NE(sprite, nullptr);
  Box("First", nullptr, {0, -700}, {100, 100}, kWhite, sprite);
  Draw();
  ASSERT_EQ(renderer->stats().pictureRasterisations, 1u);

  // Ten new sizes at once, as a scale tween over ten pictures asks for.
  std::vector<Vector2> centres;
  for (int i = 0; i < 10; ++i) {
    centres.push_back({-400.0f + 200 * (i % 5), 400.0f - 300 * (i / 5)});
    Box("Growing", nullptr, centres.back(), {110.0f + 10 * i, 110.0f + 10 * i}, kWhite, sprite);
  }
  std::vector<size_t> made;
  for (int frame = 0; frame < 4; ++frame) {
    Draw();
    made.push_back(renderer->stats().pictureRasterisations);
    // Every picture shows in every frame, at its exact size or scaled from a near one.
    for (Vector2 c : centres) EXPECT_TRUE(Near(At(c.x, c.y), {0, 255, 0})) << frame;
  }
  EXPECT_EQ(made, (std::vector<size_t>{5, 9, 11, 11}));
}

// A large picture pulsing every frame (a planet breathing over a battle) would be rasterised at
// each new size, a frame's time each: it is drawn from a few rungs above its size instead, and
// exactly again once its size holds.
TEST_F(RendererTest, APulsingPictureIsDrawnFromAFewRungsAndExactOnceItHolds) {
  WriteFile("Planet.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">)"
                          R"(<circle cx="1" cy="1" r="1" fill="#00ff00"/></svg>)");
  auto sprite = Sprite::Load("Textures/Planet");
  ASSERT_NE(sprite, nullptr);
  UseOutput(1080, 1920);  // a pixel a unit: the size moves every frame
  GameObject* planet = Box("Planet", nullptr, {0, 0}, {600, 600}, kWhite, sprite);
  Draw();
  const size_t first = renderer->stats().pictureRasterisations;
  for (int frame = 1; frame <= 30; ++frame) {
    const float scale = 1.0f + 0.002f * static_cast<float>(frame);
    planet->transform()->localScale = {scale, scale, 1};
    renderer->DrawIfChanged();
    EXPECT_TRUE(Near(At(0, 0), {0, 255, 0})) << frame;
  }
  // 30 sizes from 1.002 to 1.06 times: a rung or two, not one picture a size.
  EXPECT_LE(renderer->stats().pictureRasterisations - first, 3u);
  // The exact size is made on the threads and drawn once it is done.
  for (int frame = 0; frame < 2000 && renderer->WantsAnotherFrame(); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    renderer->DrawIfChanged();
  }
  EXPECT_FALSE(renderer->WantsAnotherFrame());
  const std::vector<Uint32> settled = Snapshot();
  auto fresh = std::make_unique<Renderer>(sdl);
  fresh->Draw();
  EXPECT_TRUE(Snapshot() == settled) << "the settled picture is not drawn at its exact size";
}

// A window with many texts never drawn before: the window loop's frame rasterises only its share
// of them and the rest follow in the next frames, while a frame drawn whole (the first, a
// screenshot) shows every one at once.
TEST_F(RendererTest, ANewWindowsTextsAreSpreadOverItsFirstFramesButAWholeDrawShowsThemAll) {
  constexpr size_t kTexts = 80;
  UseOutput(1080, 1920);  // texts at their full size, each well worth its time
  auto open = [&] {
    Runtime::Reset();
    for (size_t i = 0; i < kTexts; ++i) {
      Label("Line" + std::to_string(i), {0, 900.0f - 22.0f * static_cast<float>(i)}, {1000, 30},
            "第" + std::to_string(i) + "关 坦克合成 晨曦星 战斗时间", 96);
    }
  };
  open();
  const size_t before = renderer->stats().textRasterisations;
  ASSERT_TRUE(renderer->DrawIfChanged());
  const size_t first = renderer->stats().textRasterisations - before;
  EXPECT_GE(first, 1u);
  EXPECT_LT(first, kTexts) << "every new text was rasterised in the tap's frame";
  EXPECT_TRUE(renderer->WantsAnotherFrame());
  for (size_t frame = 0; frame < kTexts && renderer->WantsAnotherFrame(); ++frame) {
    renderer->DrawIfChanged();
  }
  EXPECT_EQ(renderer->stats().textRasterisations - before, kTexts);
  EXPECT_FALSE(renderer->WantsAnotherFrame());
  const std::vector<Uint32> spread = Snapshot();

  renderer->ClearCaches();
  const size_t again = renderer->stats().textRasterisations;
  renderer->Draw();
  EXPECT_EQ(renderer->stats().textRasterisations - again, kTexts);
  EXPECT_TRUE(Snapshot() == spread);
}

// A scroller keeps its other pages beside the canvas: they cost neither a picture nor a text
// until one slides in.
TEST_F(RendererTest, PagesBesideTheCanvasAreNotMadeUntilTheySlideIn) {
  WriteFile("Page.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">)"
                        R"(<rect width="2" height="2" fill="#00ff00"/>)" +
                            kCorner);
  GameObject* page =
      Box("Page", nullptr, {10000, 0}, {1080, 1920}, kWhite, Sprite::Load("Textures/Page"));
  GameObject* title = Label("Title", {10000, 0}, {600, 120}, "第二页", 60);
  title->transform()->SetParent(page->transform(), false);
  title->transform()->localPosition = {0, 0, 0};
  Draw();
  EXPECT_EQ(renderer->stats().pictureRasterisations, 0u);
  EXPECT_EQ(renderer->stats().textRasterisations, 0u);
  EXPECT_EQ(At(0, 0), kBlack);

  page->transform()->localPosition.x = 0;
  Draw();
  EXPECT_EQ(renderer->stats().pictureRasterisations, 1u);
  EXPECT_EQ(renderer->stats().textRasterisations, 1u);
  EXPECT_TRUE(Near(At(-400, 600), {0, 255, 0}));
}

// Pictures are kept for what this window shows: a closed window's go within a second, and
// many full-screen pictures in turn never hold more than the budget sized to the output.
TEST_F(RendererTest, PicturesAreKeptWithinABudgetSizedToTheWindowAndGoWithTheirWindow) {
  UseOutput(1080, 1920);
  WriteFile("Window.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">)"
                          R"(<rect width="2" height="2" fill="#00ff00"/>)" +
                              kCorner);
  GameObject* window =
      Box("Window", nullptr, {0, 0}, {1080, 1920}, kWhite, Sprite::Load("Textures/Window"));
  Draw();
  EXPECT_EQ(renderer->PictureBytes(), size_t{1080} * 1920 * 4);
  EXPECT_EQ(renderer->PictureBudget(), size_t{4} * 1080 * 1920 * 4);
  window->SetActive(false);
  for (int frame = 0; frame < 80; ++frame) Draw();
  EXPECT_EQ(renderer->PictureBytes(), 0u) << "a closed window's picture outlived it";

  // Six full-screen pictures, each drawn once after the other.
  for (int i = 0; i < 6; ++i) {
    WriteFile("Screen" + std::to_string(i) + ".svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">)"
              R"(<rect width="2" height="2" fill="#0000ff"/>)" +
                  kCorner);
    GameObject* screen = Box("Screen", nullptr, {0, 0}, {1080, 1920}, kWhite,
                             Sprite::Load("Textures/Screen" + std::to_string(i)));
    Draw();
    EXPECT_LE(renderer->PictureBytes(), renderer->PictureBudget()) << i;
    screen->SetActive(false);
  }
}

// A closed window's large texts (a title grown in) go as soon as its pictures; small ones, slower
// to make again than they weigh, stay longer.
TEST_F(RendererTest, LargeTextsGoWithTheirWindowSmallOnesStay) {
  UseOutput(1080, 1920);
  GameObject* title = Label("Title", {0, 400}, {1000, 400}, "开始", 300);
  GameObject* note = Label("Note", {0, -400}, {600, 80}, "第二页", 40);
  Draw();
  const size_t both = renderer->TextBytes();
  title->SetActive(false);
  note->SetActive(false);
  for (int frame = 0; frame < 80; ++frame) Draw();
  EXPECT_GT(renderer->TextBytes(), 0u) << "the small text went too";
  EXPECT_LT(renderer->TextBytes(), both / 4) << "the large text outlived its window";
}

TEST_F(RendererTest, PicturesSharedByManyImagesAreRasterisedOncePerSize) {
  auto sprite = Quadrants();
  for (int i = 0; i < 5; ++i)
    Box("Same", nullptr, {0, -800.0f + 300 * i}, {200, 200}, kWhite, sprite);
  Box("Bigger", nullptr, {300, 0}, {300, 300}, kWhite, sprite);
  Draw();
  Draw();
  EXPECT_EQ(renderer->stats().pictureRasterisations, 2u);
}

}  // namespace
}  // namespace engine::test
