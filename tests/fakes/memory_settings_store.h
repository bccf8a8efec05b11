/*
 * Reads and writes share one map, so a value set through setText or put straight into the map is
 * what getText then returns.
 */
#pragma once

#include "common/errors.h"
#include "settings/settings_store.h"

#include <QMap>
#include <QSet>
#include <QStringList>

// The settings table in memory; records writes and can fail reads or writes of chosen keys.
class MemorySettingsStore final : public SettingsStore {
public:
    QMap<QString, QString> values;
    QStringList writes;
    QSet<QString> failingWriteKeys;
    QSet<QString> failingReadKeys;

    Task<std::optional<QString>> getText(QString key) override
    {
        if (failingReadKeys.contains(key))
            throw StateError(QStringLiteral("settings table unavailable"));
        // A missing key gives nullopt, while a stored empty text comes back as an empty string.
        if (!values.contains(key))
            co_return std::nullopt;
        co_return values.value(key);
    }
    Task<> setText(QString key, QString value) override
    {
        // Checked before anything changes, so a failed write leaves both the map and the log as
        // they were.
        if (failingWriteKeys.contains(key))
            throw StateError(QStringLiteral("settings write failed: ") + key);
        values.insert(key, value);
        writes << key + QStringLiteral("=") + value;
        co_return;
    }
};
