/*
 * Turns record values into bindable SQL arguments and decodes the tags column through a cache
 * keyed by the column's raw bytes.
 */
#include "data/sqlite/row_values.h"

#include "records/json_codec.h"

qint64 secondsOf(const QDateTime &time)
{
    return time.toSecsSinceEpoch();
}

std::optional<qint64> secondsOf(const std::optional<QDateTime> &time)
{
    return time ? std::optional<qint64>(secondsOf(*time)) : std::nullopt;
}

QStringList TagsColumn::read(QByteArrayView text)
{
    // fromRawData wraps the caller's bytes without copying them, which is enough for a lookup; the
    // insert below takes a deep copy, because a stored key must outlive the row it came from.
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
