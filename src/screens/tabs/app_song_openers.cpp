#include "screens/tabs/app_song_openers.h"

#include "common/async/fire_and_forget.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/local_identity.h"
#include "data/repository/repositories.h"
#include "import/batch_import.h"
#include "import/pdf_import.h"
#include "import/poppler_pdf_reader.h"
#include "screens/editor/song_edit_screen.h"
#include "screens/key_tempo/key_tempo_dialogs.h"
#include "screens/library/batch_import_dialogs.h"
#include "screens/tabs/chart_view_openers.h"
#include "settings/theme_mode_controller.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "shell/theme/app_theme.h"

namespace {

SongEditSeams keyTempoSeams(const AppScreenContext &app)
{
    const KeyTempoDialogHost dialogs{app.root.pages(), app.root.pages(), app.keys, app.clock, app.repositories.settings()};
    return SongEditSeams{keyDialogOpener(dialogs), tempoDialogOpener(dialogs)};
}

} // namespace

AppSongOpeners::AppSongOpeners(const AppScreenContext &app, Media media)
    : m_app(app), m_media(media), m_pdfReader(std::make_unique<PopplerPdfReader>()),
      m_pdfText(std::make_unique<PdfChartTextExtractor>(*m_pdfReader, app.clock)),
      m_folderImport(std::make_unique<FolderBatchImport>(app.repositories, pdfChartDataDirectoryProvider(app.dataDirectory), *m_pdfText,
                                                         app.clock))
{
}

AppSongOpeners::~AppSongOpeners() = default;

void AppSongOpeners::openChart(PageContext context, Song song, LibrarySongSequence sequence)
{
    openChartPage(m_app, ChartPageMedia{m_media.spotify, m_media.youtube, m_media.art, &m_media.files}, std::move(context), ChartViewArguments{std::move(song), std::nullopt, std::move(sequence)});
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
    AppRoot &root = m_app.root;
    ShellKeyboard &keyboard = m_app.keyboard;
    SongEditScreen::Services services{ScreenShortcuts::Services{keyboard.registry(), root.pages(), keyboard.help(), &keyboard.menu()},
                                      root.pages(),
                                      root.messages(),
                                      m_app.keys,
                                      m_app.clock,
                                      m_app.repositories,
                                      m_app.localEdit,
                                      m_app.identity,
                                      pdfChartDataDirectoryProvider(m_app.dataDirectory),
                                      m_app.links,
                                      m_app.tour,
                                      buildAppTheme(m_app.theme.value()),
                                      ChordProReferenceLinks::standard(),
                                      keyTempoSeams(m_app),
                                      m_media.spotify,
                                      m_media.youtube,
                                      m_media.art,
                                      &m_media.files,
                                      [pdfText = m_pdfText.get()](QByteArray bytes, std::function<bool()> isCancelled) {
                                          return pdfText->extractPdfChartText(std::move(bytes), std::move(isCancelled));
                                      }};
    fireAndForget(openSongEditor(context, std::move(services), std::move(arguments)), QStringLiteral("song editor"));
}

void AppSongOpeners::importFolder(QWidget *context, QString bandId, QString bandName)
{
    AppRoot &root = m_app.root;
    BatchImportDialogServices services{PickerHost{root.pages(), root.pages(), m_app.keys, m_app.clock}, root.messages(), m_media.files,
                                       *m_folderImport};
    fireAndForget(showBatchImportDialog(services, context, std::move(bandId), std::move(bandName), m_app.identity.updatedBy()),
                  QStringLiteral("folder import"));
}
