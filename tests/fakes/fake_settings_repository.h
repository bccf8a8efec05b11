#pragma once

#include "repository/settings_repository.h"

#include <QHash>

// Settings in memory; every operation completes at once.
class FakeSettingsRepository final : public SettingsRepository {
public:
    QHash<QString, QString> values;
    int writes = 0;

    Task<std::optional<QString>> get(QString key) override
    {
        auto it = values.constFind(key);
        co_return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    Task<QHash<QString, QString>> getMany(QStringList keys) override
    {
        QHash<QString, QString> found;
        for (const QString &key : keys) {
            if (values.contains(key))
                found.insert(key, values.value(key));
        }
        co_return found;
    }
    Task<> set(QString key, QString value) override
    {
        ++writes;
        values.insert(key, value);
        co_return;
    }
    Task<bool> modify(QString key, ValueChange change) override
    {
        const std::optional<QString> next = change(values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt);
        if (next) {
            ++writes;
            values.insert(key, *next);
        }
        co_return next.has_value();
    }
};
