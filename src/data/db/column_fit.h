#pragma once

#include "data/db/sql_value.h"
#include "data/db/tables.h"

#include <QString>

// Why a value does not fit a column (its type, its 0-or-1 CHECK, its enumeration names,
// NULL in a NOT NULL column), or an empty text when it fits.
QString columnMisfit(const ColumnSchema &column, const SqlValue &value);
