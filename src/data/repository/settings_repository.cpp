/*
 * Reads and writes integers and booleans on top of a store that holds only text, through its
 * virtual get and set. Text that doesn't parse reads the same as a missing row.
 */
#include "data/repository/settings_repository.h"

std::optional<qint64> settingsInteger(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const QString &text = *value;
    const qsizetype digitsFrom = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    // Stops on empty text and on a lone sign: for "-" digitsFrom and the size are both 1.
    if (digitsFrom >= text.size())
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Only the range can fail here, since the scan left just digits: "9223372036854775808" is one
    // too large and reads as nothing.
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

Task<std::optional<qint64>> SettingsRepository::getInt(QString key)
{
    const std::optional<QString> value = co_await get(std::move(key));
    co_return settingsInteger(value);
}

Task<> SettingsRepository::setInt(QString key, qint64 value)
{
    QString text = QString::number(value);
    co_await set(std::move(key), std::move(text));
}

Task<std::optional<bool>> SettingsRepository::getBool(QString key)
{
    const std::optional<QString> value = co_await get(std::move(key));
    if (value == QStringLiteral("true"))
        co_return true;
    if (value == QStringLiteral("false"))
        co_return false;
    co_return std::nullopt;
}

Task<> SettingsRepository::setBool(QString key, bool value)
{
    QString text = value ? QStringLiteral("true") : QStringLiteral("false");
    co_await set(std::move(key), std::move(text));
}
