#pragma once

// The three display languages; there is no member 0.
enum class LanguageType : int { Simplified = 1, Traditional = 2, English = 3 };
