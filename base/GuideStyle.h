#pragma once
// The three first-time guides (and None); there is no member 0. The guide window takes this type
// in as NewbieUI::GuideStyle.
#include <string>

enum class GuideStyle : int { None = 1, Main = 2, BuZheng = 3, Fight = 4 };

// The member's name, which is what a guide's finish mark is stored under. A value that is no
// member is written as its number, so it still gets a key of its own.
std::string GuideStyleName(GuideStyle style);
