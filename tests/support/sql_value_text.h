#pragma once

#include "data/db/sql_value.h"

#include <QString>
#include <type_traits>
#include <variant>

// A stored value as one line of a table dump: NULL, 'text', hex bytes or the number.
inline QString sqlValueText(const SqlValue &value)
{
    return std::visit(
        [](const auto &v) -> QString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::nullptr_t>)
                return QStringLiteral("NULL");
            else if constexpr (std::is_same_v<V, QString>)
                return QLatin1Char('\'') + v + QLatin1Char('\'');
            else if constexpr (std::is_same_v<V, QByteArray>)
                return QString::fromLatin1(v.toHex());
            else
                return QString::number(v);
        },
        value.variant());
}
