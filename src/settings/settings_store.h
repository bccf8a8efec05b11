#pragma once

#include "common/async/task.h"

#include <QString>
#include <optional>

// Text values by key in the library database's settings table (chart font, last-viewed
// setlists, first-run flags, band state). The settings repository implements it.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual Task<std::optional<QString>> getText(QString key) = 0;
    virtual Task<> setText(QString key, QString value) = 0;
};
