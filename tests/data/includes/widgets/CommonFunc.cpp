#include <SDL2/SDL.h>
#include "tables/TankData.h"
