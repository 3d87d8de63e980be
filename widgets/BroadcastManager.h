#pragma once
// A typed publish-and-subscribe bus. Callbacks are registered under a message type and called, in
// the order they were added, when that type is broadcast with zero to three arguments. All
// callbacks of one type share one signature; adding, removing or broadcasting with another one
// throws with a fixed text.
//
// A callback is a free function, or a member function together with its object. Two callbacks
// are the same when they name the same function (and the same object), which is how removal
// finds them. Arguments are passed by value. An object removes its callbacks before it goes.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "widgets/MessageType.h"

class BroadcastManager {
 public:
  class ListenerException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  class BroadcastException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  template <class... Args>
  class Callback {
    static_assert(sizeof...(Args) <= 3, "a message carries at most three arguments");
    static_assert((!std::is_reference_v<Args> && ...), "the bus passes arguments by value");

   public:
    // The empty callback.
    Callback() = default;
    Callback(void (*function)(Args...)) {
      if (!function) return;
      call = function;
      function_ = function;
    }
    template <class T>
    Callback(T* target, void (T::*method)(Args...)) {
      if (!target || !method) return;
      call = [target, method](Args... args) { (target->*method)(std::move(args)...); };
      target_ = target;
      method_ = std::make_shared<Method<T>>(method);
    }

    explicit operator bool() const { return static_cast<bool>(call); }
    void operator()(Args... args) const { call(std::move(args)...); }

    friend bool operator==(const Callback& a, const Callback& b) {
      if (a.function_ != b.function_ || a.target_ != b.target_) return false;
      if (!a.method_ || !b.method_) return a.method_ == b.method_;
      return a.method_->Same(*b.method_);
    }

   private:
    struct MethodBase {
      virtual ~MethodBase() = default;
      virtual bool Same(const MethodBase& other) const = 0;
    };
    template <class T>
    struct Method : MethodBase {
      explicit Method(void (T::*m)(Args...)) : method(m) {}
      bool Same(const MethodBase& other) const override {
        auto* o = dynamic_cast<const Method*>(&other);
        return o && o->method == method;
      }
      void (T::*method)(Args...);
    };

    std::function<void(Args...)> call;
    void (*function_)(Args...) = nullptr;
    const void* target_ = nullptr;
    std::shared_ptr<const MethodBase> method_;
  };

  // Removes every entry.
  static void Init();

  template <class... Args>
  static void AddListener(MessageType messageType, Callback<Args...> callback);
  template <class... Args>
  static void AddListener(MessageType messageType, void (*function)(Args...)) {
    AddListener(messageType, Callback<Args...>(function));
  }
  template <class T, class... Args>
  static void AddListener(MessageType messageType, T* target, void (T::*method)(Args...)) {
    AddListener(messageType, Callback<Args...>(target, method));
  }

  template <class... Args>
  static void RemoveListener(MessageType messageType, Callback<Args...> callback);
  template <class... Args>
  static void RemoveListener(MessageType messageType, void (*function)(Args...)) {
    RemoveListener(messageType, Callback<Args...>(function));
  }
  template <class T, class... Args>
  static void RemoveListener(MessageType messageType, T* target, void (T::*method)(Args...)) {
    RemoveListener(messageType, Callback<Args...>(target, method));
  }

  // The arguments' types are the broadcast's signature; name them where deduction would pick
  // another type: Broadcast<std::string>(type, "text") for listeners of one std::string.
  template <class... Args>
  static void Broadcast(MessageType messageType, Args... args);

  // The name the error texts give a signature: "Callback()", "Callback(int)", ...
  template <class... Args>
  static std::string SignatureName() {
    return SignatureName({&typeid(Args)...});
  }

 private:
  struct Entry {
    std::type_index signature = typeid(void);  // meaningful while count > 0
    std::string signatureName;
    std::any callbacks;  // std::vector<Callback<Args...>>, or nothing
    size_t count = 0;
  };

  static std::map<MessageType, Entry>& Dict();
  static std::string SignatureName(std::initializer_list<const std::type_info*> args);

  [[noreturn]] static void ThrowAddMismatch(MessageType type, const Entry& entry,
                                            const std::string& adding);
  [[noreturn]] static void ThrowAddEmpty(MessageType type);
  [[noreturn]] static void ThrowRemoveFromNone(MessageType type);
  [[noreturn]] static void ThrowRemoveMismatch(MessageType type, const Entry& entry,
                                               const std::string& removing);
  [[noreturn]] static void ThrowBroadcastMismatch(MessageType type);
};

template <class... Args>
void BroadcastManager::AddListener(MessageType messageType, Callback<Args...> callback) {
  using List = std::vector<Callback<Args...>>;
  auto& dict = Dict();
  auto found = dict.find(messageType);
  if (found != dict.end() && found->second.count > 0) {
    Entry& entry = found->second;
    if (entry.signature != std::type_index(typeid(void(Args...)))) {
      ThrowAddMismatch(messageType, entry, SignatureName<Args...>());
    }
    if (!callback) ThrowAddEmpty(messageType);
    std::any_cast<List&>(entry.callbacks).push_back(std::move(callback));
    ++entry.count;
    return;
  }
  Entry& entry = dict[messageType];
  if (!callback) return;  // an entry without callbacks
  entry.signature = typeid(void(Args...));
  entry.signatureName = SignatureName<Args...>();
  entry.callbacks = List{std::move(callback)};
  entry.count = 1;
}

template <class... Args>
void BroadcastManager::RemoveListener(MessageType messageType, Callback<Args...> callback) {
  using List = std::vector<Callback<Args...>>;
  auto& dict = Dict();
  auto found = dict.find(messageType);
  if (found == dict.end()) return;
  Entry& entry = found->second;
  if (entry.count == 0) ThrowRemoveFromNone(messageType);
  if (entry.signature != std::type_index(typeid(void(Args...)))) {
    ThrowRemoveMismatch(messageType, entry, SignatureName<Args...>());
  }
  List& list = std::any_cast<List&>(entry.callbacks);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it == callback) {
      list.erase(std::next(it).base());
      break;
    }
  }
  entry.count = list.size();
  if (entry.count == 0) dict.erase(found);
}

template <class... Args>
void BroadcastManager::Broadcast(MessageType messageType, Args... args) {
  using List = std::vector<Callback<Args...>>;
  auto& dict = Dict();
  auto found = dict.find(messageType);
  if (found == dict.end()) return;
  const Entry& entry = found->second;
  if (entry.count == 0 || entry.signature != std::type_index(typeid(void(Args...)))) {
    ThrowBroadcastMismatch(messageType);
  }
  // A copy: a callback may add or remove listeners while the message goes round.
  List callbacks = std::any_cast<const List&>(entry.callbacks);
  for (const auto& callback : callbacks) callback(args...);
}
