// Asset paths of the loaders, on a resource folder of the test's own: a loader that builds a
// wrong path finds no file there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/MyLoad.h"
#include "tests/engine/platform/TestFolder.h"

namespace tankmerge::test {
namespace {

// Points the asset root at a folder of the test's own and gives it back afterwards. The tests
// write the few files they need with Put and then call the loaders, so a load succeeds only if the
// path it built matches a written file.
class MyLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    // Some tests ask for assets that do not exist on purpose, so the log is kept quiet while they
    // run.
    engine::Log::SetQuiet(true);
    savedRoot = engine::Resources::AssetsRoot();
    engine::Resources::SetAssetsRoot(folder.Path());
    // The caches are emptied after the root has changed. An entry left from the real assets could
    // otherwise answer a load without the test folder being looked at.
    ClearCaches();
    engine::Runtime::Reset();
  }
  void TearDown() override {
    // The scene goes first, then the root is put back, and the caches are emptied last, so that
    // later tests do not receive pictures, clips or templates read from this folder.
    engine::Runtime::Reset();
    engine::Resources::SetAssetsRoot(savedRoot);
    ClearCaches();
    engine::Log::SetQuiet(false);
  }
  static void ClearCaches() {
    engine::Sprite::ClearCache();
    engine::AudioClip::ClearCache();
    engine::Templates::ClearCache();
  }

  // A file at an asset path of the resource folder.
  void Put(const std::string& assetPath, const std::string& extension, const std::string& text) {
    // Asset paths carry no extension and are relative to Resources. "Music/click" with ".wav"
    // becomes Resources/Music/click.wav below the test folder.
    std::filesystem::path file = folder.Path() / "Resources" / (assetPath + extension);
    // An output stream does not create folders, and opening it would fail without a word if the
    // parent were missing.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void PutPicture(const std::string& assetPath) {
    // A tiny empty drawing is enough, as the tests look at which path was loaded and not at the
    // picture.
    Put(assetPath, ".svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)");
  }

  engine::test::TestFolder folder;
  std::filesystem::path savedRoot;
};

TEST_F(MyLoadTest, EveryPictureLoaderLoadsBelowItsFolder) {
  using Loader = std::function<std::shared_ptr<engine::Sprite>(std::string_view)>;
  // The loader's name is only used in the trace. The three LoadNewProperty rows show its rule: a
  // name without an underscore gets "_W" added, so "Gold" loads Gold_W, while "Gold_2" and even
  // "_" are used as they are.
  struct Case {
    const char* loader;
    Loader load;
    const char* name;
    const char* assetPath;
  } cases[] = {
      {"LoadSprite", MyLoad::LoadSprite, "XingQiu/3", "Textures/XingQiu/3"},
      {"LoadFanTiSprite", MyLoad::LoadFanTiSprite, "Logo", "Textures/VersionImg/FanTi/Logo"},
      {"LoadEnglishSprite", MyLoad::LoadEnglishSprite, "Logo", "Textures/VersionImg/English/Logo"},
      {"LoadLevelLoadMapSprite", MyLoad::LoadLevelLoadMapSprite, "M", "Textures/LevelLoadUI/M"},
      {"LoadLevelBG", MyLoad::LoadLevelBG, "B", "Textures/Map/LevelBG/B"},
      {"LoadProperty", MyLoad::LoadProperty, "P", "Textures/Property/P"},
      {"LoadNewProperty", MyLoad::LoadNewProperty, "Gold", "Textures/Property/New/Gold_W"},
      {"LoadNewProperty", MyLoad::LoadNewProperty, "Gold_2", "Textures/Property/New/Gold_2"},
      {"LoadNewProperty", MyLoad::LoadNewProperty, "_", "Textures/Property/New/_"},
      {"LoadBuildSprite", MyLoad::LoadBuildSprite, "H", "Textures/Build/H"},
      {"LoadStageSprite", MyLoad::LoadStageSprite, "S", "Textures/Stage/S"},
      {"LoadCardStageSprite", MyLoad::LoadCardStageSprite, "C", "Textures/Stage/Card/C"},
      {"LoadNumSprite", MyLoad::LoadNumSprite, "7", "Textures/Num/7"},
      {"LoadNewNumSprite", MyLoad::LoadNewNumSprite, "7", "Textures/NewNum/7"},
      {"LoadDiceNumSprite", MyLoad::LoadDiceNumSprite, "6", "Textures/Dice/6"},
      {"LoadNewDiceNumSprite", MyLoad::LoadNewDiceNumSprite, "6", "Textures/NewDice/6"},
      {"LoadButtonSprite", MyLoad::LoadButtonSprite, "Red", "Textures/Button/Button_Red"},
      {"LoadPlayerIcon", MyLoad::LoadPlayerIcon, "2", "Textures/Player/PlayerIcon2"},
      {"LoadRoleIcon", MyLoad::LoadRoleIcon, "4", "Textures/Role/Icon/RoleIcon_4"},
      {"LoadRoleSqueIcon", MyLoad::LoadRoleSqueIcon, "4", "Textures/Role/SqueIcon/RoleIcon_Sque_4"},
      {"LoadMapRoleIcon", MyLoad::LoadMapRoleIcon, "1", "Textures/Player/MapRoleIcon_1"},
      {"LoadRoleFull", MyLoad::LoadRoleFull, "9", "Textures/Role/Full/RoleFull_9"},
  };
  // All files are written before the first load, so a loader that built another row's path would
  // find a picture. Comparing assetPath catches that where a null check would not.
  for (const auto& c : cases) PutPicture(c.assetPath);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.loader) + "(\"" + c.name + "\")");
    auto sprite = c.load(c.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->assetPath, c.assetPath);
  }
}

TEST_F(MyLoadTest, AMissingPictureOrClipGivesNone) {
  EXPECT_EQ(MyLoad::LoadSprite("Nowhere/Nothing"), nullptr);
  // This name has no underscore, so the file looked for is Nothing_W.
  EXPECT_EQ(MyLoad::LoadNewProperty("Nothing"), nullptr);
  EXPECT_EQ(MyLoad::LoadBGMAClip("BGM_Nothing"), nullptr);
}

TEST_F(MyLoadTest, ClipsLoadAtTheirPathAndMusicBelowMusicBGM) {
  // A few leading bytes are enough here, because the test checks path and name and never plays the
  // clip.
  Put("Music/click", ".wav", "RIFF");
  Put("Music/BGM/BGM_Main", ".ogg", "OggS");
  auto click = MyLoad::LoadAClip("Music/click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->assetPath, "Music/click");
  // The two clip loaders take different arguments: LoadAClip wants the whole asset path, while
  // LoadBGMAClip puts "Music/BGM/" in front of the name. The clip's name is the last part of its
  // path.
  auto music = MyLoad::LoadBGMAClip("BGM_Main");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->assetPath, "Music/BGM/BGM_Main");
  EXPECT_EQ(music->name, "BGM_Main");
}

TEST_F(MyLoadTest, LoadObPlacesTheCopyUnderItsParent) {
  // The template brings a position and a scale of its own, so the test can show that the loader's
  // values win over them.
  Put("Prefabs/Thing", ".json", R"({ "name": "Thing", "position": [10, 20, 0], "scale": [2, 2] })");
  auto& scene = engine::Scene::Current();
  engine::GameObject* parent = scene.CreateGameObject("Parent");
  // The parent is moved and scaled so that local and world values differ. A child at local x 5
  // stands at world x 100 + 2 * 5 = 110, and the checks below read the local values.
  parent->transform()->localPosition = {100, 0, 0};
  parent->transform()->localScale = {2, 2, 1};

  // The first of the two flags decides whether the copy is active: false here leaves it inactive,
  // and true in the shorter call below leaves it active.
  engine::GameObject* a = MyLoad::LoadOb("Thing", parent, {5, 6, 0}, {3, 3, 1}, false, true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->parent(), parent);
  EXPECT_EQ(a->transform()->localPosition, (engine::Vector3{5, 6, 0}));
  EXPECT_EQ(a->transform()->localScale, (engine::Vector3{3, 3, 1}));
  EXPECT_FALSE(a->activeSelf());

  engine::GameObject* b = MyLoad::LoadOb("Thing", parent, true, false);
  ASSERT_NE(b, nullptr);
  // Without a position and scale in the call, the copy gets zero and one, not the template's 10,
  // 20 and 2.
  EXPECT_EQ(b->transform()->localPosition, (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(b->transform()->localScale, (engine::Vector3{1, 1, 1}));
  EXPECT_TRUE(b->activeSelf());

  EXPECT_EQ(MyLoad::LoadOb("NoSuchThing", parent, true, true), nullptr);
  // Only the two successful copies are there, so the failed load added no child.
  EXPECT_EQ(parent->childCount(), 2u);
}

TEST_F(MyLoadTest, TemplateLoadersFindTheirFoldersAndTheComponentTheyAskFor) {
  Put("Prefabs/UI/Board", ".json", R"({ "components": [ { "type": "Image" } ] })");
  Put("Prefabs/Effect/Spark", ".json", R"({ "components": [ { "type": "Text" } ] })");
  auto& scene = engine::Scene::Current();
  // The inner call creates Main, which becomes the parent of GameUI. Together with UILayer this
  // makes the path Main/GameUI/UILayer that the loader falls back on.
  engine::GameObject* gameUI = scene.CreateGameObject("GameUI", scene.CreateGameObject("Main"));
  engine::GameObject* uiLayer = scene.CreateGameObject("UILayer", gameUI);

  engine::Image* board = MyLoad::LoadUI<engine::Image>("Board", true, true);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->gameObject()->parent(), uiLayer) << "no holder: the window layer by its path";
  // The template has no name entry, so the object takes its name from the template that was asked
  // for.
  EXPECT_EQ(board->gameObject()->name, "Board");

  // The scene built above has no UIEffectRoot object, and the load must still give an object.
  engine::GameObject* spark = MyLoad::LoadEffect("Spark", LayerType::UIEffectRoot, false);
  ASSERT_NE(spark, nullptr);
  EXPECT_NE(spark->GetComponent<engine::Text>(), nullptr);

  // A template without the asked-for behaviour gives none and leaves nothing behind.
  EXPECT_EQ(MyLoad::LoadUI<engine::Text>("Board", true, true), nullptr);
  // With nothing left behind by the failed load, the two children are the board and the spark.
  EXPECT_EQ(uiLayer->childCount(), 2u);
  EXPECT_EQ(MyLoad::LoadTemplate<engine::Image>("Missing/Window", LayerType::UILayer, true, true),
            nullptr);
  // The count is unchanged after the missing template as well, so both kinds of failure leave the
  // layer as it was.
  EXPECT_EQ(uiLayer->childCount(), 2u);
}

}  // namespace
}  // namespace tankmerge::test
