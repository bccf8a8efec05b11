/*
 * Builds the Setlists tab page and the set of services it works through. The print service and the
 * song openers are kept between calls and made again only when the tab is built for another root,
 * while the other services are gathered anew from the session context on each call. The page
 * receives the kept pair together with the run's artwork and a callback that opens the song
 * picker.
 */
#include "screens/tabs/setlist_screens.h"

#include "data/repository/repositories.h"
#include "records/song.h"
#include "screens/library/library_pickers.h"
#include "screens/print_preview/system_print_service.h"
#include "screens/setlist/setlist_list_screen.h"
#include "screens/setlist/setlist_song_openers.h"
#include "screens/settings/settings_dialog_services.h"
#include "screens/tabs/chart_view_openers.h"
#include "screens/tabs/library_screens.h"
#include "settings/library_art_size.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/run_file_dialogs.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"

SetlistScreens::SetlistScreens(RunFileDialogs &files) : m_files(files) {}

SetlistScreens::~SetlistScreens() = default;

QWidget *SetlistScreens::setlistsTab(const AppScreenContext &app, const TabPageContext &tab, const SongArtworkServices &art,
                                     const PdfChartTextExtraction &pdfText)
{
    AppRoot &root = app.root;
    // The tracked pointer turns null when its root is destroyed, so a new root that lands on the
    // same address still counts as different and gets its own pair.
    if (m_printRoot != &root) {
        m_print = std::make_unique<SystemPrintService>(&root);
        m_openers = std::make_unique<ChartSetlistSongOpeners>(app, art, m_files.of(root), pdfText);
        // Set together with both objects: this one pointer tells whether either of them still fits
        // the root.
        m_printRoot = &root;
    }
    SetlistScreenServices services{
        .repositories = app.repositories,
        .identity = app.identity,
        .reads = app.setlistReads,
        .bandScope = &app.bandScope,
        .keys = app.keys,
        .shortcuts = screenShortcutsOf(app),
        .pages = root.pages(),
        .messages = root.messages(),
        .pendingUndo = app.keyboard.pendingUndo(),
        .clock = app.clock,
        .artSize = app.artSize,
        .updates = app.updates,
        .art = art,
        .metadata = nullptr,
        .settings = settingsDialogServicesOf(app),
        .printService = *m_print,
        .openers = *m_openers,
        .pickSongs = [app, art](QString bandId, QSet<QString> songIdsInSet) {
            // Runs when the page asks for songs, after setlistsTab has returned, so the closure
            // holds its own copies of the context and the artwork services.
            AppRoot &root = app.root;
            LibraryPickerServices pickers{
                .host = PickerHost{.dialogs = root.pages(), .routes = root.pages(), .keys = app.keys, .clock = app.clock},
                .repositories = app.repositories,
                .art = art,
                .metadata = nullptr};
            return showSongIdPickerDialog(pickers, std::move(bandId), std::move(songIdsInSet));
        }};
    return new SetlistListScreen(std::move(services), tab.bandId, SetlistListScreen::Tab{tab.tabIndex, tab.selectTab, tabBandChip(app, tab)});
}
