#include "progression/NewbieUI.h"

void NewbieUI::CheckMainNewbie() {}
void NewbieUI::CheckBuZhengNewbie() {}
void NewbieUI::CheckFightNewbie() {}
