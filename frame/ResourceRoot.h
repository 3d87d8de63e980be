#pragma once
// The main scene's holder of the layer roots windows are created under, and of the two local
// roots that start every run empty.
#include "base/LayerType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class Fields;
}

class ResourceRoot : public engine::Behaviour {
 public:
  static inline engine::Handle<ResourceRoot> instance;

  engine::Handle<engine::GameObject> LocalLayer;
  engine::Handle<engine::GameObject> LocalLayer1;
  engine::Handle<engine::GameObject> UILayer;
  engine::Handle<engine::GameObject> NotifyLayer;
  engine::Handle<engine::GameObject> UIEffectRoot;
  engine::Handle<engine::GameObject> NewBieLayer;

  // Registers the holder and empties the local roots.
  void Awake() override;

  // The root for a layer. None, a value outside the layers, or a scene without the holder give
  // the object at "Main/GameUI/UILayer".
  static engine::GameObject* GetRoot(LayerType layerType);

  // Destroys at once every child of LocalLayer, last first, then those of LocalLayer1.
  void ClearLocalLayer();

  static void Reflect(engine::Fields<ResourceRoot>& f);
};
