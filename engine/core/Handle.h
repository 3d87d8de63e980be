#pragma once
// A weak reference to a scene object or component: it reads as null once the target is
// destroyed. Every reference kept across frames is one of these.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class NullHandleError : public std::logic_error {
 public:
  NullHandleError() : std::logic_error("use of a null or destroyed object handle") {}
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : life_(target ? target->Life() : nullptr) {}
  template <class U>
  requires std::is_base_of_v<T, U> Handle(const Handle<U>& other) : life_(other.Life()) {}

  T* get() const {
    if (!life_ || !life_->object) return nullptr;
    return static_cast<T*>(life_->object);
  }
  T* operator->() const {
    T* p = get();
    if (!p) throw NullHandleError();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { life_.reset(); }

  // A handle to the same target seen as another type, null when it is not one.
  template <class U>
  Handle<U> As() const {
    return Handle<U>(dynamic_cast<U*>(static_cast<Object*>(get())));
  }

  const std::shared_ptr<LifeBlock>& Life() const { return life_; }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  std::shared_ptr<LifeBlock> life_;
};

}  // namespace engine
