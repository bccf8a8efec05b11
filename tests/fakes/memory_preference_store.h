/*
 * Keeps settings as QVariant values in one map, whichever typed method wrote them. The typed reads
 * and writes all go through the private read and write, which is where the two failure switches
 * are checked. Successful writes are also logged in order, so a test can check both the final
 * values and the steps that led there.
 */
#pragma once

#include "common/errors.h"
#include "settings/preference_store.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

// The device preference store in memory; records writes and can be told to fail.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    QMap<QString, QVariant> values;
    QStringList writes;
    bool failReads = false;
    bool failWrites = false;

    Task<std::optional<QString>> readText(QString key) override
    {
        const auto value = read(key);
        co_return value ? std::optional<QString>(value->toString()) : std::nullopt;
    }
    Task<> writeText(QString key, QString value) override
    {
        write(key, value);
        co_return;
    }
    Task<std::optional<double>> readReal(QString key) override
    {
        // Conversion happens on reading, since the map does not keep keys of different types
        // apart: a text "1.5" stored under the key reads back as 1.5.
        const auto value = read(key);
        co_return value ? std::optional<double>(value->toDouble()) : std::nullopt;
    }
    Task<> writeReal(QString key, double value) override
    {
        write(key, value);
        co_return;
    }
    Task<std::optional<bool>> readBool(QString key) override
    {
        const auto value = read(key);
        co_return value ? std::optional<bool>(value->toBool()) : std::nullopt;
    }
    Task<> writeBool(QString key, bool value) override
    {
        write(key, value);
        co_return;
    }
    Task<> writeAll(std::vector<std::pair<QString, PreferenceValue>> batch) override
    {
        // Checked before the loop so that an empty batch fails too, though it would never reach
        // write.
        if (failWrites)
            throw StateError(QStringLiteral("preference store not writable"));
        for (const auto &[key, value] : batch)
            std::visit([&](const auto &typed) { write(key, QVariant(typed)); }, value);
        co_return;
    }

private:
    std::optional<QVariant> read(const QString &key)
    {
        if (failReads)
            throw StateError(QStringLiteral("preference store unavailable"));
        if (!values.contains(key))
            return std::nullopt;
        return values.value(key);
    }
    // A refused write throws before either member changes, so the values and the log stay in step.
    // Writing true under "muted" logs "muted=true"; writing a key again replaces its value but
    // adds another log line.
    void write(const QString &key, const QVariant &value)
    {
        if (failWrites)
            throw StateError(QStringLiteral("preference store not writable"));
        values.insert(key, value);
        writes << key + QStringLiteral("=") + value.toString();
    }
};
