#pragma once
// A shared library loaded while the game runs, for the libraries that are no use until a feature
// is first used (sound, the network, decoding a picture): leaving them out of the program's link
// keeps them, and everything they pull in, off the start-up path.
#include <initializer_list>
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

}  // namespace engine
