#include "db/repositories/row_values.h"

#include "db/records/json_codec.h"

qint64 secondsOf(const QDateTime &time)
{
    return time.toSecsSinceEpoch();
}

std::optional<qint64> secondsOf(const std::optional<QDateTime> &time)
{
    return time ? std::optional<qint64>(secondsOf(*time)) : std::nullopt;
}

QDateTime timeColumn(const SqlRow &row, int index)
{
    return timeFromSeconds(row.integer(index));
}

std::optional<QDateTime> optionalTimeColumn(const SqlRow &row, int index)
{
    return row.isNull(index) ? std::nullopt : std::optional<QDateTime>(timeColumn(row, index));
}

std::optional<QString> optionalTextColumn(const SqlRow &row, int index)
{
    return row.isNull(index) ? std::nullopt : std::optional<QString>(row.text(index));
}

std::optional<qint64> optionalIntegerColumn(const SqlRow &row, int index)
{
    return row.isNull(index) ? std::nullopt : std::optional<qint64>(row.integer(index));
}

bool booleanColumn(const SqlRow &row, int index)
{
    return row.integer(index) != 0;
}

QStringList TagsColumn::read(const SqlRow &row, int index)
{
    const QByteArrayView text = row.utf8(index);
    const auto known = m_decoded.constFind(QByteArray::fromRawData(text.data(), text.size()));
    if (known != m_decoded.cend())
        return *known;
    QStringList tags = JsonCodec::decodeTagsUtf8(text);
    m_decoded.insert(text.toByteArray(), tags);
    return tags;
}

QString placeholders(qsizetype count)
{
    QString list;
    list.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        list += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return list;
}

SqlArgs textArgs(const QStringList &values)
{
    SqlArgs args;
    args.reserve(values.size());
    for (const QString &value : values)
        args.emplace_back(value);
    return args;
}
