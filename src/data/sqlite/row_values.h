#pragma once

#include "data/db/sql_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Binding the stored forms: times as whole UTC seconds.

qint64 secondsOf(const QDateTime &time);
std::optional<qint64> secondsOf(const std::optional<QDateTime> &time);

// Decodes the tags column over the rows of one query, each distinct text once: a list
// of songs mostly repeats a few tag sets.
class TagsColumn {
public:
    // The column's UTF-8 bytes; throws DecodeError when they are no list of tags.
    QStringList read(QByteArrayView utf8);

private:
    QHash<QByteArray, QStringList> m_decoded;
};

// "?, ?, ?" for a list of host parameters.
QString placeholders(qsizetype count);
SqlArgs textArgs(const QStringList &values);
