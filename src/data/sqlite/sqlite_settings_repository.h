#pragma once

#include "data/repository/settings_repository.h"

class AppDatabase;
class DbSession;

// The settings table. The static functions are the same operations on the worker, for
// use inside another repository's transaction.
class SqliteSettingsRepository final : public SettingsRepository {
public:
    explicit SqliteSettingsRepository(AppDatabase &database) : m_database(database) {}

    Task<std::optional<QString>> get(QString key) override;
    Task<QHash<QString, QString>> getMany(QStringList keys) override;
    Task<> set(QString key, QString value) override;
    Task<bool> modify(QString key, ValueChange change) override;

    static std::optional<QString> getIn(DbSession &session, const QString &key);
    static QHash<QString, QString> getManyIn(DbSession &session, const QStringList &keys);
    static void setIn(DbSession &session, const QString &key, const QString &value);
    // Runs inside a transaction of its own (a savepoint within the caller's).
    static bool modifyIn(DbSession &session, const QString &key, const ValueChange &change);

private:
    AppDatabase &m_database;
};
