/*
 * Checks one value against one column, nullness first, then type, then permitted values, and
 * returns the first misfit as a phrase that can follow the field's name in an error.
 */
#include "data/db/column_fit.h"

QString columnMisfit(const ColumnSchema &column, const SqlValue &value)
{
    if (value.isNull())
        return column.notNull ? QStringLiteral("is NULL in a NOT NULL column") : QString();
    if (column.type == ColumnSchema::Type::Text) {
        const auto *text = std::get_if<QString>(&value.variant());
        if (!text)
            return QStringLiteral("is not text");
        // An empty choices list means that any text fits.
        if (!column.choices.isEmpty() && !column.choices.contains(*text))
            return QStringLiteral("\"%1\" is not one of %2").arg(*text, column.choices.join(QStringLiteral(", ")));
        return {};
    }
    const auto *integer = std::get_if<qint64>(&value.variant());
    if (!integer)
        return QStringLiteral("is not an integer");
    if (column.boolean && *integer != 0 && *integer != 1)
        return QStringLiteral("is neither 0 nor 1");
    return {};
}
