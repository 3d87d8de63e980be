#include "frame/Main.h"
