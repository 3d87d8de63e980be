// Looking a widget up on an object: the tagged widgets are found by their tag, everything else by
// its type, and a class derived from a widget is found both ways without mixing them up.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

class Badge : public Image {};

class ComponentLookupTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(ComponentLookupTest, FindsEachWidgetAsItselfAndAsWhatItIs) {
  GameObject* label = Scene::Current().CreateGameObject("Label");
  auto* text = label->AddComponent<Text>();
  auto* fitter = label->AddComponent<ContentSizeFitter>();
  GameObject* icon = Scene::Current().CreateGameObject("Icon");
  auto* image = icon->AddComponent<Image>();
  GameObject* medal = Scene::Current().CreateGameObject("Medal", icon);
  auto* badge = medal->AddComponent<Badge>();

  EXPECT_EQ(label->GetComponent<Text>(), text);
  EXPECT_EQ(label->GetComponent<ContentSizeFitter>(), fitter);
  EXPECT_EQ(label->GetComponent<Image>(), nullptr);
  EXPECT_EQ(label->GetComponent<Graphic>(), text);
  EXPECT_EQ(icon->GetComponent<Text>(), nullptr);
  EXPECT_EQ(icon->GetComponent<ContentSizeFitter>(), nullptr);
  EXPECT_EQ(icon->GetComponent<Badge>(), nullptr);  // a plain picture is no badge
  EXPECT_EQ(medal->GetComponent<Image>(), badge);   // a badge is a picture
  EXPECT_EQ(medal->GetComponent<Badge>(), badge);
  EXPECT_EQ(icon->GetComponentsInChildren<Image>(), (std::vector<Image*>{image, badge}));
  EXPECT_EQ(medal->GetComponentInParent<Image>(), badge);
}

}  // namespace
}  // namespace engine
