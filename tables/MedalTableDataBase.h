#pragma once
#include "tables/MedalTableManager.h"
#include "tables/TableDataBase.h"

// Loader and cache of the medal table.
class MedalTableDataBase : public TableDataBase<MedalTableManager> {};
