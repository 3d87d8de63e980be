#pragma once
#include "base/ZoneType.h"

// The region this build is made for.
class ZoneTypeOnOff {
 public:
  static constexpr ZoneType zoneType = ZoneType::China;
};
