/*
 * Wires the chart page to the rest of the application and opens it, on its own or for a song in a
 * set. openChartPage() fills a ChartViewSeams with callbacks for the dialogs, editor, print
 * preview, stage and reference view, then hands it to the page together with the run's services.
 * ChartSetlistSongOpeners uses the same function for a set's songs and adds the play context; its
 * stage requests go straight to openStagePage(). The callbacks keep copies of the app context,
 * whose root must outlive the page.
 */
#include "screens/tabs/chart_view_openers.h"

#include "common/async/fire_and_forget.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/repositories.h"
#include "screens/editor/song_edit_screen.h"
#include "screens/pdf/pdf_chart_services.h"
#include "screens/print_preview/print_preview_screen.h"
#include "screens/print_preview/system_print_service.h"
#include "screens/settings/settings_dialog_services.h"
#include "screens/stage/stage_opener.h"
#include "settings/chart_font_controller.h"
#include "settings/theme_mode_controller.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/player/reference_view_of.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_message_bar.h"
#include "shell/startup/run_services.h"

namespace {

// The print service lives as long as the preview it serves.
Task<> showChartPrintPreview(AppScreenContext app, PrintDocumentBuilder build, QString jobName, QString title)
{
    // `app` is a by-value parameter, so the coroutine frame owns a copy that stays valid across
    // the suspension below; a reference could outlive the caller's object.
    AppRoot &root = app.root;
    SystemPrintService print(&root);
    Task<> preview =
        showPrintPreview(root.pages(),
                         PrintPreviewScreen::Services{
                             .shortcuts = screenShortcutsOf(app), .messages = root.messages(), .printService = print, .clock = app.clock},
                         std::move(build), std::move(jobName), std::move(title));
    // Returning the inner task instead of awaiting it would end this frame, and `print` with it,
    // while the preview still refers to the service.
    co_await preview;
}

} // namespace

void openChartPage(const AppScreenContext &app, SongPageMedia media, PageContext context, ChartViewArguments arguments)
{
    AppRoot &root = app.root;
    ChartViewSeams seams;
    const KeyTempoDialogHost dialogs = keyTempoDialogHostOf(app);
    seams.showKeyDialog = keyDialogOpener(dialogs);
    seams.showTempoDialog = tempoDialogOpener(dialogs);
    // A coroutine lambda's captures live in the lambda object, not in the coroutine frame. `app`
    // and `media` are therefore read only before the co_await; code added after it should use
    // locals or parameters.
    seams.openEditor = [app, media](Song song) -> Task<> {
        AppRoot &root = app.root;
        // Passing the song along with its band makes the editor open that song; the openers for
        // new songs give the band alone.
        SongEditArguments editing{song.bandId(), song};
        Task<> editor = openSongEditor(PageContext{root.pages(), root.messages()}, songEditServicesOf(app, media), std::move(editing));
        co_await editor;
    };
    seams.showPrintPreview = [app](PrintDocumentBuilder build, QString jobName, QString title) {
        fireAndForget(showChartPrintPreview(app, std::move(build), std::move(jobName), std::move(title)), QStringLiteral("print chart"));
    };
    // The handover carries the chart's current steps and capo to the stage, so a song moved by 2
    // steps with capo 3 is opened there with {2, 3}.
    seams.perform = [app](const Song &song, const std::optional<SetlistPlayContext> &playContext, int steps, int capo) {
        openStagePage(app, PerformanceArguments{song, playContext, StageHandover{steps, capo}});
    };
    seams.referenceInvoker = app.referenceInvoker;
    // The message bar is captured by reference, so this callback is valid only while the root
    // lives; the links are captured as their own copy.
    seams.referenceView = [&messages = root.messages(), links = app.links](QWidget *context) {
        return referenceViewOf(context, messages, links);
    };
    // The theme is built from the choice at this moment, and `themeChoice` passes the signal for
    // later changes alongside it. `memberStores` is null when the run has no cloud services. The
    // seams are moved in, so they must be complete by here.
    ChartViewScreen::Services services{.shortcuts = screenShortcutsOf(app),
                                       .messages = root.messages(),
                                       .dialogs = root.pages(),
                                       .clock = app.clock,
                                       .repositories = app.repositories,
                                       .localEdit = app.localEdit,
                                       .identity = app.identity,
                                       .bandScope = &app.bandScope,
                                       .theme = buildAppTheme(app.theme.value()),
                                       .fileDialogs = media.files,
                                       .settings = settingsDialogServicesOf(app),
                                       .seams = std::move(seams),
                                       .dock = app.dockFootprint,
                                       .memberStores = app.cloud != nullptr ? app.cloud->memberStores : nullptr,
                                       .pdf = pdfChartServicesOf(app),
                                       .coachTour = app.tour,
                                       .chartFont = &app.chartFont.changes(),
                                       .themeChoice = &app.theme.changes()};
    fireAndForget(openChartView(context, std::move(services), std::move(arguments)), QStringLiteral("chart view"));
}

ChartSetlistSongOpeners::ChartSetlistSongOpeners(const AppScreenContext &app, SongArtworkServices art, FileDialogs &files,
                                                 PdfChartTextExtraction pdfText)
    : m_app(app), m_art(art), m_files(files), m_pdfText(std::move(pdfText))
{
}

ChartSetlistSongOpeners::~ChartSetlistSongOpeners() = default;

// Unlike AppSongOpeners, which is handed its metadata services, this takes them from the app
// context and adds the art, files and extraction given to the constructor.
SongPageMedia ChartSetlistSongOpeners::pageMedia() const
{
    return {.spotify = m_app.spotifyMetadata,
            .youtube = m_app.youtubeMetadata,
            .art = m_art,
            .files = &m_files,
            .extractPdfChartText = m_pdfText};
}

// The widget passed in is unused: the page opens over the root's page stack and message bar. The
// play context ties the chart to the set, and the library sequence stays empty.
void ChartSetlistSongOpeners::openChartView(QWidget *, const Song &song, const SetlistPlayContext &playContext)
{
    AppRoot &root = m_app.root;
    openChartPage(m_app, pageMedia(), PageContext{root.pages(), root.messages()}, ChartViewArguments{song, playContext, std::nullopt});
}

void ChartSetlistSongOpeners::openStage(QWidget *, const Song &song, const SetlistPlayContext &playContext)
{
    // The empty braces leave the handover at its default, since no chart page is open here whose
    // steps and capo could be carried over.
    openStagePage(m_app, PerformanceArguments{song, playContext, {}});
}
