#pragma once
// The first-time guides. The screens that start a guide call its check on their first frame;
// until the guide window is built the checks show nothing.
class NewbieUI {
 public:
  static void CheckMainNewbie();
  static void CheckBuZhengNewbie();
  static void CheckFightNewbie();
};
