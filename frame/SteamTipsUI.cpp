/*
 * Makes the tips window findable through its singleton from its first frame.
 */
#include "frame/SteamTipsUI.h"

#include "engine/core/BehaviourRegistry.h"

ENGINE_REGISTER(SteamTipsUI);

void SteamTipsUI::Start() {
  RegisterInstance();
}
