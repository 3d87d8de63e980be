#include "progression/NewbieUI.h"

#include "frame/GuideCheck.h"

namespace {
const bool registered = GuideCheck::Register(GuideStyle::Main, &NewbieUI::CheckMainNewbie) &&
                        GuideCheck::Register(GuideStyle::BuZheng, &NewbieUI::CheckBuZhengNewbie) &&
                        GuideCheck::Register(GuideStyle::Fight, &NewbieUI::CheckFightNewbie);
}  // namespace

void NewbieUI::CheckMainNewbie() {}
void NewbieUI::CheckBuZhengNewbie() {}
void NewbieUI::CheckFightNewbie() {}
