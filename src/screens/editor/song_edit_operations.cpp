// The song editor's imports, attachments, link editors and look-ups, bound to its keys and pills.

#include "screens/editor/song_edit_screen.h"

#include "chart/convert/chart_formats.h"
#include "common/async/fire_and_forget.h"
#include "common/log.h"
#include "common/text.h"
#include "data/repository/repositories.h"
#include "import/batch_import.h"
#include "import/pdf_no_text_layer_exception.h"
#include "screen_models/editor/clipboard_text.h"
#include "screen_models/editor/song_edit_import.h"
#include "screen_models/editor/web_lookups.h"
#include "screens/editor/chart_field.h"
#include "screens/editor/link_edit_dialog.h"
#include "shell/desktop/external_links.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/dialogs/text_prompt_dialog.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/route_stack.h"

#include <QFileInfo>

namespace {

constexpr qreal kAudioUrlTextPx = 12.5;
constexpr int kAudioUrlDialogWidthPx = 420;

// Extensions are written without a dot, as the file picker call takes them.
const QStringList kArtworkExtensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp")};
const QStringList kAudioExtensions{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("m4a"), QStringLiteral("aac"),
                                   QStringLiteral("ogg")};

// Clears the import flag when the file import ends, however it ends.
struct ImportingFileFlag {
    // A reference, so the state must outlive the flag. runFileImport() sees to it by declaring its
    // own share of the state first; locals are destroyed in reverse order.
    SongEditState &state;
    ~ImportingFileFlag() { state.importingFile = false; }
};

} // namespace

// The one entry for commands, pills and buttons. Short actions run in place; those that wait for a
// dialog, a picker or a write start as coroutines that nobody awaits, each with a label that names
// it.
void SongEditScreen::run(SongEditOperation operation)
{
    switch (operation) {
    case SongEditOperation::autofillFromClipboard:
        autofillFromClipboard();
        break;
    case SongEditOperation::importFileUri: {
        // A missing address becomes an empty QUrl, which isn't a local file, so it ends in the
        // same logged refusal as a web address.
        const QUrl uri = m_arguments.importFileUri.value_or(QUrl());
        if (!uri.isLocalFile()) {
            logDebug(QStringLiteral("SongEditScreen: _importFromUri read failed: not a local file"));
            break;
        }
        fireAndForget(runFileImport(uri.toLocalFile()), QStringLiteral("song editor file import"));
        break;
    }
    case SongEditOperation::pickChartFile:
        // An empty path makes runFileImport() ask for the file with the picker.
        fireAndForget(runFileImport(QString()), QStringLiteral("song editor file import"));
        break;
    case SongEditOperation::findLyrics: openLookup(lyricsSearchUrl(m_services.lookups, m_state->form.artist, m_state->form.title)); break;
    case SongEditOperation::findOnYoutube:
        openLookup(youtubeSearchUrl(m_services.lookups, m_state->form.artist, m_state->form.title));
        break;
    case SongEditOperation::openChordProGuide:
        openLookup(m_services.lookups.chordProGuide);
        break;
    case SongEditOperation::editSpotifyLink:
        fireAndForget(runLinkDialog(LinkPreviewKind::spotify), QStringLiteral("song editor Spotify link"));
        break;
    case SongEditOperation::editYoutubeLink:
        fireAndForget(runLinkDialog(LinkPreviewKind::youtube), QStringLiteral("song editor YouTube link"));
        break;
    case SongEditOperation::editAudioUrl:
        fireAndForget(runAudioUrlDialog(), QStringLiteral("song editor audio URL"));
        break;
    case SongEditOperation::attachAudioFile:
        fireAndForget(runPickLocalAudio(), QStringLiteral("song editor audio file"));
        break;
    case SongEditOperation::clearLocalAudio:
        fireAndForget(runClearLocalAudio(), QStringLiteral("song editor audio file"));
        break;
    case SongEditOperation::pickPdfChart:
        fireAndForget(runPickPdfChart(), QStringLiteral("song editor PDF chart"));
        break;
    case SongEditOperation::clearPdfChart:
        clearPdfChart();
        break;
    case SongEditOperation::pickSongArt:
        fireAndForget(runPickSongArt(), QStringLiteral("song editor artwork"));
        break;
    case SongEditOperation::clearSongArt:
        clearSongArt();
        break;
    }
}

void SongEditScreen::autofillFromClipboard()
{
    // Called on the first frame of a new song and each time the application becomes active, so it
    // must hold back while the page is hidden, while another route covers it, and while a file
    // import is filling the form.
    if (!isVisible() || !m_services.shortcuts.routes.isRouteCurrent(this) || m_state->importingFile)
        return;
    // The import object decides what to do with the text; it is also told whether the user is in
    // the chart field.
    m_import->autofillFromClipboard(readClipboardText(), m_chart->hasFocus());
}

void SongEditScreen::openLookup(const std::optional<QUrl> &url)
{
    // No address stands for a search that had neither title nor artist to go on.
    if (!url) {
        m_services.messages.showMessage(QStringLiteral("Enter a title or artist first"));
        return;
    }
    if (m_services.links)
        m_services.links->launchExternalUrl(this, *url);
}

ArtStagingServices SongEditScreen::artStagingServices()
{
    // The callbacks may run after the page has closed, so they don't use its members directly: the
    // message host is held by its own pointer and must outlive them, and the page is held by a
    // guarded one.
    MessageBarHost *messages = &m_services.messages;
    return {m_services.reencodeArt, [messages](const QString &message) { messages->showMessage(message); },
            [page = QPointer<SongEditScreen>(this)] {
                if (page)
                    page->stateChanged();
            }};
}

SongFileImportServices SongEditScreen::fileImportServices()
{
    PdfChartTextExtraction extract = m_services.extractPdfChartText;
    if (!extract)
        extract = [](QByteArray, std::function<bool()>) -> Task<QString> { throw PdfNoTextLayerException::unreadable(); };
    MessageBarHost *messages = &m_services.messages;
    return {std::move(extract), [messages](const QString &message) { messages->showMessage(message); }, artStagingServices()};
}

OwnedTask<> SongEditScreen::runFileImport(QString path)
{
    // Only a new song takes a chart file.
    if (m_arguments.song)
        co_return;
    // This share keeps the state alive until the flag below has been cleared.
    const std::shared_ptr<SongEditState> state = m_state;
    // The form as it was before the picker opens. A cancelled pick puts it back if something
    // changed it meanwhile, and the import gets it to compare with.
    auto snapshot = std::make_shared<const SongFormSnapshot>(state->formSnapshot());
    // Raised before the first wait. The application becomes active again when a native picker
    // closes, and autofillFromClipboard() must not fill the form then.
    state->importingFile = true;
    const ImportingFileFlag flag{*state};
    // Remembers, trimmed, what the clipboard held when the import began. If it can't be read, the
    // earlier value stays.
    if (const std::optional<QString> clipboard = readClipboardText())
        state->clipboardAtImport = trimText(*clipboard);
    if (path.isEmpty()) {
        if (m_services.files == nullptr)
            co_return;
        Task<std::optional<PickedFile>> picking = m_services.files->pickFiles(this, chartFileExtensions(), false);
        const std::optional<PickedFile> picked = co_await picking;
        if (!picked || picked->path.isEmpty()) {
            if (state->restoreFormIfChanged(*snapshot))
                stateChanged();
            co_return;
        }
        path = picked->path;
    }
    // The import gets shared ownership of the import object and the snapshot, not the page.
    Task<> importing = importChartFile(m_import, fileImportServices(), path, snapshot);
    co_await importing;
}

// Picks and reads one file. Cancelling, having no picker and failing to read all give nothing, and
// a failed read has already told the user, so callers just stop.
OwnedTask<std::optional<StagedFile>> SongEditScreen::pickFileWithin(QStringList extensions, qint64 limit)
{
    if (m_services.files == nullptr)
        co_return std::nullopt;
    Task<std::optional<PickedFile>> picking = m_services.files->pickFiles(this, extensions, false);
    const std::optional<PickedFile> picked = co_await picking;
    if (!picked || picked->path.isEmpty())
        co_return std::nullopt;
    try {
        Task<QByteArray> reading = readFileWithinLimit(picked->path, limit);
        QByteArray bytes = co_await reading;
        // The picker may give no name; the last part of the path then serves, such as "chart.pdf"
        // for "/music/chart.pdf".
        co_return StagedFile{std::move(bytes), picked->name.isEmpty() ? QFileInfo(picked->path).fileName() : picked->name};
    } catch (const ImportFileTooLarge &tooLarge) {
        // Too large a file has its own wording for the user; other failures show a general message
        // and put the details in the log.
        m_services.messages.showMessage(tooLarge.userMessage());
    } catch (...) {
        logDebug(QStringLiteral("Song editor: couldn't read the picked file: ") + describeException(std::current_exception()));
        m_services.messages.showMessage(QStringLiteral("Couldn't read \"%1\".").arg(picked->name));
    }
    co_return std::nullopt;
}

OwnedTask<> SongEditScreen::runPickPdfChart()
{
    OwnedTask<std::optional<StagedFile>> picking = pickFileWithin({kPdfChartExtension.toString()}, FolderBatchImport::pdfFileReadLimit);
    const std::optional<StagedFile> pdf = co_await picking;
    if (!pdf)
        co_return;
    SongEditState &state = *m_state;
    // Only staged in the state; the stored chart isn't touched here. A new file also takes back an
    // earlier removal.
    state.stagedPdf = pdf;
    state.pdfChartRemoved = false;
    // A title the user has typed is kept; only a blank one is taken from the file name.
    if (isWhiteSpaceOnly(state.form.title))
        state.form.title = titleFromFileName(pdf->name);
    stateChanged();
}

void SongEditScreen::clearPdfChart()
{
    // Works one layer at a time. With a stored PDF and a newly picked one, the first clear drops
    // the pick and leaves the stored one in place; a second clear marks the stored one as removed.
    if (m_state->stagedPdf)
        m_state->stagedPdf.reset();
    else
        m_state->pdfChartRemoved = true;
    stateChanged();
}

OwnedTask<> SongEditScreen::runPickSongArt()
{
    OwnedTask<std::optional<StagedFile>> picking = pickFileWithin(kArtworkExtensions, FolderBatchImport::pictureFileReadLimit);
    const std::optional<StagedFile> picture = co_await picking;
    if (!picture)
        co_return;
    // The picked bytes stay in this frame until the staging has ended, and the state is passed as
    // a shared pointer.
    Task<> staging = stageSongArt(m_state, artStagingServices(), picture->name, picture->bytes);
    co_await staging;
}

void SongEditScreen::clearSongArt()
{
    // The same two layers as in clearPdfChart(): first the staged picture, then the stored one.
    if (m_state->stagedArtwork)
        m_state->stagedArtwork.reset();
    else
        m_state->songArtRemoved = true;
    stateChanged();
}

OwnedTask<> SongEditScreen::runPickLocalAudio()
{
    // Audio is written to the repository at once, under the song's id, so a song that has never
    // been saved can't take any.
    if (!m_arguments.song || m_services.files == nullptr)
        co_return;
    const QString songId = m_arguments.song->id();
    LocalAudioRepository &audio = m_services.repositories.localAudio();
    Task<std::optional<PickedFile>> picking = m_services.files->pickFiles(this, kAudioExtensions, false);
    const std::optional<PickedFile> picked = co_await picking;
    if (!picked || picked->path.isEmpty())
        co_return;
    const QString name = picked->name.isEmpty() ? QFileInfo(picked->path).fileName() : picked->name;
    Task<> writing = audio.setPath(name, picked->path, songId);
    co_await writing;
    // Set after the write, so the pill shows the file only once it is stored.
    m_state->localAudio = LocalAudioRef(picked->path, name);
    stateChanged();
}

OwnedTask<> SongEditScreen::runClearLocalAudio()
{
    if (!m_arguments.song)
        co_return;
    // This too is written at once and isn't part of the form's unsaved edits.
    Task<> clearing = m_services.repositories.localAudio().clear(m_arguments.song->id());
    co_await clearing;
    m_state->localAudio.reset();
    stateChanged();
}

OwnedTask<> SongEditScreen::runLinkDialog(LinkPreviewKind kind)
{
    const bool spotify = kind == LinkPreviewKind::spotify;
    const Services &services = m_services;
    LinkEditRequest request;
    request.title = spotify ? QStringLiteral("Spotify link") : QStringLiteral("YouTube link");
    request.hint = spotify ? QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC")
                           : QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
    request.initial = (spotify ? m_state->form.spotifyUrl : m_state->form.youtubeUrl).value_or(QString());
    request.kind = kind;
    Task<std::optional<QString>> dialog =
        showLinkEditDialog({services.dialogs, services.clock, services.spotify, services.youtube, services.art}, request);
    // Nothing means cancelled and leaves the link alone, while an empty text means the user
    // cleared it.
    const std::optional<QString> link = co_await dialog;
    if (!link)
        co_return;
    // Taken after the dialog, so it refers to the form as it is now.
    std::optional<QString> &field = spotify ? m_state->form.spotifyUrl : m_state->form.youtubeUrl;
    field = link->isEmpty() ? std::nullopt : link;
    stateChanged();
}

OwnedTask<> SongEditScreen::runAudioUrlDialog()
{
    TextPromptRequest request;
    request.title = QStringLiteral("Audio URL");
    request.label = QStringLiteral("Audio URL");
    request.hint = QStringLiteral("https://example.com/song.mp3");
    request.textPx = kAudioUrlTextPx;
    request.initial = m_state->form.audioUrl.value_or(QString());
    request.confirmLabel = QStringLiteral("Save");
    request.width = kAudioUrlDialogWidthPx;
    Task<std::optional<QString>> dialog = showTextPromptDialog(m_services.dialogs, std::move(request));
    const std::optional<QString> url = co_await dialog;
    if (!url)
        co_return;
    const QString trimmed = trimText(*url);
    // A text of spaces alone counts as no address, and the field is cleared.
    m_state->form.audioUrl = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    stateChanged();
}
