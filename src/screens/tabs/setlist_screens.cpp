#include "screens/tabs/setlist_screens.h"

#include "data/repository/repositories.h"
#include "records/song.h"
#include "screens/library/library_pickers.h"
#include "screens/print_preview/system_print_service.h"
#include "screens/setlist/setlist_list_screen.h"
#include "screens/setlist/setlist_song_openers.h"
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

QWidget *SetlistScreens::setlistsTab(const AppScreenContext &app, const TabPageContext &tab, const SongArtworkServices &art)
{
    AppRoot &root = app.root;
    if (m_printRoot != &root) {
        m_print = std::make_unique<SystemPrintService>(&root);
        m_openers = std::make_unique<ChartSetlistSongOpeners>(app, art, m_files.of(root));
        m_printRoot = &root;
    }
    ShellKeyboard &keyboard = app.keyboard;
    SetlistScreenServices services{app.repositories,
                                   app.identity,
                                   app.setlistReads,
                                   &app.bandScope,
                                   app.keys,
                                   ScreenShortcuts::Services{keyboard.registry(), root.pages(), keyboard.help(), &keyboard.menu()},
                                   root.pages(),
                                   root.messages(),
                                   keyboard.pendingUndo(),
                                   app.clock,
                                   app.artSize,
                                   app.updates,
                                   art,
                                   nullptr,
                                   SettingsDialogServices{app.repositories.settings(), app.theme, app.chartFont, root.pages(), root.messages(),
                                                          app.clock},
                                   *m_print,
                                   *m_openers,
                                   [app, art](QString bandId, QSet<QString> songIdsInSet) {
                                       AppRoot &root = app.root;
                                       LibraryPickerServices pickers{PickerHost{root.pages(), root.pages(), app.keys, app.clock},
                                                                     app.repositories, art, nullptr};
                                       return showSongIdPickerDialog(pickers, std::move(bandId), std::move(songIdsInSet));
                                   }};
    return new SetlistListScreen(std::move(services), tab.bandId, SetlistListScreen::Tab{tab.tabIndex, tab.selectTab, tabBandChip(app, tab)});
}
