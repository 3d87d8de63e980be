#pragma once
// The hub's buttons open windows that stand above the frame (formation, levels, medals,
// investment). Each of those windows registers how it is opened, so the hub includes none of
// them. A window not registered (a build without it) opens nothing and says so in the log.
#include <functional>

class HubWindows {
 public:
  enum class Kind { BuZheng, FuBen, XunZhang, MoreGold };

  // Called once per kind from the window's own file at static initialisation, for example
  //   const bool registered = HubWindows::Register(HubWindows::Kind::BuZheng, [] { ... });
  static bool Register(Kind kind, std::function<void()> open);
  // Puts another opener in place of the registered one and gives back the one it replaced, so
  // a test that stands in for a window can put the real one back.
  static std::function<void()> Replace(Kind kind, std::function<void()> open);
  // Runs the registered opener; false when none is registered.
  static bool Open(Kind kind);
};
