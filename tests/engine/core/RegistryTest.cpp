// The behaviour registry: the names templates use for component types, their fields and their
// button handlers.
#include "engine/core/BehaviourRegistry.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::SceneFixture;

// Gives the registry one integer field and one handler to reflect, so a test can tell a write from
// a call and see which instance each one reached.
class Counter : public Behaviour {
 public:
  int value = 0;
  void OnBtnAdd() { ++value; }
  static void Reflect(Fields<Counter>& f) {
    f.Int("value", &Counter::value).Handler("OnBtnAdd", &Counter::OnBtnAdd);
  }
};

class Plain : public Behaviour {};  // no Reflect: no fields, still placeable

class Unregistered : public Behaviour {};

class RegistryTest : public SceneFixture {
 protected:
  // The base set-up runs first because it resets the runtime; the two types are then registered
  // under the same names before each test.
  void SetUp() override {
    SceneFixture::SetUp();
    BehaviourRegistry::Register<Counter>("Counter");
    BehaviourRegistry::Register<Plain>("Plain");
  }
};

TEST_F(RegistryTest, NamesMapToTypesBothWays) {
  const TypeInfo* counter = BehaviourRegistry::Find("Counter");
  ASSERT_TRUE(counter);
  // Compares pointers: looking up by name and by type must lead to the same TypeInfo object, not
  // to two equal ones.
  EXPECT_EQ(counter, BehaviourRegistry::Find(typeid(Counter)));
  EXPECT_EQ(BehaviourRegistry::NameOf(typeid(Counter)), "Counter");
  EXPECT_EQ(BehaviourRegistry::Find("counter"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(BehaviourRegistry::Find("Unregistered"), nullptr);
  EXPECT_EQ(BehaviourRegistry::Find(typeid(Unregistered)), nullptr);
  EXPECT_EQ(BehaviourRegistry::Create("Nope"), nullptr);

  // The engine's widgets are there without anyone registering them.
  for (const char* widget : {"Image", "Text", "Button", "HorizontalLayoutGroup", "BoxCollider2D",
                             "Camera", "Animator"}) {
    EXPECT_TRUE(BehaviourRegistry::Find(widget)) << widget;
  }
  EXPECT_EQ(BehaviourRegistry::NameOf(typeid(Button)), "Button");
}

TEST_F(RegistryTest, CreatedComponentsAreFreshAndKnowTheirName) {
  auto a = BehaviourRegistry::Create("Counter");
  auto b = BehaviourRegistry::Create("Counter");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  auto* counter = dynamic_cast<Counter*>(a.get());
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->value, 0);
  EXPECT_EQ(a->TypeName(), "Counter");
  // The created component lives only until the end of this statement, so the cast result is tested
  // for null and not kept.
  EXPECT_TRUE(dynamic_cast<Plain*>(BehaviourRegistry::Create("Plain").get()));

  GameObject* o = scene().CreateGameObject("Holder");
  EXPECT_EQ(o->AddComponent<Image>()->TypeName(), "Image");
  // Moving hands the component over to the object, so a must not be used after this line.
  EXPECT_EQ(o->AddComponent(std::move(a))->gameObject(), o);
}

TEST_F(RegistryTest, FieldsAndHandlersActOnTheComponentTheyAreGiven) {
  const TypeInfo* info = BehaviourRegistry::Find("Counter");
  ASSERT_TRUE(info);
  const FieldInfo* value = info->FindField("value");
  const HandlerInfo* add = info->FindHandler("OnBtnAdd");
  ASSERT_TRUE(value && add);
  EXPECT_FALSE(value->isReference);
  // Fields and handlers are looked up separately: a handler's name finds no field, and a field's
  // name finds no handler.
  EXPECT_EQ(info->FindField("OnBtnAdd"), nullptr);
  EXPECT_EQ(info->FindHandler("value"), nullptr);
  EXPECT_TRUE(BehaviourRegistry::Find("Plain")->fields.empty());

  Counter one, two;
  // The first two strings reappear in front of the warning checked at the end, joined by a colon.
  FieldContext ctx{"Prefabs/Test/Counter", "Counter: Counter.value", nullptr, nullptr};
  value->apply(one, nlohmann::json(5), ctx);
  // Two calls take two.value from 0 to 2. Had they reached one instead, its value would be 7, not
  // 5.
  add->call(two);
  add->call(two);
  EXPECT_EQ(one.value, 5);
  EXPECT_EQ(two.value, 2);

  value->apply(one, nlohmann::json("five"), ctx);
  EXPECT_EQ(one.value, 5) << "a bad value leaves the field alone";
  EXPECT_EQ(
      WarningsWith({"Prefabs/Test/Counter: Counter: Counter.value: expected an integer"}).size(),
      1u)
      << ::testing::PrintToString(warnings);
}

}  // namespace
}  // namespace engine
