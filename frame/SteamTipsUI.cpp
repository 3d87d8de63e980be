/*
 * Registers the tips window as its class's live instance on start.
 */
#include "frame/SteamTipsUI.h"

#include "engine/assets/BehaviourRegistry.h"

ENGINE_REGISTER(SteamTipsUI);

void SteamTipsUI::Start() {
  RegisterInstance();
}
