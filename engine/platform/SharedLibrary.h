#pragma once
// A shared library loaded while the game runs, for the libraries that are no use until a feature
// is first used (sound, the network, decoding a picture): leaving them out of the program's link
// keeps them, and everything they pull in, off the start-up path.
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>

namespace engine {

class SharedLibrary {
 public:
  // The first of the files that loads (sonames such as "libcurl.so.4"); false with the loader's
  // reason when none does. A loaded library stays loaded for the rest of the run.
  bool Open(std::initializer_list<const char*> files, std::string& why);
  bool IsOpen() const { return handle_ != nullptr; }
  // The address of a symbol; null, with the reason, when the library has none by that name.
  void* Find(const char* symbol, std::string& why) const;
  // Sets a function pointer to the symbol of the same type; false with the reason.
  template <class Function>
  bool Bind(Function*& function, const char* symbol, std::string& why) const {
    function = reinterpret_cast<Function*>(Find(symbol, why));
    return function != nullptr;
  }

 private:
  void* handle_ = nullptr;
  std::string name_;  // the file that loaded, for messages
};

// Opens a feature's libraries for the first caller that needs them, once, under a lock (several
// threads may ask together). After a failure every caller gets the same reason at once, and the
// failure is logged once: "<feature>: <reason>; <without>".
class FirstUse {
 public:
  FirstUse(std::string feature, std::string without)
      : feature_(std::move(feature)), without_(std::move(without)) {}
  // True once `open` has succeeded; false with the reason when it failed.
  bool Ready(std::string& reason, const std::function<bool(std::string& why)>& open);
  // The next Ready opens again (tests that chose another library file).
  void Retry();

 private:
  std::mutex mutex_;
  bool tried_ = false, ready_ = false;
  std::string why_;
  const std::string feature_, without_;
};

}  // namespace engine
