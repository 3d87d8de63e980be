#pragma once
#include "tables/InvestTableManager.h"
#include "tables/TableDataBase.h"

// Loader and cache of the invest table.
class InvestTableDataBase : public TableDataBase<InvestTableManager> {};
