/*
 * Builds record keys by plain concatenation: "stage" with -4 gives "stage-4".
 */
#include "base/RecordKey.h"

std::string RecordKey::Of(std::string_view prefix, int id) {
  std::string key(prefix);
  key += std::to_string(id);
  return key;
}

std::string RecordKey::NewbieFinish(GuideStyle style) {
  std::string key(NewbieFinishPrefix);
  key += GuideStyleName(style);
  return key;
}
