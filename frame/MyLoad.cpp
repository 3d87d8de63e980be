/*
 * Builds asset paths from short names and passes them to the engine's loaders. Object templates go
 * through the longer LoadOb, which copies, places and then shows or hides them. The picture
 * helpers add a folder, and sometimes the start of a file name, before LoadSprite puts the texture
 * root in front. Music takes a separate route through LoadAClip, which adds no root. No result is
 * kept here, so each call asks the engine again.
 */
#include "frame/MyLoad.h"

#include "base/DDD.h"
#include "engine/assets/Templates.h"
#include "engine/core/Transform.h"

namespace {
constexpr std::string_view kPrefabs = "Prefabs/";
constexpr std::string_view kTextures = "Textures/";

// Adds no separator, so a folder passed as the first part must end in "/". The returned temporary
// lives until the load call it is passed to has finished, which makes handing it on as a
// string_view valid.
std::string Joined(std::string_view a, std::string_view b) {
  std::string s(a);
  s += b;
  return s;
}
}  // namespace

// LoadTemplate calls this for a copy that lacks the wanted component, then returns null, so its
// caller gets no pointer to the destroyed object.
void MyLoad::DropTemplateWithout(engine::GameObject* copy, std::string_view templateName,
                                 const std::string& typeName) {
  DDD::DD("kv MyLoad.LoadTemplate: " + Joined(kPrefabs, templateName) + " carries no " + typeName);
  engine::Object::DestroyImmediate(copy);
}

engine::GameObject* MyLoad::LoadOb(std::string_view path, engine::GameObject* parent, bool isShow,
                                   bool isWorldPos) {
  return LoadOb(path, parent, {0, 0, 0}, {1, 1, 1}, isShow, isWorldPos);
}

engine::GameObject* MyLoad::LoadOb(std::string_view path, engine::GameObject* parent,
                                   engine::Vector3 pos, engine::Vector3 scale, bool isShow,
                                   bool isWorldPos) {
  // Held by a handle, not a raw pointer, so the one test below covers both a missing template and
  // a copy that is already gone.
  engine::Handle<engine::GameObject> copy(
      engine::Templates::Instantiate(Joined(kPrefabs, path), parent, isWorldPos));
  // The copy's own creation callbacks may have destroyed it already.
  if (!copy) return nullptr;
  // These local values replace the position and scale left by attaching, whichever way isWorldPos
  // went. Rotation is not written here and stays as Instantiate left it.
  copy->transform()->localPosition = pos;
  copy->transform()->localScale = scale;
  // Comes after the placement, so a copy switched on by this call is already in position.
  copy->SetActive(isShow);
  return copy.get();
}

// Effects have no isShow argument: the copy is always set active. "Hit" loads
// "Prefabs/Effect/Hit".
engine::GameObject* MyLoad::LoadEffect(std::string_view effectName, engine::GameObject* parent,
                                       bool isWorldPos) {
  return LoadOb(Joined("Effect/", effectName), parent, true, isWorldPos);
}

engine::GameObject* MyLoad::LoadEffect(std::string_view effectName, LayerType layerType,
                                       bool isWorldPos) {
  return LoadEffect(effectName, ResourceRoot::GetRoot(layerType), isWorldPos);
}

// The picture helpers below pass paths relative to the texture root, so they must not include it
// themselves. LoadCardStageSprite("3") ends up here as "Stage/Card/3" and loads
// "Textures/Stage/Card/3".
std::shared_ptr<engine::Sprite> MyLoad::LoadSprite(std::string_view imagePath) {
  return engine::Sprite::Load(Joined(kTextures, imagePath));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadFanTiSprite(std::string_view fileName) {
  return LoadSprite(Joined("VersionImg/FanTi/", fileName));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadEnglishSprite(std::string_view fileName) {
  return LoadSprite(Joined("VersionImg/English/", fileName));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadLevelLoadMapSprite(std::string_view name) {
  return LoadSprite(Joined("LevelLoadUI/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadLevelBG(std::string_view name) {
  return LoadSprite(Joined("Map/LevelBG/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadProperty(std::string_view name) {
  return LoadSprite(Joined("Property/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadNewProperty(std::string_view iconName) {
  std::string name(iconName);
  // An underscore anywhere in the name counts as a suffix already chosen: "12" loads "12_W", while
  // "12_B" is used unchanged.
  if (name.find('_') == std::string::npos) name += "_W";
  return LoadSprite(Joined("Property/New/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadBuildSprite(std::string_view name) {
  return LoadSprite(Joined("Build/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadStageSprite(std::string_view name) {
  return LoadSprite(Joined("Stage/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadCardStageSprite(std::string_view name) {
  return LoadSprite(Joined("Stage/Card/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadNumSprite(std::string_view name) {
  return LoadSprite(Joined("Num/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadNewNumSprite(std::string_view name) {
  return LoadSprite(Joined("NewNum/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadDiceNumSprite(std::string_view name) {
  return LoadSprite(Joined("Dice/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadNewDiceNumSprite(std::string_view name) {
  return LoadSprite(Joined("NewDice/", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadButtonSprite(std::string_view name) {
  return LoadSprite(Joined("Button/Button_", name));
}

// The name follows "PlayerIcon" directly, without the underscore that LoadMapRoleIcon puts before
// it in the same folder: "3" gives "PlayerIcon3" here and "MapRoleIcon_3" there.
std::shared_ptr<engine::Sprite> MyLoad::LoadPlayerIcon(std::string_view name) {
  return LoadSprite(Joined("Player/PlayerIcon", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadRoleIcon(std::string_view name) {
  return LoadSprite(Joined("Role/Icon/RoleIcon_", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadRoleSqueIcon(std::string_view name) {
  return LoadSprite(Joined("Role/SqueIcon/RoleIcon_Sque_", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadMapRoleIcon(std::string_view name) {
  return LoadSprite(Joined("Player/MapRoleIcon_", name));
}

std::shared_ptr<engine::Sprite> MyLoad::LoadRoleFull(std::string_view name) {
  return LoadSprite(Joined("Role/Full/RoleFull_", name));
}

std::shared_ptr<engine::AudioClip> MyLoad::LoadAClip(std::string_view soundPath) {
  return engine::AudioClip::Load(soundPath);
}

// The name may contain a subfolder: MusicManager passes "BGM_Main" for the main screen and
// "Level/" plus a name for a level.
std::shared_ptr<engine::AudioClip> MyLoad::LoadBGMAClip(std::string_view soundName) {
  return LoadAClip(Joined("Music/BGM/", soundName));
}
