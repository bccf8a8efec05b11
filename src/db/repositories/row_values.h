#pragma once

#include "common/clock.h"
#include "db/sql_row.h"
#include "db/sql_value.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Reading and binding the stored forms: times as whole UTC seconds, booleans as 0 or 1.

qint64 secondsOf(const QDateTime &time);
std::optional<qint64> secondsOf(const std::optional<QDateTime> &time);

QDateTime timeColumn(const SqlRow &row, int index);
std::optional<QDateTime> optionalTimeColumn(const SqlRow &row, int index);
std::optional<QString> optionalTextColumn(const SqlRow &row, int index);
std::optional<qint64> optionalIntegerColumn(const SqlRow &row, int index);
bool booleanColumn(const SqlRow &row, int index);

// Decodes the tags column over the rows of one query, each distinct text once: a list
// of songs mostly repeats a few tag sets.
class TagsColumn {
public:
    QStringList read(const SqlRow &row, int index);

private:
    QHash<QByteArray, QStringList> m_decoded;
};

// "?, ?, ?" for a list of host parameters.
QString placeholders(qsizetype count);
SqlArgs textArgs(const QStringList &values);
