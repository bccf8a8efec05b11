#include "screens/tabs/chart_view_openers.h"

#include "common/async/fire_and_forget.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/repositories.h"
#include "screens/editor/song_edit_screen.h"
#include "screens/key_tempo/key_tempo_dialogs.h"
#include "screens/pdf/pdf_chart_services.h"
#include "screens/print_preview/print_preview_screen.h"
#include "screens/print_preview/system_print_service.h"
#include "screens/stage/stage_opener.h"
#include "settings/chart_font_controller.h"
#include "settings/theme_mode_controller.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/player/reference_view_of.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "shell/startup/run_services.h"

namespace {

ScreenShortcuts::Services shortcutServices(const AppScreenContext &app)
{
    ShellKeyboard &keyboard = app.keyboard;
    AppRoot &root = app.root;
    return ScreenShortcuts::Services{keyboard.registry(), root.pages(), keyboard.help(), &keyboard.menu()};
}

// The print service lives as long as the preview it serves.
Task<> showChartPrintPreview(AppScreenContext app, PrintDocumentBuilder build, QString jobName, QString title)
{
    AppRoot &root = app.root;
    SystemPrintService print(&root);
    Task<> preview = showPrintPreview(root.pages(), PrintPreviewScreen::Services{shortcutServices(app), root.messages(), print, app.clock},
                                      std::move(build), std::move(jobName), std::move(title));
    co_await preview;
}

} // namespace

void openChartPage(const AppScreenContext &app, ChartPageMedia media, PageContext context, ChartViewArguments arguments)
{
    AppRoot &root = app.root;
    const AppTheme theme = buildAppTheme(app.theme.value());
    FileDialogs *fileDialogs = media.files;
    ChartViewSeams seams;
    const KeyTempoDialogHost dialogs{root.pages(), root.pages(), app.keys, app.clock, app.repositories.settings()};
    seams.showKeyDialog = keyDialogOpener(dialogs);
    seams.showTempoDialog = tempoDialogOpener(dialogs);
    seams.openEditor = [app, theme, media, dialogs](Song song) -> Task<> {
        AppRoot &root = app.root;
        SongEditScreen::Services services{shortcutServices(app),
                                          root.pages(),
                                          root.messages(),
                                          app.keys,
                                          app.clock,
                                          app.repositories,
                                          app.localEdit,
                                          app.identity,
                                          pdfChartDataDirectoryProvider(app.dataDirectory),
                                          app.links,
                                          app.tour,
                                          theme,
                                          ChordProReferenceLinks::standard(),
                                          SongEditSeams{keyDialogOpener(dialogs), tempoDialogOpener(dialogs)},
                                          media.spotify,
                                          media.youtube,
                                          media.art,
                                          media.files};
        SongEditArguments editing{song.bandId(), song};
        Task<> editor = openSongEditor(PageContext{root.pages(), root.messages()}, std::move(services), std::move(editing));
        co_await editor;
    };
    seams.showPrintPreview = [app](PrintDocumentBuilder build, QString jobName, QString title) {
        fireAndForget(showChartPrintPreview(app, std::move(build), std::move(jobName), std::move(title)), QStringLiteral("print chart"));
    };
    seams.perform = [app](const Song &song, const std::optional<SetlistPlayContext> &playContext, int steps, int capo) {
        openStagePage(app, PerformanceArguments{song, playContext, StageHandover{steps, capo}});
    };
    seams.referenceInvoker = app.referenceInvoker;
    seams.referenceView = [&messages = root.messages(), links = app.links](QWidget *context) {
        return referenceViewOf(context, messages, links);
    };
    ChartViewScreen::Services services{shortcutServices(app),
                                       root.messages(),
                                       root.pages(),
                                       app.clock,
                                       app.repositories,
                                       app.localEdit,
                                       app.identity,
                                       &app.bandScope,
                                       theme,
                                       fileDialogs,
                                       SettingsDialogServices{app.repositories.settings(), app.theme, app.chartFont, root.pages(),
                                                              root.messages(), app.clock},
                                       std::move(seams)};
    if (app.cloud != nullptr)
        services.memberStores = app.cloud->memberStores;
    services.coachTour = app.tour;
    services.pdf = pdfChartServicesOf(app);
    services.dock = app.dockFootprint;
    services.chartFont = &app.chartFont.changes();
    services.themeChoice = &app.theme.changes();
    fireAndForget(openChartView(context, std::move(services), std::move(arguments)), QStringLiteral("chart view"));
}

ChartSetlistSongOpeners::ChartSetlistSongOpeners(const AppScreenContext &app, SongArtworkServices art, FileDialogs &files)
    : m_app(app), m_art(art), m_files(files)
{
}

ChartSetlistSongOpeners::~ChartSetlistSongOpeners() = default;

void ChartSetlistSongOpeners::openChartView(QWidget *, const Song &song, const SetlistPlayContext &playContext)
{
    AppRoot &root = m_app.root;
    openChartPage(m_app, ChartPageMedia{m_app.spotifyMetadata, m_app.youtubeMetadata, m_art, &m_files}, PageContext{root.pages(), root.messages()}, ChartViewArguments{song, playContext, std::nullopt});
}

void ChartSetlistSongOpeners::openStage(QWidget *, const Song &song, const SetlistPlayContext &playContext)
{
    openStagePage(m_app, PerformanceArguments{song, playContext, {}});
}
