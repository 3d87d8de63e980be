#pragma once
#include "base/VersionType.h"

// The edition this build is made for.
class VersionTypeOnOff {
 public:
  static constexpr VersionType versionType = VersionType::AndroidTest;
};
