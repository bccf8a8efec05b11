#pragma once

#include "common/async/task.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The library's key-value store. Every value is text; keys are never removed, only overwritten.
class SettingsRepository {
public:
    // What a value becomes given the stored one (nothing when the key has no row); answering
    // nothing leaves the row as it is. It may run on another thread, so it must be self-contained.
    using ValueChange = std::function<std::optional<QString>(const std::optional<QString> &)>;

    virtual ~SettingsRepository() = default;

    virtual Task<std::optional<QString>> get(QString key) = 0;
    // Keys without a row are missing from the map.
    virtual Task<QHash<QString, QString>> getMany(QStringList keys) = 0;
    virtual Task<> set(QString key, QString value) = 0;
    // Reads and writes the key as one step that no other write falls between; true when written.
    virtual Task<bool> modify(QString key, ValueChange change) = 0;

    // An optional sign and decimal digits; anything else, or no row, reads as nothing.
    Task<std::optional<qint64>> getInt(QString key);
    Task<> setInt(QString key, qint64 value);
    // Exactly "true" or "false"; anything else, or no row, reads as nothing.
    Task<std::optional<bool>> getBool(QString key);
    Task<> setBool(QString key, bool value);
};

// The integer a settings value holds: an optional sign, then decimal digits only.
std::optional<qint64> settingsInteger(const std::optional<QString> &value);
