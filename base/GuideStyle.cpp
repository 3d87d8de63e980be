/*
 * Maps a guide to its key text; a value outside the four, such as 7, falls past the switch and
 * becomes "7".
 */
#include "base/GuideStyle.h"

std::string GuideStyleName(GuideStyle style) {
  switch (style) {
    case GuideStyle::None:
      return "None";
    case GuideStyle::Main:
      return "Main";
    case GuideStyle::BuZheng:
      return "BuZheng";
    case GuideStyle::Fight:
      return "Fight";
  }
  return std::to_string(static_cast<int>(style));
}
