#pragma once

// Build regions.
enum class ZoneType : int { Foreign = 0, China = 1, Auto = 2 };
