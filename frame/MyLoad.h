#pragma once
// Names to asset paths, and the loads of templates, pictures and audio clips. This is the one
// place that puts "Prefabs/" and "Textures/" in front of asset names.
#include <memory>
#include <string>
#include <string_view>

#include "base/LayerType.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "frame/ResourceRoot.h"

class MyLoad {
 public:
  // ---- Templates ----

  // A copy of the template "Prefabs/" + templateName under the layer's root, and the component
  // of type T it carries (the window behaviour). None when the template is missing, or when it
  // carries no T; such a copy is not left in the scene.
  template <class T>
  static T* LoadTemplate(std::string_view templateName, LayerType layerType, bool isShow,
                         bool isWorldPos) {
    engine::GameObject* copy =
        LoadOb(templateName, ResourceRoot::GetRoot(layerType), isShow, isWorldPos);
    if (!copy) return nullptr;
    if (T* component = copy->GetComponent<T>()) return component;
    DropTemplateWithout(copy, templateName, engine::BehaviourRegistry::NameOf(typeid(T)));
    return nullptr;
  }
  // A window by bare name, from "Prefabs/UI/" on the window layer.
  template <class T>
  static T* LoadUI(std::string_view templateName, bool isShow, bool isWorldPos) {
    return LoadTemplate<T>("UI/" + std::string(templateName), LayerType::UILayer, isShow,
                           isWorldPos);
  }

  // A copy of the object template "Prefabs/" + path under parent at the local origin, unit scale.
  static engine::GameObject* LoadOb(std::string_view path, engine::GameObject* parent, bool isShow,
                                    bool isWorldPos);
  // The same at a local position and scale. isWorldPos keeps the copy's world placement while it
  // is attached (else its local placement); the position and scale are set after that. None when
  // the template is missing.
  static engine::GameObject* LoadOb(std::string_view path, engine::GameObject* parent,
                                    engine::Vector3 pos, engine::Vector3 scale, bool isShow,
                                    bool isWorldPos);

  // The effect template "Prefabs/Effect/" + effectName under parent, or under a layer's root.
  static engine::GameObject* LoadEffect(std::string_view effectName, engine::GameObject* parent,
                                        bool isWorldPos);
  static engine::GameObject* LoadEffect(std::string_view effectName, LayerType layerType,
                                        bool isWorldPos);

  // ---- Pictures: "Textures/" + a path; none when there is no such picture. ----

  static std::shared_ptr<engine::Sprite> LoadSprite(std::string_view imagePath);
  // The localised pictures of Traditional Chinese and English.
  static std::shared_ptr<engine::Sprite> LoadFanTiSprite(std::string_view fileName);
  static std::shared_ptr<engine::Sprite> LoadEnglishSprite(std::string_view fileName);

  static std::shared_ptr<engine::Sprite> LoadLevelLoadMapSprite(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadLevelBG(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadProperty(std::string_view name);
  // An icon name without "_" means its "_W" picture.
  static std::shared_ptr<engine::Sprite> LoadNewProperty(std::string_view iconName);
  static std::shared_ptr<engine::Sprite> LoadBuildSprite(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadStageSprite(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadCardStageSprite(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadNumSprite(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadNewNumSprite(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadDiceNumSprite(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadNewDiceNumSprite(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadButtonSprite(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadPlayerIcon(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadRoleIcon(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadRoleSqueIcon(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadMapRoleIcon(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadRoleFull(std::string_view name);

  // ---- Audio ----

  // The clip at an asset path, unchanged; none when there is no such clip.
  static std::shared_ptr<engine::AudioClip> LoadAClip(std::string_view soundPath);
  // Music: "Music/BGM/" + soundName.
  static std::shared_ptr<engine::AudioClip> LoadBGMAClip(std::string_view soundName);

 private:
  static void DropTemplateWithout(engine::GameObject* copy, std::string_view templateName,
                                  const std::string& typeName);
};
