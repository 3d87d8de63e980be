/*
 * Puts "kv " before a table diagnostic and logs it as a warning.
 */
#include "tables/TableLog.h"

#include <string>

#include "engine/platform/Log.h"

void TableLog::Warning(std::string_view line) {
  engine::Log::Warning("kv " + std::string(line));
}
