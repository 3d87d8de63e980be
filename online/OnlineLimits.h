#pragma once
// How much the bucket may bring and how long its downloads may hold the game. Whatever the
// bucket serves, a text or list past these limits is treated as unreadable (and logged), a list
// is cut, and a download past its time counts as failed: nothing from outside can freeze, flood
// or crash a frame.
#include <cstddef>

struct OnlineLimits {
  // The version text: a link and a few words around it.
  static constexpr size_t MaxVersionTextBytes = 4096;
  // One link of the advert list.
  static constexpr size_t MaxAdbEntryBytes = 4096;
  // The adverts kept from the list; the rest are ignored.
  static constexpr size_t MaxAdbEntries = 10;
  // All the downloads one tap starts, together.
  static constexpr double ActionDownloadSeconds = 3.0;
  // The version check and the advert list at start, together, before the first frame.
  static constexpr double StartDownloadSeconds = 2.0;
};
