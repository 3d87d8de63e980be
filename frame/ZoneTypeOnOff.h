#pragma once
#include "frame/ZoneType.h"

// The region this build is made for.
class ZoneTypeOnOff {
 public:
  static constexpr ZoneType zoneType = ZoneType::China;
};
