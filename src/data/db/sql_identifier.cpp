/*
 * Checks names that go into SQL text, where parameters cannot stand for them; an empty name, a
 * capital or a digit, as in song2, is refused.
 */
#include "data/db/sql_identifier.h"

#include "common/errors.h"

bool isSqlIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

const QString &requireSqlIdentifier(const QString &name)
{
    if (!isSqlIdentifier(name))
        throw ArgumentError(QStringLiteral("Not an SQL identifier: %1").arg(name));
    return name;
}
