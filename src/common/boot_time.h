#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// The time since the machine started, suspended time included, and which start that was: it
// runs on while the wall clock is set, so two readings of one start measure real time.
struct BootTime {
    QString bootId;
    qint64 sinceBootMillis = 0;
};

using BootTimeSource = std::function<std::optional<BootTime>()>;

// The system's reading; null where the system does not tell.
std::optional<BootTime> systemBootTime();
