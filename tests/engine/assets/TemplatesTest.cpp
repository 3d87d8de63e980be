// Templates: windows and tanks are JSON object trees whose behaviours get their fields, their
// references (paths inside the template) and their button handlers from the file.
#include "engine/assets/Templates.h"

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::Probe;
using test::SceneFixture;

// A behaviour with a field of every kind a template can set.
class Wiring : public Behaviour {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string title;
  Vector3 offset;
  Vector2 size;
  Color tint;
  Color shade;
  std::vector<int> ids;
  std::vector<std::string> names;
  Handle<GameObject> target;
  Handle<RectTransform> targetRect;
  Handle<Probe> probe;
  Handle<Wiring> turret;
  Handle<GameObject> self;
  std::vector<Handle<GameObject>> slots;
  // Set through the Custom entry below, whose setter can throw.
  int level = 0;
  // Counters for the tests. They are not in Reflect, so a template cannot set them.
  int hits = 0, others = 0;

  void OnBtnHit() { ++hits; }
  void OnBtnOther() { ++others; }

  // The texts are the JSON keys; a key that is not listed here is reported as an unknown field.
  // For Ref entries the member's handle type decides what is taken from the object at the path:
  // the object itself, its transform or one of its components.
  static void Reflect(Fields<Wiring>& f) {
    f.Int("count", &Wiring::count)
        .Float("speed", &Wiring::speed)
        .Bool("flag", &Wiring::flag)
        .String("title", &Wiring::title)
        .Vec3("offset", &Wiring::offset)
        .Vec2("size", &Wiring::size)
        .ColorField("tint", &Wiring::tint)
        .ColorField("shade", &Wiring::shade)
        .IntList("ids", &Wiring::ids)
        .StringList("names", &Wiring::names)
        .Ref("target", &Wiring::target)
        .Ref("targetRect", &Wiring::targetRect)
        .Ref("probe", &Wiring::probe)
        .Ref("turret", &Wiring::turret)
        .Ref("self", &Wiring::self)
        .RefList("slots", &Wiring::slots)
        // A careless setter that trusts the file's value type.
        .Custom(
            "level", &Wiring::level,
            [](Wiring& w, const nlohmann::json& v, const FieldContext&) { w.level = v.get<int>(); })
        .Handler("OnBtnHit", &Wiring::OnBtnHit)
        .Handler("OnBtnOther", &Wiring::OnBtnOther);
  }
};

class TemplatesTest : public SceneFixture {
 protected:
  // The old assets root is saved before it is replaced. The cache is cleared after the switch, so
  // that a template loaded earlier under another root is not returned for the same path.
  void SetUp() override {
    SceneFixture::SetUp();
    BehaviourRegistry::Register<Wiring>("Wiring");
    savedRoot_ = Resources::AssetsRoot();
    Resources::SetAssetsRoot(std::filesystem::path(TANKMERGE_TEST_DATA) / "templates");
    Templates::ClearCache();
  }
  // Undoes SetUp for the tests that follow in the same process: templates read from the test data
  // are dropped and the previous root comes back.
  void TearDown() override {
    SceneFixture::TearDown();
    Templates::ClearCache();
    Resources::SetAssetsRoot(savedRoot_);
  }
  // The source is a label for warnings; the content comes from the text. Null means the text did
  // not parse, while bad entries inside well-formed JSON still give an object.
  static GameObject* FromText(const char* text, const char* source = "Prefabs/Test/Panel") {
    auto t = Templates::Parse(text, source);
    return t ? Templates::Instantiate(*t, nullptr) : nullptr;
  }

 private:
  std::filesystem::path savedRoot_;
};

// Paths in the root's Wiring start at Panel. LeftTurret is not spelled out here but placed from
// the Turret template in the test data, so tests using this text need that file as well, and paths
// such as LeftTurret/Barrel reach into it.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "components": [{
    "type": "Wiring",
    "count": 42, "speed": 2.5, "flag": true, "title": "出击", "offset": [1, 2, 3], "size": [300, 40],
    "tint": "#80EA70", "shade": [1, 0, 0, 0.5], "ids": [3, 1, 2], "names": ["甲", "b"],
    "target": "Slots/Slot2", "targetRect": "Slots/Slot1", "probe": "Slots/Slot1",
    "turret": "LeftTurret", "self": "",
    "slots": ["Slots/Slot1", "Slots/Slot2", "LeftTurret/Barrel"]
  }],
  "children": [
    {"name": "Slots", "children": [
      {"name": "Slot1", "position": [-100, 0], "components": [{"type": "Probe", "label": "slot1"}]},
      {"name": "Slot2", "active": false, "position": [100, 0, 5], "rotation": 45, "scale": [2, 3],
       "size": [120, 80], "pivot": [0, 1]}
    ]},
    {"prefab": "Prefabs/Test/Turret", "name": "LeftTurret", "position": [0, -300]}
  ]})";

TEST_F(TemplatesTest, FieldsOfEveryKindAreSetFromTheFile) {
  GameObject* panel = FromText(kPanel);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
  auto* w = panel->GetComponent<Wiring>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->count, 42);
  EXPECT_FLOAT_EQ(w->speed, 2.5f);
  EXPECT_TRUE(w->flag);
  EXPECT_EQ(w->title, "出击");
  EXPECT_EQ(w->offset, (Vector3{1, 2, 3}));
  EXPECT_EQ(w->size, (Vector2{300, 40}));
  // Six hex digits leave the alpha out, and it becomes FF. The array form of shade carries its own
  // alpha.
  EXPECT_EQ(w->tint.ToHex(), "#80EA70FF");
  EXPECT_EQ(w->shade, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(w->ids, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(w->names, (std::vector<std::string>{"甲", "b"}));

  GameObject* slot1 = panel->Find("Slots/Slot1");
  GameObject* slot2 = panel->Find("Slots/Slot2");
  GameObject* barrel = panel->Find("LeftTurret/Barrel");
  ASSERT_TRUE(slot1 && slot2 && barrel);
  // Slot2 is inactive, and the path finds it all the same.
  EXPECT_EQ(w->target.get(), slot2);
  // targetRect and probe name the same path, Slots/Slot1, and get two different parts of that
  // object by their handle types.
  EXPECT_EQ(w->targetRect.get(), slot1->transform());
  EXPECT_EQ(w->probe.get(), slot1->GetComponent<Probe>());
  // The component belongs to the nested template, so outer references are resolved once nested
  // objects exist.
  EXPECT_EQ(w->turret.get(), panel->Find("LeftTurret")->GetComponent<Wiring>());
  EXPECT_EQ(w->self.get(), panel);
  ASSERT_EQ(w->slots.size(), 3u);
  EXPECT_EQ(w->slots[0].get(), slot1);
  EXPECT_EQ(w->slots[1].get(), slot2);
  EXPECT_EQ(w->slots[2].get(), barrel);

  // Placement and the active flag.
  const RectTransform& r = *slot2->transform();
  // Three numbers set z too, while Slot1 gives two and gets z 0. A single rotation number turns
  // around z, and a scale of two numbers gets z 1.
  EXPECT_EQ(r.localPosition, (Vector3{100, 0, 5}));
  EXPECT_EQ(r.localEulerAngles, (Vector3{0, 0, 45}));
  EXPECT_EQ(r.localScale, (Vector3{2, 3, 1}));
  EXPECT_EQ(r.sizeDelta, (Vector2{120, 80}));
  EXPECT_EQ(r.pivot, (Vector2{0, 1}));
  EXPECT_FALSE(slot2->activeSelf());
  EXPECT_TRUE(slot1->activeSelf());
  EXPECT_EQ(slot1->transform()->localPosition, (Vector3{-100, 0, 0}));
}

TEST_F(TemplatesTest, ANestedTemplateKeepsItsOwnWiringUnderTheGivenNameAndPlace) {
  GameObject* panel = FromText(kPanel);
  ASSERT_TRUE(panel);
  GameObject* turret = panel->Find("LeftTurret");
  ASSERT_TRUE(turret);
  // The name in the placing node replaces the one in the file, so the old name must not be found.
  EXPECT_EQ(panel->Find("Turret"), nullptr);
  EXPECT_EQ(turret->transform()->localPosition, (Vector3{0, -300, 0}))
      << "the placing node's position wins over the file's";
  auto* inner = turret->GetComponent<Wiring>();
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->title, "turret");
  EXPECT_EQ(inner->count, 7);
  // The file's path is resolved from the turret and not from Panel, where the same object is
  // LeftTurret/Barrel. That is what lets a template be nested anywhere without changes.
  EXPECT_EQ(inner->target.get(), turret->Find("Barrel")) << "paths start at the nested root";
  EXPECT_EQ(turret->Find("Barrel")->transform()->sizeDelta, (Vector2{10, 40}));
}

// One parsed template serves both instances, so references must be resolved anew for each and not
// stored in the template.
TEST_F(TemplatesTest, EveryInstanceIsWiredToItself) {
  auto t = Templates::Parse(kPanel, "Prefabs/Test/Panel");
  ASSERT_TRUE(t);
  GameObject* first = Templates::Instantiate(*t, nullptr);
  GameObject* second = Templates::Instantiate(*t, nullptr);
  ASSERT_TRUE(first && second);
  auto* w = second->GetComponent<Wiring>();
  EXPECT_EQ(w->target.get(), second->Find("Slots/Slot2"));
  EXPECT_EQ(w->slots[2].get(), second->Find("LeftTurret/Barrel"));
  EXPECT_EQ(second->Find("LeftTurret")->GetComponent<Wiring>()->target.get(),
            second->Find("LeftTurret/Barrel"));
  // A handle in the second instance that pointed into the first would lose its target here.
  Object::DestroyImmediate(first);
  EXPECT_TRUE(w->target && w->probe && w->turret);
}

TEST_F(TemplatesTest, AnInstanceKeepsTheRootNameOfItsFile) {
  GameObject* parent = scene().CreateGameObject("UILayer");
  GameObject* turret = Templates::Instantiate("Prefabs/Test/Turret", parent);
  ASSERT_TRUE(turret);
  EXPECT_EQ(turret->name, "Turret");
  EXPECT_EQ(turret->Path(), "UILayer/Turret");
  // The same object is reached from the scene by its full path and from the turret by the short
  // one.
  EXPECT_EQ(scene().Find("UILayer/Turret/Barrel"), turret->Find("Barrel"));
  // A root without a name of its own takes the file's.
  GameObject* unnamed = Templates::Instantiate("Prefabs/Test/Unnamed", parent);
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->name, "Unnamed");
  EXPECT_EQ(scene().Find("UILayer/Unnamed/Inside"), unnamed->Find("Inside"));
  EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
}

TEST_F(TemplatesTest, InstantiatingUnderAParentKeepsWorldOrLocalPlacement) {
  // Turret.json places its root at (5, 6); the parent sits at (100, 0) with scale 2.
  GameObject* layer = scene().CreateGameObject("Layer");
  layer->transform()->localPosition = {100, 0, 0};
  layer->transform()->localScale = {2, 2, 1};
  GameObject* local = Templates::Instantiate("Prefabs/Test/Turret", layer, false);
  GameObject* world = Templates::Instantiate("Prefabs/Test/Turret", layer, true);
  ASSERT_TRUE(local && world);
  EXPECT_EQ(local->transform()->localPosition, (Vector3{5, 6, 0}));
  // Local placement goes through the parent: 100 + 2 * 5 = 110 and 2 * 6 = 12.
  EXPECT_EQ(local->transform()->position(), (Vector3{110, 12, 0}));
  EXPECT_EQ(world->transform()->position(), (Vector3{5, 6, 0}));
  // To be seen at (5, 6) with scale 1 under a parent of scale 2, the local scale has to be 1 / 2 =
  // 0.5.
  EXPECT_EQ(world->transform()->localScale, (Vector3{0.5f, 0.5f, 1}));
  EXPECT_EQ(layer->childCount(), 2u);
}

TEST_F(TemplatesTest, ButtonsCallTheHandlersTheirTemplateNames) {
  // The one Wiring sits on Dialog, so a handler must be found from buttons one and two levels
  // below it. BtnBad names a handler the class lacks, BtnNobody a class that is not there.
  constexpr const char* kDialog = R"({
    "name": "Dialog", "components": [{"type": "Wiring"}],
    "children": [
      {"name": "BtnOk", "components": [{"type": "Button", "onClick": "Wiring.OnBtnHit"}]},
      {"name": "Row", "children": [
        {"name": "BtnTwo", "components": [
          {"type": "Button", "onClick": ["Wiring.OnBtnHit", "Wiring.OnBtnOther"]}]}]},
      {"name": "BtnBad", "components": [{"type": "Button", "onClick": "Wiring.OnBtnNope"}]},
      {"name": "BtnNobody", "components": [{"type": "Button", "onClick": "Nobody.OnBtnHit"}]}
    ]})";
  auto t = Templates::Parse(kDialog, "Prefabs/Test/Dialog");
  ASSERT_TRUE(t);
  GameObject* first = Templates::Instantiate(*t, nullptr);
  GameObject* second = Templates::Instantiate(*t, nullptr);
  ASSERT_TRUE(first && second);
  Frames(1);
  // ASSERT inside the lambda ends the lambda and not the test, so one button that is not found
  // leaves the other clicks to run.
  auto click = [](GameObject* root, const char* path) {
    GameObject* o = root->Find(path);
    ASSERT_TRUE(o) << path;
    auto* button = o->GetComponent<Button>();
    ASSERT_TRUE(button) << path;
    // Goes in through the pointer event, as a tap would, and not straight to onClick.
    button->OnPointerClick(PointerEventData{});
  };
  click(second, "BtnOk");
  click(second, "Row/BtnTwo");
  click(second, "BtnBad");
  click(second, "BtnNobody");
  auto* mine = second->GetComponent<Wiring>();
  auto* theirs = first->GetComponent<Wiring>();
  // BtnOk and BtnTwo add one hit each, and BtnTwo's second handler adds the other count. The two
  // badly wired buttons add nothing and do no harm when clicked.
  EXPECT_EQ(mine->hits, 2);
  EXPECT_EQ(mine->others, 1);
  EXPECT_EQ(theirs->hits, 0) << "a button calls the behaviour of its own window";
  // Two come from building two instances. The click on the second instance's button does not add a
  // third.
  EXPECT_EQ(WarningsWith({"Prefabs/Test/Dialog", "Dialog/BtnBad", "'Wiring.OnBtnNope'"}).size(), 2u)
      << "one line per instance: " << ::testing::PrintToString(warnings);
  EXPECT_EQ(WarningsWith({"Prefabs/Test/Dialog", "Dialog/BtnNobody", "'Nobody.OnBtnHit'"}).size(),
            2u);
}

TEST_F(TemplatesTest, BadEntriesAreReportedWithFileAndPathAndTheRestLoads) {
  // Good entries stand between bad ones on purpose of the check: speed after the misspelt key,
  // slot A before a missing path, Probes on nodes with a bad position or name. A loader that gave
  // up at the first error would lose them.
  GameObject* root = FromText(R"({
    "name": "Broken",
    "components": [{"type": "Wiring", "count": "seven", "speeed": 3, "speed": 1.5,
                    "target": "Slots/Nope", "flag": 1, "offset": [1, "x"], "tint": "#GG0000",
                    "slots": ["A", "Nope/Deeper"], "turret": "A", "title": 5, "ids": [1, 2.5],
                    "self": 7, "level": "high"}],
    "children": [
      {"name": "A", "components": [{"type": "Nope"}, {"type": "Probe", "label": "a"}]},
      {"name": "B", "prefab": "Prefabs/Test/Missing"},
      {"name": "C", "colour": 3, "components": [{"type": "Wiring", "count": 3000000000,
                                                 "ids": [-2147483648, -2147483649]}]},
      {"name": "D", "position": "left", "components": [{"type": "Probe", "label": "d"}]},
      {"name": 5, "components": [{"type": "Probe", "label": "e"}]},
      {"name": "E", "components": [{"type": "Button", "onClick": ["Wiring.OnBtnHit", 5]}]}
    ]})",
                              "Prefabs/Test/Broken");
  ASSERT_TRUE(root);
  struct Expected {
    std::vector<std::string_view> parts;
  };
  // The texts of a row must occur in the same warning. A missing nested template takes two rows,
  // one for the file that was not found and one for the node that wanted it. The row for level
  // holds the JSON library's own message, thrown by the careless setter and turned into a warning.
  const Expected expected[] = {
      {{"Prefabs/Test/Broken: Broken: Wiring.count:", "expected an integer"}},
      {{"Prefabs/Test/Broken: Broken:", "unknown field 'speeed' of Wiring"}},
      {{"Broken: Wiring.target:", "no object at path 'Slots/Nope'"}},
      {{"Broken: Wiring.flag:", "true or false"}},
      {{"Broken: Wiring.offset:", "numbers"}},
      {{"Broken: Wiring.tint:", "colour"}},
      {{"Broken: Wiring.slots:", "no object at path 'Nope/Deeper'"}},
      {{"Broken: Wiring.turret:", "object 'A' has no such component"}},
      {{"Broken: Wiring.title:", "expected a text"}},
      {{"Broken: Wiring.ids:", "expected an integer"}},
      {{"Broken: Wiring.self:", "expected an object path"}},
      {{"Prefabs/Test/Broken: Broken/A:", "unknown component 'Nope'"}},
      {{"resource not found: Prefabs/Test/Missing"}},
      {{"Prefabs/Test/Broken: Broken/B:", "cannot place template 'Prefabs/Test/Missing'"}},
      {{"Prefabs/Test/Broken: Broken/C:", "unknown node key 'colour'"}},
      {{"Prefabs/Test/Broken: Broken/C: Wiring.count:", "expected an integer from"}},
      {{"Prefabs/Test/Broken: Broken/C: Wiring.ids:", "expected an integer from"}},
      {{"Prefabs/Test/Broken: Broken/D: position:", "expected [x, y]"}},
      {{"Prefabs/Test/Broken: Broken: Wiring.level:", "type must be number"}},
      {{"Prefabs/Test/Broken: Broken/GameObject: name:", "expects a text"}},
      {{"Prefabs/Test/Broken: Broken/E: Button.onClick:", "\"Class.Method\", not 5"}},
  };
  // Each row must match exactly one warning. Together with the total checked after the loop this
  // rules out repeated warnings and ones that no row expects.
  for (const auto& e : expected) {
    std::vector<std::string> found;
    for (const auto& w : warnings) {
      bool all = true;
      for (auto p : e.parts) all = all && w.find(p) != std::string::npos;
      if (all) found.push_back(w);
    }
    EXPECT_EQ(found.size(), 1u) << ::testing::PrintToString(e.parts) << " in "
                                << ::testing::PrintToString(warnings);
  }
  EXPECT_EQ(warnings.size(), std::size(expected)) << ::testing::PrintToString(warnings);

  // Everything that was right is there.
  auto* w = root->GetComponent<Wiring>();
  ASSERT_TRUE(w);
  EXPECT_FLOAT_EQ(w->speed, 1.5f);
  // A rejected value leaves the member at its initial 0.
  EXPECT_EQ(w->count, 0);
  EXPECT_FALSE(w->target);
  // The bad path keeps its place as an empty handle, so the positions in the list still match
  // those in the file.
  ASSERT_EQ(w->slots.size(), 2u);
  EXPECT_EQ(w->slots[0].get(), root->Find("A"));
  EXPECT_FALSE(w->slots[1]);
  // Six children are listed and B is dropped, since its template does not exist. The node whose
  // name is a number stays, under the default name GameObject.
  EXPECT_EQ(root->childCount(), 5u);
  ASSERT_TRUE(root->Find("A") && root->Find("C") && root->Find("D") && root->Find("GameObject"));
  EXPECT_EQ(root->Find("GameObject")->GetComponent<Probe>()->label, "e");
  EXPECT_EQ(root->Find("A")->GetComponent<Probe>()->label, "a");
  // 3000000000 is above the largest int, 2147483647, and is refused rather than wrapped around.
  EXPECT_EQ(root->Find("C")->GetComponent<Wiring>()->count, 0);
  // The lowest int is accepted and the number one below it is left out. Unlike a list of
  // references, this list closes up.
  EXPECT_EQ(root->Find("C")->GetComponent<Wiring>()->ids, std::vector<int>{-2147483648});
  EXPECT_EQ(root->Find("D")->GetComponent<Probe>()->label, "d");
  // The number in the list is skipped and the valid handler beside it is kept.
  EXPECT_EQ(root->Find("E")->GetComponent<Button>()->onClick.size(), 1u);
}

// One broken text and a part of the warning it must cause.
struct MalformedCase {
  const char* text;
  const char* where;
};

TEST_F(TemplatesTest, MalformedJsonNamesTheFileLineAndColumn) {
  // Lines and columns count from 1. Columns count characters and not bytes: in the text with 出击
  // the stray brace is character 16, but byte 20, as the two characters take three bytes each.
  const MalformedCase cases[] = {
      {"{\n  \"name\": \"A\",\n  \"children\": [}\n}", "line 3, column 16"},
      {"{\"name\": \"A\",}", "line 1, column 14: malformed JSON (syntax error"},
      // The parser stops at the end of the token it did not expect.
      {"{\n  \"name\": \"A\"\n  \"active\": true\n}", "line 3, column 10"},
      {"{\"title\": \"出击\",}", "line 1, column 16"},
      {"", "line 1, column 1"},
      // A number no double holds, and nesting deeper than any template: the path of the value.
      {"{\"name\": \"A\", \"children\": [{}, {\"scale\": [1, 1e400]}]}",
       "at /children/1/scale/1: number overflow parsing '1e400'"},
  };
  for (const auto& c : cases) {
    // Warnings add up over a test, so they are cleared to let the count of 1 speak for this text
    // alone.
    warnings.clear();
    EXPECT_EQ(Templates::Parse(c.text, "Prefabs/Test/Bad"), nullptr) << c.text;
    EXPECT_EQ(WarningsWith({"Prefabs/Test/Bad.json", c.where}).size(), 1u)
        << c.text << ": " << ::testing::PrintToString(warnings);
  }
  warnings.clear();
  // Every bracket is closed, so the depth is the one thing to complain about: 20000 levels against
  // a limit of 200.
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "{\"children\": [";
  for (int i = 0; i < 20000; ++i) deep += "]}";
  EXPECT_EQ(Templates::Parse(deep, "Prefabs/Test/Deep"), nullptr);
  EXPECT_EQ(WarningsWith({"Prefabs/Test/Deep.json", "nests deeper than 200 levels"}).size(), 1u)
      << ::testing::PrintToString(warnings);
  warnings.clear();
  // Valid JSON, but a template has to be an object at the top.
  EXPECT_EQ(Templates::Parse("[1, 2]", "Prefabs/Test/List"), nullptr);
  EXPECT_EQ(WarningsWith({"Prefabs/Test/List.json", "one object"}).size(), 1u);

  // From a file on disk.
  warnings.clear();
  // Reads Broken.json from the test data. It is unrelated to the text in the test above that goes
  // by the same name.
  EXPECT_EQ(Templates::Instantiate("Prefabs/Test/Broken", nullptr), nullptr);
  EXPECT_EQ(WarningsWith({"Prefabs/Test/Broken.json", "line 5, column 5"}).size(), 1u)
      << ::testing::PrintToString(warnings);
  // A failed call must not leave a half-built object in the scene.
  EXPECT_TRUE(scene().Roots().empty());
}

TEST_F(TemplatesTest, AMissingTemplateIsReportedWithItsPath) {
  EXPECT_EQ(Templates::Load("Prefabs/Test/Nowhere"), nullptr);
  EXPECT_EQ(Templates::Instantiate("Prefabs/Test/Nowhere", nullptr), nullptr);
  // One warning from each of the two calls: a failed load is reported again the next time.
  EXPECT_EQ(WarningsWith({"Prefabs/Test/Nowhere"}).size(), 2u)
      << ::testing::PrintToString(warnings);
  EXPECT_TRUE(scene().Roots().empty());
}

TEST_F(TemplatesTest, ATemplateThatPlacesItselfIsReportedOnceAndTheRestLoads) {
  struct Case {
    const char* asset;
    const char* kept;  // a plain child that must still be there
  };
  // The child to be kept is directly under the root in the first case and inside a nested object
  // in the second.
  for (const Case c :
       {Case{"Prefabs/Test/Loop", "Kept"}, Case{"Prefabs/Test/Outer", "Inner/Kept"}}) {
    warnings.clear();
    GameObject* o = Templates::Instantiate(c.asset, nullptr);
    // Reaching this line at all shows that the nesting was cut off.
    ASSERT_TRUE(o) << c.asset;
    EXPECT_TRUE(o->Find(c.kept)) << c.asset;
    // The upper limit catches a warning repeated at each level of the loop; the next check makes
    // sure there is at least one that gives the cause.
    EXPECT_LE(warnings.size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_FALSE(WarningsWith({"places itself"}).empty()) << ::testing::PrintToString(warnings);
  }
}

}  // namespace
}  // namespace engine
