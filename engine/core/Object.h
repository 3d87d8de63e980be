#pragma once
// Base of everything that lives in the scene. An object's life block is shared with every
// Handle to it, and is cleared when the object is destroyed, so handles read as null after.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

struct LifeBlock {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeBlock>& Life() const { return life_; }
  std::uint64_t InstanceId() const { return id_; }

  // Removes the object at the end of the current frame (a game object with its subtree, or one
  // component).
  static void Destroy(Object* object);
  // Removes the object now.
  static void DestroyImmediate(Object* object);

  bool IsDestroyPending() const { return destroyPending_; }

 protected:
  // Called by DestroyImmediate; the subclass tears itself down and deletes itself.
  virtual void DestroyNow() = 0;
  void MarkDead() { life_->object = nullptr; }

 private:
  friend class Scene;
  friend class GameObject;
  friend class Component;
  std::shared_ptr<LifeBlock> life_;
  std::uint64_t id_;
  bool destroyPending_ = false;
  // Being torn down now: a DestroyImmediate from its own or a parent's OnDestroy does nothing.
  bool destroying_ = false;
};

}  // namespace engine
