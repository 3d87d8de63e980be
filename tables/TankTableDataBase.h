#pragma once
#include "tables/TableDataBase.h"
#include "tables/TankTableManager.h"

// Loader and cache of the tank table.
class TankTableDataBase : public TableDataBase<TankTableManager> {};
