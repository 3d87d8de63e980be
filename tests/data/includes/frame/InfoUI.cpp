#include "economy/TankUI.h"
#include "progression/MedalData.h"
