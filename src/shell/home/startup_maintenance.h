#pragma once

#include "common/async/task.h"
#include "common/boot_time.h"

#include <QString>

class Clock;
class DataDirectory;
class LocalIdentity;
class Repositories;

struct StartupMaintenanceServices {
    Repositories &repositories;
    DataDirectory &dataDirectory;
    const Clock &clock;
    const LocalIdentity &identity;
    // When this run began (the clock's UTC milliseconds). The maintenance runs again with every
    // band shown, while imports, backups and exports may be in flight: what was written since
    // this run began, or just before, is left alone.
    qint64 runStartedAtMs;
    // Tells whether the wall clock jumped since the last start (the trash purge waits then).
    BootTimeSource bootTime = systemBootTime;
};

// The partial files a killed backup or export left removed (common/partial_file_notes.h), the
// band's expired trash purged, then the PDF chart and artwork files that no row names deleted; a
// folder whose table fails its check keeps every file. A failure is logged and the application
// carries on.
Task<> runStartupMaintenance(StartupMaintenanceServices services, QString bandId);
