#pragma once

#include "common/async/task.h"

#include <QString>

class AppDatabase;
class BandRepository;
class Clock;
class DataDirectory;
class LocalIdentity;
class PdfChartRepository;
class SettingsRepository;
class SongArtRepository;

struct StartupMaintenanceServices {
    AppDatabase &database;
    BandRepository &bands;
    SettingsRepository &settings;
    PdfChartRepository &pdfCharts;
    SongArtRepository &songArt;
    DataDirectory &dataDirectory;
    const Clock &clock;
    const LocalIdentity &identity;
};

// The band's expired trash purged, then the PDF chart and artwork files that no row names
// deleted. A failure is logged and the application carries on.
Task<> runStartupMaintenance(StartupMaintenanceServices services, QString bandId);
