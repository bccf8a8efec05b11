#pragma once

#include "common/async/task.h"
#include "data/repository/settings_repository.h"

#include <QString>
#include <QStringList>

// A set of texts kept in one settings value as a compact JSON array, in insertion order.

// The texts of the stored array in order of first appearance; a missing, empty or malformed
// value reads as an empty set.
QStringList settingsStringSetFrom(const std::optional<QString> &stored);

Task<QStringList> readSettingsStringSet(SettingsRepository &settings, QString key);

// True when the value was added, false when it was there. The read and the write are one
// step, so overlapping additions never lose one.
Task<bool> addToSettingsStringSet(SettingsRepository &settings, QString key, QString value);
