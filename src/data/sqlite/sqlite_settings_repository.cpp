/*
 * Keeps string settings by key, with one value for each. The task methods copy their arguments
 * into a unit and call the static function of the same purpose, so the SQL is written once for
 * both uses. A change that depends on the old value goes through modifyIn, which reads and writes
 * within one transaction.
 */
#include "data/sqlite/sqlite_settings_repository.h"

#include "data/db/app_database.h"
#include "data/db/row_record.h"
#include "data/sqlite/row_values.h"

namespace {
const TableSet kSettings{QStringLiteral("settings")};
}

std::optional<QString> SqliteSettingsRepository::getIn(DbSession &session, const QString &key)
{
    // No row gives an empty optional, which keeps a missing key apart from one stored with an
    // empty string.
    std::optional<SqlValue> value = session.queryValue(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
    if (!value)
        return std::nullopt;
    return std::get<QString>(value->variant());
}

QHash<QString, QString> SqliteSettingsRepository::getManyIn(DbSession &session, const QStringList &keys)
{
    // Keys without a row are simply absent from the result, so it can be smaller than the list
    // asked for.
    QHash<QString, QString> values;
    if (keys.isEmpty())
        return values;
    RowReader reader = Setting::reader();
    session.query(QStringLiteral("SELECT key, value FROM settings WHERE key IN (%1)").arg(placeholders(keys.size())),
                  textArgs(keys), [&](const SqlRow &row) {
                      const Setting::Fields setting(reader, row);
                      values.insert(setting.text<"key">(), setting.text<"value">());
                  });
    return values;
}

void SqliteSettingsRepository::setIn(DbSession &session, const QString &key, const QString &value)
{
    session.write(kSettings,
                  QStringLiteral("INSERT INTO settings (key, value) VALUES (?, ?) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
                  {key, value});
}

bool SqliteSettingsRepository::modifyIn(DbSession &session, const QString &key, const ValueChange &change)
{
    return session.transaction([&] {
        // change receives the stored value, or nothing if the key is missing. Returning nothing
        // leaves the table as it was and makes the result false; returning a value gives true,
        // even if it equals the old one.
        const std::optional<QString> next = change(getIn(session, key));
        if (next)
            setIn(session, key, *next);
        return next.has_value();
    });
}

Task<std::optional<QString>> SqliteSettingsRepository::get(QString key)
{
    return m_database.run([key](DbSession &session) { return getIn(session, key); });
}

Task<QHash<QString, QString>> SqliteSettingsRepository::getMany(QStringList keys)
{
    return m_database.run([keys](DbSession &session) { return getManyIn(session, keys); });
}

Task<> SqliteSettingsRepository::set(QString key, QString value)
{
    return m_database.run([key, value](DbSession &session) { setIn(session, key, value); });
}

Task<bool> SqliteSettingsRepository::modify(QString key, ValueChange change)
{
    // change is called when the unit runs, not here, so whatever it refers to must still exist
    // then.
    return m_database.run([key, change](DbSession &session) { return modifyIn(session, key, change); });
}
