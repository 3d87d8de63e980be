#include "engine/render/Fonts.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"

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

}  // namespace
}  // namespace engine
