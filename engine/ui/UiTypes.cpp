/*
 * Enters eight UI component types in BehaviourRegistry, pairing each C++ type with the string that
 * templates use for it.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/BehaviourRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes() {
  // The string is separate from the class name: renaming a class must leave its string alone, or
  // templates written with it no longer match.
  BehaviourRegistry::Register<Image>("Image");
  BehaviourRegistry::Register<Text>("Text");
  BehaviourRegistry::Register<Button>("Button");
  BehaviourRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  BehaviourRegistry::Register<BoxCollider2D>("BoxCollider2D");
  BehaviourRegistry::Register<Camera>("Camera");
  BehaviourRegistry::Register<Animator>("Animator");
  BehaviourRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
}

}  // namespace engine
