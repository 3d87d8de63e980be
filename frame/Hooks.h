#pragma once
// The screens of the lower floors start things that stand above them without including them:
// the hub's buttons open the formation, level, medal and investment windows; the board, the
// formation window and the battle window run their first-time guide's check on their first
// frame; the start and the more-gold button call the online services. Each of those registers
// what it does here, from its own file at static initialisation, for example
//   const bool registered = Hooks::Register(Hooks::Kind::OpenBuZheng, [] { ... });
// A hook with nothing registered (a build without that part) does nothing and says so in the log.
#include <functional>

class Hooks {
 public:
  enum class Kind {
    OpenBuZheng,   // the hub's formation button
    OpenFuBen,     // the hub's level button
    OpenXunZhang,  // the hub's medal button
    OpenMoreGold,  // the hub's investment button
    MainGuide,     // the board's first frame
    BuZhengGuide,  // the formation window's first frame
    FightGuide,    // the battle window's first frame
    VersionCheck,  // the start of the game
    RequestAdb,    // the more-gold button
  };

  static bool Register(Kind kind, std::function<void()> run);
  // Puts another function in place of the registered one and gives back the one it replaced, so
  // a test that stands in for a window can put the real one back.
  static std::function<void()> Replace(Kind kind, std::function<void()> run);
  // Runs what is registered; false when nothing is.
  static bool Run(Kind kind);
};
