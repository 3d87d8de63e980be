// Copies of live objects: a bullet kept inside its tank is copied as it stands when the tank
// fires, runtime changes included, and an object made in code copies as well.
#include "engine/assets/LiveCopy.h"

#include <gtest/gtest.h>

#include "engine/assets/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::Lines;
using test::Probe;
using test::SceneFixture;

// A bullet with references inside and outside itself, and a handler its button calls.
class Shell : public Behaviour {
 public:
  int damage = 0;
  Handle<GameObject> trail;
  Handle<Image> trailImage;
  Handle<GameObject> tank;  // outside the bullet
  std::vector<Handle<GameObject>> parts;
  // Not listed in Reflect, so a copy starts it at 0 whatever the original has counted; the wiring
  // test below relies on this.
  int hits = 0;
  void OnBtnHit() { ++hits; }

  // Lists the fields that a template can set and a copy carries over. The Ref and RefList entries
  // are the ones a copy has to redirect when their target lies inside the copied object.
  static void Reflect(Fields<Shell>& f) {
    f.Int("damage", &Shell::damage)
        .Ref("trail", &Shell::trail)
        .Ref("trailImage", &Shell::trailImage)
        .Ref("tank", &Shell::tank)
        .RefList("parts", &Shell::parts)
        .Handler("OnBtnHit", &Shell::OnBtnHit);
  }
};

class LiveCopyTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BehaviourRegistry::Register<Shell>("Shell");
  }
  // Builds a root object straight from JSON text. The second argument of Parse is the name the
  // text goes by. Text that does not parse gives null.
  static GameObject* FromText(const char* text) {
    auto t = Templates::Parse(text, "Prefabs/Test/Tank");
    return t ? Templates::Instantiate(*t, nullptr) : nullptr;
  }
  // A tank holding an inactive bullet, as the battle's tanks keep theirs.
  GameObject* Tank() {
    // Paths start at the template's root, hence Bullet/Trail even though the Shell sits on Bullet
    // itself. The parts list mixes two objects inside the bullet with BulletRoot, which stands
    // beside it, so one list covers both kinds of reference.
    GameObject* tank = FromText(R"({
      "name": "Tank",
      "children": [
        {"name": "Bullet", "active": false, "position": [10, 20], "size": [48, 24],
         "components": [
           {"type": "Image", "color": "#FFFFFF"},
           {"type": "Shell", "damage": 7, "trail": "Bullet/Trail", "trailImage": "Bullet/Trail",
            "tank": "", "parts": ["Bullet/Trail", "Bullet/Glow", "BulletRoot"]},
           {"type": "Button", "onClick": "Shell.OnBtnHit"}],
         "children": [
           {"name": "Trail", "size": [20, 4], "components": [{"type": "Image"}]},
           {"name": "Glow", "components": [{"type": "Text", "text": "!"}]}]},
        {"name": "BulletRoot", "position": [0, 300]}
      ]})");
    // EXPECT and not ASSERT, since a fatal gtest assertion needs a function that returns void.
    EXPECT_NE(tank, nullptr);
    return tank;
  }
};

// The values changed below differ from the template's, so a copy built from the template again
// would fail: damage 7 against 99, size 48 by 24 against 64 by 32, white against half-transparent
// red.
TEST_F(LiveCopyTest, ACopyHasTheOriginalsStateAsItStandsNow) {
  GameObject* tank = Tank();
  GameObject* bullet = tank->Find("Bullet");
  // Changed at run time, after the template built it.
  bullet->transform()->localPosition = {30, 40, 0};
  bullet->transform()->localScale = {0.6f, 0.6f, 1};
  bullet->transform()->sizeDelta = {64, 32};
  auto* image = bullet->GetComponent<Image>();
  image->color = {1, 0, 0, 0.5f};
  image->fillAmount = 0.25f;
  bullet->GetComponent<Shell>()->damage = 99;
  // Switches off the behaviour alone. This flag is separate from the object's active flag, and the
  // copy has to keep both.
  bullet->GetComponent<Shell>()->SetEnabled(false);
  bullet->Find("Glow")->SetActive(false);
  bullet->Find("Glow")->GetComponent<Text>()->text = "暴击";

  // The bullet is still inactive from the template. Without the third argument the local placement
  // is carried over as it is: the copy keeps local (30, 40) under BulletRoot, although that parent
  // itself sits at (0, 300).
  GameObject* copy = LiveCopy::Instantiate(*bullet, tank->Find("BulletRoot"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Bullet");
  EXPECT_EQ(copy->parent(), tank->Find("BulletRoot"));
  EXPECT_FALSE(copy->activeSelf()) << "as the original is now";
  EXPECT_EQ(copy->transform()->localPosition, (Vector3{30, 40, 0}));
  EXPECT_EQ(copy->transform()->localScale, (Vector3{0.6f, 0.6f, 1}));
  EXPECT_EQ(copy->transform()->sizeDelta, (Vector2{64, 32}));
  auto* copiedImage = copy->GetComponent<Image>();
  ASSERT_NE(copiedImage, nullptr);
  EXPECT_EQ(copiedImage->color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(copiedImage->fillAmount, 0.25f);
  EXPECT_EQ(copy->GetComponent<Shell>()->damage, 99);
  EXPECT_FALSE(copy->GetComponent<Shell>()->enabled());
  ASSERT_NE(copy->Find("Glow"), nullptr);
  EXPECT_FALSE(copy->Find("Glow")->activeSelf()) << "a hidden child stays hidden";
  EXPECT_EQ(copy->Find("Glow")->GetComponent<Text>()->text, "暴击");
  // Trail was not touched at run time, so its size is still the template's.
  EXPECT_EQ(copy->Find("Trail")->transform()->sizeDelta, (Vector2{20, 4}));

  // The copy is its own: changing it leaves the original as it was.
  copiedImage->color = {0, 0, 1, 1};
  EXPECT_EQ(image->color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(LiveCopyTest, ReferencesAndHandlersInsideTheCopyPointIntoTheCopy) {
  GameObject* tank = Tank();
  GameObject* bullet = tank->Find("Bullet");
  // A copy takes over the active flag, so this one is active from the start.
  bullet->SetActive(true);
  GameObject* copy = LiveCopy::Instantiate(*bullet, tank->Find("BulletRoot"));
  ASSERT_NE(copy, nullptr);
  auto* shell = copy->GetComponent<Shell>();
  EXPECT_EQ(shell->trail.get(), copy->Find("Trail"));
  EXPECT_EQ(shell->trailImage.get(), copy->Find("Trail")->GetComponent<Image>());
  EXPECT_EQ(shell->tank.get(), tank) << "a reference outside the copy keeps its target";
  ASSERT_EQ(shell->parts.size(), 3u);
  EXPECT_EQ(shell->parts[0].get(), copy->Find("Trail"));
  EXPECT_EQ(shell->parts[1].get(), copy->Find("Glow"));
  // The choice is made entry by entry: the first two parts moved to the copy's own children, while
  // BulletRoot lies outside the bullet and stays the same object, here also the copy's parent.
  EXPECT_EQ(shell->parts[2].get(), tank->Find("BulletRoot"));

  // The copy's button calls the copy's handler, once, and the original's calls the original's.
  copy->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(shell->hits, 1);
  EXPECT_EQ(bullet->GetComponent<Shell>()->hits, 0);
  // The handler is rebound, not added beside the original's; with both bound, one click would
  // raise both counters.
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.size(), 1u);
  bullet->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(bullet->GetComponent<Shell>()->hits, 1);
  EXPECT_EQ(shell->hits, 1);

  // A copy of the copy is wired to itself just the same.
  GameObject* again = LiveCopy::Instantiate(*copy, nullptr);
  EXPECT_EQ(again->GetComponent<Shell>()->trail.get(), again->Find("Trail"));
  again->GetComponent<Button>()->onClick.Invoke();
  // The source had counted one hit by now, so 1 here means the count started at 0 and this click
  // raised it.
  EXPECT_EQ(again->GetComponent<Shell>()->hits, 1);
}

TEST_F(LiveCopyTest, AnObjectMadeInCodeIsCopiedToo) {
  GameObject* made = scene().CreateGameObject("Spark");
  made->transform()->localPosition = {5, 6, 0};
  auto* image = made->AddComponent<Image>();
  image->color = {0, 1, 0, 1};
  GameObject* label = scene().CreateGameObject("Label", made);
  label->AddComponent<Text>()->text = "+5";
  made->AddComponent<Probe>()->label = "spark";
  // A type the registry does not know. The copy is still made without it, and one warning says so.
  class Unregistered : public Component {};
  made->AddComponent<Unregistered>();
  // Lets the original run its first frame; the trace is then emptied, so the next reading holds
  // just the copy's wake-up.
  Frames(1);
  TakeTrace();

  GameObject* copy = LiveCopy::Instantiate(*made, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->localPosition, (Vector3{5, 6, 0}));
  EXPECT_EQ(copy->GetComponent<Image>()->color, (Color{0, 1, 0, 1}));
  ASSERT_NE(copy->Find("Label"), nullptr);
  EXPECT_EQ(copy->Find("Label")->GetComponent<Text>()->text, "+5");
  EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
  EXPECT_EQ(WarningsWith({"copy of 'Spark'", "left out"}).size(), 1u);
  // An active copy wakes up at once and starts in the next frame, as an instantiated one does.
  EXPECT_EQ(TakeTrace(), (Lines{"spark.Awake", "spark.OnEnable"}));
  Frames(1);
  // Both objects carry the same label: Start is the copy's, and the two Updates are one from the
  // original and one from the copy.
  EXPECT_EQ(TakeTrace(), (Lines{"spark.Start", "spark.Update", "spark.Update"}));
}

TEST_F(LiveCopyTest, AWorldPlacedCopyStartsWhereTheOriginalIsSeen) {
  GameObject* tank = Tank();
  // Turn and scale go on the shared parent of Bullet and BulletRoot. The bullet at local (10, 20)
  // is then seen at about (-2.7, 44.6), from 20 cos 30 - 40 sin 30 and 20 sin 30 + 40 cos 30.
  tank->transform()->localEulerAngles.z = 30;
  tank->transform()->localScale = {2, 2, 1};
  GameObject* bullet = tank->Find("Bullet");
  bullet->SetActive(true);
  GameObject* root = tank->Find("BulletRoot");
  // BulletRoot sits 300 along the tank's own y axis, so the copy needs local (10, -280) to be seen
  // in the same place. Keeping (10, 20) would shift it by 600 units at scale 2.
  GameObject* copy = LiveCopy::Instantiate(*bullet, root, true);
  ASSERT_NE(copy, nullptr);
  const Vector3 seen = bullet->transform()->position(), at = copy->transform()->position();
  EXPECT_NEAR(at.x, seen.x, 1e-3f);
  EXPECT_NEAR(at.y, seen.y, 1e-3f);
  // BulletRoot already has the tank's 30 degrees and scale 2, so the copy must not take them on a
  // second time.
  EXPECT_NEAR(copy->transform()->worldRotationZ(), 30.0f, 1e-3f);
  EXPECT_NEAR(copy->transform()->lossyScale().x, 2.0f, 1e-4f);
  EXPECT_TRUE(copy->activeInHierarchy());
}

}  // namespace
}  // namespace engine
