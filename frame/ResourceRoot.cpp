/*
 * Gives out the scene objects that windows and effects are attached to. Awake publishes the
 * scene's holder through the static instance and empties the two local roots; GetRoot then reads
 * that instance, so a call made before Awake gets the object looked up by path instead.
 */
#include "frame/ResourceRoot.h"

#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Scene.h"

ENGINE_REGISTER(ResourceRoot);

namespace {
void DestroyChildrenNow(engine::GameObject* root) {
  // A local root left unassigned in the scene is skipped.
  if (!root) return;
  // By index, so a child whose teardown removes others cannot make this loop run on.
  for (size_t i = root->childCount(); i > 0; --i) {
    engine::Object::DestroyImmediate(root->GetChild(i - 1));
  }
}
}  // namespace

void ResourceRoot::Awake() {
  instance = SelfAs<ResourceRoot>();
  ClearLocalLayer();
}

engine::GameObject* ResourceRoot::GetRoot(LayerType layerType) {
  // The path lookup stands in for a missing holder or an unmatched layer, not for an unassigned
  // field: that comes back as null.
  if (ResourceRoot* holder = instance.get()) {
    switch (layerType) {
      case LayerType::UILayer:
        return holder->UILayer.get();
      case LayerType::NotifyLayer:
        return holder->NotifyLayer.get();
      case LayerType::UIEffectRoot:
        return holder->UIEffectRoot.get();
      case LayerType::NewbieLayer:
        return holder->NewBieLayer.get();
      case LayerType::None:
        break;
    }
  }
  return engine::Scene::Current().Find("Main/GameUI/UILayer");
}

void ResourceRoot::ClearLocalLayer() {
  DestroyChildrenNow(LocalLayer.get());
  DestroyChildrenNow(LocalLayer1.get());
}

void ResourceRoot::Reflect(engine::Fields<ResourceRoot>& f) {
  f.Ref("LocalLayer", &ResourceRoot::LocalLayer)
      .Ref("LocalLayer1", &ResourceRoot::LocalLayer1)
      .Ref("UILayer", &ResourceRoot::UILayer)
      .Ref("NotifyLayer", &ResourceRoot::NotifyLayer)
      .Ref("UIEffectRoot", &ResourceRoot::UIEffectRoot)
      .Ref("NewBieLayer", &ResourceRoot::NewBieLayer);
}
