/*
 * Ties each object to a life block that outlasts it, and sends destruction to the scene's queue or
 * straight to teardown.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Scene.h"

namespace engine {

namespace {
std::uint64_t NextId() {
  static std::uint64_t next = 1;
  return next++;
}
}  // namespace

Object::Object() : life_(std::make_shared<LifeBlock>()), id_(NextId()) {
  life_->object = this;
}

Object::~Object() {
  life_->object = nullptr;
}

void Object::Destroy(Object* object) {
  // A repeated call stops here, so it queues the object only once.
  if (!object || object->destroyPending_) return;
  object->destroyPending_ = true;
  Scene::Current().QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
  if (!object || object->destroying_) return;
  object->DestroyNow();
}

}  // namespace engine
