#include "engine/render/Fonts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

// Liberation Sans, Arial's metric match, has 2048 units to the em: 'A' 1366, 'i' 455,
// 'W' 1933. A different fallback (DejaVu Sans has 'i' at 569) would give other widths.
TEST(FontsTest, ArialMeasuresWithArialMetrics) {
  EXPECT_NEAR(Fonts::CharacterAdvance("Arial", U'A', 100), 67, 1);
  EXPECT_NEAR(Fonts::CharacterAdvance("Arial", U'i', 100), 22, 1);
  EXPECT_NEAR(Fonts::CharacterAdvance("Arial", U'W', 100), 94, 1);
}

TEST(FontsTest, ChineseCharactersComeFromTheCjkFont) {
  // Arial has no Chinese; the CJK font's ideographs are one em wide.
  EXPECT_EQ(Fonts::CharacterAdvance("Arial", U'中', 40), 40);
  EXPECT_EQ(Fonts::CharacterAdvance("Arial", U'國', 40), 40);
}

TEST(FontsTest, TextWidthIsTheSumOfItsCharacters) {
  int sum =
      Fonts::CharacterAdvance("Arial", U'A', 30) + Fonts::CharacterAdvance("Arial", U'i', 30) +
      Fonts::CharacterAdvance("Arial", U'金', 30) + Fonts::CharacterAdvance("Arial", U'币', 30);
  EXPECT_EQ(Fonts::MeasureText("Arial", "Ai金币", 30), sum);
  EXPECT_EQ(Fonts::MeasureText("Arial", "", 30), 0);
  EXPECT_GT(Fonts::MeasureText("Arial", "\xff", 30), 0);  // a broken byte measures as U+FFFD
}

TEST(FontsTest, NothingToMeasureGivesZero) {
  EXPECT_EQ(Fonts::CharacterAdvance("Arial", U'A', 0), 0);
  EXPECT_EQ(Fonts::CharacterAdvance("Arial", U'A', -5), 0);
  EXPECT_EQ(Fonts::CharacterAdvance("Arial", U'\n', 30), 0);
}

TEST(FontsTest, ContentSizeFitterMeasuresTextsAsTheyAreDrawn) {
  Runtime::Reset();
  auto before = ContentSizeFitter::measure;
  Fonts::InstallTextMeasure();
  ASSERT_TRUE(ContentSizeFitter::measure);
  GameObject* object = Scene::Current().CreateGameObject("Label");
  object->transform()->sizeDelta = {1000, 100};
  auto* text = object->AddComponent<Text>();
  text->text = "中文";
  text->fontSize = 40;
  Vector2 one = ContentSizeFitter::measure(*text);
  EXPECT_EQ(one.x, 80);
  EXPECT_EQ(one.y, Fonts::LineHeight(40));

  // Wrapped at 50 units the two characters take two lines; the preferred width stays unwrapped.
  object->transform()->sizeDelta = {50, 100};
  Vector2 two = ContentSizeFitter::measure(*text);
  EXPECT_EQ(two.x, 80);
  EXPECT_GT(two.y, one.y * 1.5f);
  ContentSizeFitter::measure = before;
  Runtime::Reset();
}

// fontconfig is asked once per family on a machine: later runs read its answers from the file,
// unless the font file it named has gone.
TEST(FontsTest, FontChoicesAreKeptForTheNextRun) {
  test::TestFolder folder;
  const auto file = folder.Path() / "fonts.txt";
  FontCache& cache = FontCache::Instance();
  Fonts::KeepFontChoicesIn(file);
  cache.ForgetFaces();
  int before = FontCache::FontconfigLookups();
  const FontFace* arial = cache.Face("Arial");
  ASSERT_NE(arial, nullptr);
  const FontFace first = *arial;
  EXPECT_EQ(FontCache::FontconfigLookups(), before + 1);

  cache.ForgetFaces();  // as a new run would start
  ASSERT_NE(cache.Face("Arial"), nullptr);
  EXPECT_EQ(*cache.Face("Arial"), first);
  EXPECT_EQ(FontCache::FontconfigLookups(), before + 1);

  // A choice naming a file that is gone is asked again; a garbled line is ignored.
  {
    std::ofstream out(file, std::ios::trunc);
    out << "Arial\t0\t/no/such/font.ttf\t0\tGone\nnot a choice\n";
  }
  Fonts::KeepFontChoicesIn({});
  Fonts::KeepFontChoicesIn(file);
  cache.ForgetFaces();
  ASSERT_NE(cache.Face("Arial"), nullptr);
  EXPECT_EQ(*cache.Face("Arial"), first);
  EXPECT_EQ(FontCache::FontconfigLookups(), before + 2);

  Fonts::KeepFontChoicesIn({});
  cache.ForgetFaces();
}

// The CJK face is opened once, on one mapping of its 20 MB file: every size, style and outline is
// a setting of that one font, and each Open puts back the settings it asks for.
TEST(FontsTest, EveryStyleOfAFaceIsASettingOfOneOpenedFont) {
  FontCache& cache = FontCache::Instance();
  cache.Clear();
  const FontFace* face = cache.TextFace();
  ASSERT_NE(face, nullptr);
  auto width = [&](int size, int style, int outline) {
    TTF_Font* font = cache.Open(*face, size, style, outline);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, "金币", &w, &h) != 0) return -1;
    return w;
  };
  const int plain = width(30, TTF_STYLE_NORMAL, 0);
  EXPECT_GE(plain, 60);  // two ideographs of one em
  EXPECT_GT(width(30, TTF_STYLE_BOLD, 0), plain);
  EXPECT_EQ(width(30, TTF_STYLE_NORMAL, 2), plain + 4);  // the ring on both sides
  EXPECT_EQ(width(30, TTF_STYLE_NORMAL, 0), plain);
  EXPECT_LT(width(20, TTF_STYLE_BOLD, 2), plain);
  EXPECT_EQ(width(30, TTF_STYLE_NORMAL, 0), plain);
  EXPECT_EQ(cache.OpenFonts(), 1u);
  EXPECT_EQ(cache.MappedFiles(), 1u);
  cache.Clear();
  EXPECT_EQ(cache.MappedFiles(), 0u);
  EXPECT_EQ(cache.OpenFonts(), 0u);
}

}  // namespace
}  // namespace engine
