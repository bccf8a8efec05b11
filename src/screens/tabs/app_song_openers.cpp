/*
 * Turns requests to open songs into pages and dialogs over one application root. New songs and
 * single-file imports differ only in the SongEditArguments they fill in, and both end in
 * openEditor(); charts go to openChartPage(), folders to the batch import dialog. pageMedia()
 * supplies the chart page and the editor with the same services.
 */
#include "screens/tabs/app_song_openers.h"

#include "common/async/fire_and_forget.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/local_identity.h"
#include "data/repository/repositories.h"
#include "import/batch_import.h"
#include "screens/library/batch_import_dialogs.h"
#include "screens/tabs/chart_view_openers.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_message_bar.h"

// The importer gets the extractor that `media` refers to, so that extractor must outlive this
// object.
AppSongOpeners::AppSongOpeners(const AppScreenContext &app, Media media)
    : m_app(app), m_media(media), m_folderImport(std::make_unique<FolderBatchImport>(
                                      app.repositories, pdfChartDataDirectoryProvider(app.dataDirectory), media.pdfText, app.clock))
{
}

// Defaulted here because the header only forward-declares FolderBatchImport, and unique_ptr needs
// the complete type to delete it.
AppSongOpeners::~AppSongOpeners() = default;

SongPageMedia AppSongOpeners::pageMedia() const
{
    return {.spotify = m_media.spotify,
            .youtube = m_media.youtube,
            .art = m_media.art,
            .files = &m_media.files,
            .extractPdfChartText = pdfChartTextExtraction(m_media.pdfText)};
}

void AppSongOpeners::openChart(PageContext context, Song song, LibrarySongSequence sequence)
{
    // The empty middle argument is the setlist context: a chart opened this way belongs to a
    // library sequence, not to a set.
    openChartPage(m_app, pageMedia(), std::move(context), ChartViewArguments{std::move(song), std::nullopt, std::move(sequence)});
}

void AppSongOpeners::openNewSong(PageContext context, QString bandId, bool openFilePicker, std::function<void(QString)> onCreated)
{
    SongEditArguments arguments{std::move(bandId)};
    arguments.openFilePicker = openFilePicker;
    arguments.onCreated = std::move(onCreated);
    openEditor(context, std::move(arguments));
}

void AppSongOpeners::importFile(PageContext context, QString bandId, QUrl file)
{
    SongEditArguments arguments{std::move(bandId)};
    arguments.importFileUri = std::move(file);
    openEditor(context, std::move(arguments));
}

void AppSongOpeners::openEditor(PageContext context, SongEditArguments arguments)
{
    // The task is not awaited here; a new song's result comes back through the onCreated callback
    // in the arguments.
    fireAndForget(openSongEditor(context, songEditServicesOf(m_app, pageMedia()), std::move(arguments)), QStringLiteral("song editor"));
}

void AppSongOpeners::importFolder(QWidget *context, QString bandId, QString bandName)
{
    AppRoot &root = m_app.root;
    // Pages serve as both dialog and route host. The dialog borrows m_folderImport, which is
    // reused for each folder import, so this object has to outlive the dialog.
    BatchImportDialogServices services{
        .host = PickerHost{.dialogs = root.pages(), .routes = root.pages(), .keys = m_app.keys, .clock = m_app.clock},
        .messages = root.messages(),
        .directories = m_media.files,
        .folderImport = *m_folderImport};
    fireAndForget(showBatchImportDialog(context, services, std::move(bandId), std::move(bandName), m_app.identity.updatedBy()),
                  QStringLiteral("folder import"));
}
