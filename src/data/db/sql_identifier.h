#pragma once

#include <QString>

// Table and column names that SQL built at run time may contain: ^[a-z_]+$ only.
bool isSqlIdentifier(const QString &name);

// Returns the name, or throws ArgumentError when it is no plain identifier.
const QString &requireSqlIdentifier(const QString &name);
