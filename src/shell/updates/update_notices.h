#pragma once

#include <QString>
#include <QUrl>

class Clock;
class ExternalLinks;
class ModalLayerHost;
class SettingsRepository;
struct UpdateChecks;

// What the update dialog and the update indicator need, created once with the shell.
struct UpdateNotices {
    UpdateChecks &checks;
    QString runningVersion;
    QUrl downloadPage;
    ExternalLinks &links;
    ModalLayerHost &modals;
    SettingsRepository &settings;
    Clock &clock;
};
