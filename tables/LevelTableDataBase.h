#pragma once
#include "tables/LevelTableManager.h"
#include "tables/TableDataBase.h"

// Loader and cache of the level table.
class LevelTableDataBase : public TableDataBase<LevelTableManager> {};
