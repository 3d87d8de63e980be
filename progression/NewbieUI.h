#pragma once
// The first-time guides. The screens that start a guide reach these checks through
// frame/GuideCheck.h (they stand below this folder); until the guide window is built the checks
// show nothing.
class NewbieUI {
 public:
  static void CheckMainNewbie();
  static void CheckBuZhengNewbie();
  static void CheckFightNewbie();
};
