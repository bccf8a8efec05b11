/*
 * Holds settings as text by key. Reads pass through failRead and writes through store, the single
 * place that counts, logs and saves, so set and modify record a write in the same way. modify
 * joins the two: it reads the current value, lets the caller's function decide, and stores only if
 * a new value comes back.
 */
#pragma once

#include "common/errors.h"
#include "data/repository/settings_repository.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// Settings in memory; every operation completes at once. Reads or writes of chosen keys fail.
class FakeSettingsRepository final : public SettingsRepository {
public:
    QHash<QString, QString> values;
    int writes = 0;
    // "key=value" for every stored write, in order.
    QStringList writeLog;
    QSet<QString> failingReadKeys;
    QSet<QString> failingWriteKeys;

    Task<std::optional<QString>> get(QString key) override
    {
        failRead(key);
        auto it = values.constFind(key);
        co_return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    Task<QHash<QString, QString>> getMany(QStringList keys) override
    {
        QHash<QString, QString> found;
        for (const QString &key : keys) {
            // One failing key fails the whole call, even when earlier keys were found. Absent keys
            // are simply left out of the result.
            failRead(key);
            if (values.contains(key))
                found.insert(key, values.value(key));
        }
        co_return found;
    }
    Task<> set(QString key, QString value) override
    {
        store(key, value);
        co_return;
    }
    Task<bool> modify(QString key, ValueChange change) override
    {
        failRead(key);
        // The function gets nullopt for an absent key and returns nullopt to leave the setting
        // alone; modify then answers false and logs nothing.
        const std::optional<QString> next = change(values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt);
        if (next)
            store(key, *next);
        co_return next.has_value();
    }

private:
    void failRead(const QString &key) const
    {
        if (failingReadKeys.contains(key))
            throw StateError(QStringLiteral("settings table unavailable"));
    }
    void store(const QString &key, const QString &value)
    {
        // Checked first, so a failed write leaves the count, the log and the old value untouched.
        if (failingWriteKeys.contains(key))
            throw StateError(QStringLiteral("settings write failed: ") + key);
        ++writes;
        writeLog << key + QStringLiteral("=") + value;
        values.insert(key, value);
    }
};
