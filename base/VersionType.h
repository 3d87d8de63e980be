/*
 * Numbers the build editions, one of which VersionTypeOnOff fixes at compile time.
 */
#pragma once

// Build editions.
enum class VersionType : int {
  LocalTest = 0,
  AndroidTest = 1,
  IOSTest = 2,
  Android = 3,
  IOS = 4,
  Steam = 5,
  AndroidTap = 6,
};
