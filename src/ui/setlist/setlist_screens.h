#pragma once

#include "ui/app_screens.h"

#include <QPointer>
#include <memory>

class SetlistSongOpeners;
class SystemPrintService;
struct SongArtworkServices;

// The Setlists tab as the application builds it, over the run's artwork services; the chart view and
// the stage it opens are not built yet, so its openers log one line.
class SetlistScreens {
public:
    SetlistScreens();
    ~SetlistScreens();
    SetlistScreens(const SetlistScreens &) = delete;
    SetlistScreens &operator=(const SetlistScreens &) = delete;

    QWidget *setlistsTab(const AppScreenContext &app, const TabPageContext &tab, const SongArtworkServices &art);

private:
    std::unique_ptr<SetlistSongOpeners> m_openers;
    // Made for the root whose dialogs it parents.
    std::unique_ptr<SystemPrintService> m_print;
    QPointer<AppRoot> m_printRoot;
};
