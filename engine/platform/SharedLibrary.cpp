/*
 * Loads libraries with dlopen and looks up their symbols, handing failures back as text. FirstUse
 * runs a caller's opening function once and repeats its outcome until Retry.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include "engine/platform/Log.h"

namespace engine {

bool SharedLibrary::Open(std::initializer_list<const char*> files, std::string& why) {
  if (handle_) return true;
  std::string reasons;
  for (const char* file : files) {
    // RTLD_NOW resolves undefined symbols during the load, so an unusable file fails here and the
    // next name is tried.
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

bool FirstUse::Ready(std::string& reason, const std::function<bool(std::string& why)>& open) {
  // Stays locked while open runs, so other threads wait for its result; open must not call back
  // into this object.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!tried_) {
    tried_ = true;
    why_.clear();
    ready_ = open(why_);
    if (!ready_) Log::Warning(feature_ + ": " + why_ + "; " + without_);
  }
  if (!ready_) reason = why_;
  return ready_;
}

void FirstUse::Retry() {
  std::lock_guard<std::mutex> lock(mutex_);
  tried_ = false;
  ready_ = false;
}

}  // namespace engine
