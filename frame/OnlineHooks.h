#pragma once
// The online services (version check, adverts) stand above the frame and the economy, which
// start them without including them: the services register here from their own files at static
// initialisation, as the hub's windows do in HubWindows. Nothing registered (a build without
// them): the call does nothing and says so in the log.
#include <functional>

class OnlineHooks {
 public:
  enum class Kind { VersionCheck, RequestAdb };

  //   const bool registered = OnlineHooks::Register(OnlineHooks::Kind::VersionCheck, [] { ... });
  static bool Register(Kind kind, std::function<void()> run);
  // Runs what is registered; false when nothing is.
  static bool Run(Kind kind);
};
