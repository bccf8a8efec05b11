/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the global
 * namespace beside Qt's types.
 */
#pragma once

// Readable QString and QByteArray values in GoogleTest failure messages.

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

// Bytes go out unescaped, so a quote inside the value looks like the closing one.
inline void PrintTo(const QByteArray &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList &value, std::ostream *out)
{
    *out << '[';
    // An empty list prints as [].
    for (qsizetype i = 0; i < value.size(); ++i)
        *out << (i ? ", " : "") << '"' << value[i].toStdString() << '"';
    *out << ']';
}

// QRectF(1, 2, 30, 40) prints as (1, 2) 30 x 40.
inline void PrintTo(const QRectF &value, std::ostream *out)
{
    *out << '(' << value.x() << ", " << value.y() << ") " << value.width() << " x " << value.height();
}
