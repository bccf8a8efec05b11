#pragma once

#include "import/pdf_import.h"
#include "shell/app_screens.h"

#include <QPointer>
#include <memory>

class RunFileDialogs;
class SetlistSongOpeners;
class SystemPrintService;
struct SongArtworkServices;

// The Setlists tab as the application builds it, over the run's artwork services; its songs open in
// the chart page (the stage is not built yet).
class SetlistScreens {
public:
    // The chart pages of the set export through the run's file dialogs.
    explicit SetlistScreens(RunFileDialogs &files);
    ~SetlistScreens();
    SetlistScreens(const SetlistScreens &) = delete;
    SetlistScreens &operator=(const SetlistScreens &) = delete;

    // The chart pages of the set, and the song editor they open, read artwork and PDF texts through
    // the run's own.
    QWidget *setlistsTab(const AppScreenContext &app, const TabPageContext &tab, const SongArtworkServices &art,
                         const PdfChartTextExtraction &pdfText);

private:
    RunFileDialogs &m_files;
    // Made for the root whose dialogs they parent and whose pages they push.
    std::unique_ptr<SetlistSongOpeners> m_openers;
    std::unique_ptr<SystemPrintService> m_print;
    QPointer<AppRoot> m_printRoot;
};
