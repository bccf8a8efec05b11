#pragma once

#include "common/async/task.h"

#include <QString>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// One stored value: a text, a real number or a boolean.
using PreferenceValue = std::variant<QString, double, bool>;

// The device-local key-value preference store (theme, docked video, window placement).
// Absent keys read as none; a failed read or write throws.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual Task<std::optional<QString>> readText(QString key) = 0;
    virtual Task<> writeText(QString key, QString value) = 0;
    virtual Task<std::optional<double>> readReal(QString key) = 0;
    virtual Task<> writeReal(QString key, double value) = 0;
    virtual Task<std::optional<bool>> readBool(QString key) = 0;
    virtual Task<> writeBool(QString key, bool value) = 0;
    // Values that belong together, stored at once: a failure keeps every previous value.
    virtual Task<> writeAll(std::vector<std::pair<QString, PreferenceValue>> values) = 0;
};
