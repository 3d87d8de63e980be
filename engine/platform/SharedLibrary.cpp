#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

bool SharedLibrary::Open(std::initializer_list<const char*> files, std::string& why) {
  if (handle_) return true;
  std::string reasons;
  for (const char* file : files) {
    if ((handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL))) {
      name_ = file;
      return true;
    }
    const char* error = dlerror();
    if (!reasons.empty()) reasons += "; ";
    reasons += error ? error : std::string(file) + ": not found";
  }
  why = reasons.empty() ? "no library named" : reasons;
  return false;
}

void* SharedLibrary::Find(const char* symbol, std::string& why) const {
  if (!handle_) {
    why = std::string("no library loaded to find ") + symbol + " in";
    return nullptr;
  }
  void* address = dlsym(handle_, symbol);
  if (!address) why = name_ + " has no " + symbol;
  return address;
}

}  // namespace engine
