#pragma once
// Swaps a picture that carries words for its Traditional or English version. It sits beside an
// image widget whose template picture is the Simplified one; when it first runs it loads
// "VersionImg/FanTi/" or "VersionImg/English/" + FileName from the pictures. A version that is
// missing leaves the image without a picture rather than showing the wrong language.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"

class LocalizeImage : public engine::Behaviour {
 public:
  std::string FileName;

  void Awake() override;

  static void Reflect(engine::Fields<LocalizeImage>& f);
};
