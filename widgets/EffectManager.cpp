/*
 * Registers EffectManager, whose members are all defined inline in the header.
 */
#include "widgets/EffectManager.h"

ENGINE_REGISTER(EffectManager);
