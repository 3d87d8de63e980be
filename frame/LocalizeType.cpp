/*
 * Defines the shared display language, Simplified until Main::Awake overwrites it.
 */
#include "frame/LocalizeType.h"

LanguageType LocalizeType::languageType = LanguageType::Simplified;
