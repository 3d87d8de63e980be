#include "base/LocalizeType.h"

#include "engine/runtime/Runtime.h"

LanguageType LocalizeType::languageType = LanguageType::Simplified;

namespace {
// A scripted restart is a program start: the bootstrap fixes the language again.
const bool kResetsWithTheRun =
    engine::Runtime::AddResetHook([] { LocalizeType::languageType = LanguageType::Simplified; });
}  // namespace
