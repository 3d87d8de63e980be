#pragma once
// A multicast callable that may be empty: the game's CallBackEvent, ClickEvent and friends, and a
// button's onClick. Listeners added while it is being invoked run from the next invocation.
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  int AddListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  size_t size() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (const auto& e : copy) e.fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }
  Event& operator+=(Listener l) {
    AddListener(std::move(l));
    return *this;
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
