#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "data/files/song_scoped_file_store.h"
#include "screen_models/editor/chord_pro_reference_links.h"
#include "screen_models/editor/link_edit_model.h"
#include "screen_models/editor/song_edit_pills.h"
#include "screen_models/editor/song_edit_state.h"
#include "screen_models/editor/song_file_import.h"
#include "screens/art/song_artwork.h"
#include "screens/editor/song_edit_seams.h"
#include "settings/config/web_lookup_endpoints.h"
#include "shell/menu/command.h"
#include "shell/menu/screen_shortcuts.h"
#include "shell/root/push_library_screen.h"
#include "shell/theme/app_theme.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppKeyFilter;
class AppTopBar;
class ChartField;
class ChordProIntellisense;
class ChordProView;
class Clock;
class ExternalLinks;
class FileDialogs;
class SongEditImport;
class StatusChip;
class FirstRunCoachTour;
class IconButton;
class LocalIdentity;
class MessageBarHost;
class ModalLayerHost;
class NavToggleButton;
class PdfChartStore;
class ProgressSpinner;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStackedWidget;
class Repositories;
class SongArtStore;
class ShortcutTooltip;
class SongLocalEdit;
class MetadataPill;

// How the song editor is opened: a song to edit, or a new song in a band.
struct SongEditArguments {
    QString bandId;
    // None: a new song.
    std::optional<Song> song;
    // Open the chart-file picker once the page shows (new songs).
    bool openFilePicker = false;
    // Import this file once the page shows (new songs).
    std::optional<QUrl> importFileUri;
    // Called once with the id of the song this page created.
    std::function<void(const QString &songId)> onCreated;
};

// The full-screen page on which a song is created or edited: the metadata pills, title and artist,
// and the chart field with its highlighting and completion, or the chart's preview. It saves with
// Ctrl+Enter (a new song through the song repository, an existing one through the local-edit
// merge, then the staged PDF chart and artwork) and asks before discarding unsaved changes.
class SongEditScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kScreenName = "Edit Song";
    static constexpr int kBodyMaxWidthPx = 820;
    static constexpr int kSideMarginPx = 12;

    struct Services {
        ScreenShortcuts::Services shortcuts;
        ModalLayerHost &dialogs;
        MessageBarHost &messages;
        AppKeyFilter &keys;
        Clock &clock;
        Repositories &repositories;
        SongLocalEdit &localEdit;
        const LocalIdentity &identity;
        // The library's data directory, under which the PDF charts and the artwork lie.
        DirectoryProvider dataDirectory;
        ExternalLinks *links = nullptr;
        FirstRunCoachTour *coachTour = nullptr;
        AppTheme theme;
        ChordProReferenceLinks referenceLinks = ChordProReferenceLinks::standard();
        SongEditSeams seams;
        // The details of pasted and edited links.
        SpotifyMetadataService &spotify;
        YoutubeMetadataService &youtube;
        SongArtworkServices art;
        // The chart, PDF, artwork and audio pickers; none: picking does nothing.
        FileDialogs *files = nullptr;
        // A PDF's chart text; none: every PDF is kept as a PDF chart.
        PdfChartTextExtraction extractPdfChartText;
        WebLookupEndpoints lookups = WebLookupEndpoints::compiled();
        std::function<Task<QByteArray>(QByteArray bytes)> reencodeArt = songArtReencoderOnWorker();
    };

    SongEditScreen(SongEditArguments arguments, Services services, QWidget *parent = nullptr);
    ~SongEditScreen() override;

    LifeToken lifeToken() const { return m_life.token(); }

    // The editor's state; after changing it, stateChanged() shows it.
    SongEditState &state() { return *m_state; }
    const SongEditArguments &arguments() const { return m_arguments; }
    void stateChanged();
    // Replaces the chart as a whole (dialogs, harvests, imports), through the state.
    void setChartBody(const QString &chart);

    ChartField *chartField() const { return m_chart; }
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *artistField() const { return m_artist; }
    ChordProIntellisense *intellisense() const { return m_intellisense; }
    ChordProView *preview() const { return m_preview; }
    // The metadata row's pill of that name ("keyPill", "tempoPill", ...), when shown.
    MetadataPill *pill(const QString &name) const;

    // Ctrl+Enter, the Save button and the menu.
    void save();
    void setPreviewing(bool previewing);
    // Whether the page may close; asks about unsaved changes.
    Task<bool> confirmLeave();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildForm();
    QWidget *buildPreview();
    std::vector<Command> buildCommands();
    void registerHelpEntries();
    std::vector<GlobalMenuItem> menuItems();
    void rebuildPills();
    void refreshTopBar();
    void refreshTitleError();
    void chartEdited();
    void showPreviewContent();
    bool handleF8(const QKeyEvent &event);
    void run(SongEditOperation operation);
    void autofillFromClipboard();
    void openLookup(const std::optional<QUrl> &url);
    SongFileImportServices fileImportServices();
    ArtStagingServices artStagingServices();
    void clearPdfChart();
    void clearSongArt();
    void editKey();
    void editTempo();
    void editTags();
    void focusPill(const QString &name);
    void firstFrame();
    // The write goes on to its end when the page closes; only its outcome is not shown.
    OwnedTask<> runSave();
    OwnedTask<> runKeyDialog();
    OwnedTask<> runTempoDialog();
    OwnedTask<> runTagsDialog();
    // An empty path: the file comes from the picker.
    OwnedTask<> runFileImport(QString path);
    OwnedTask<> runLinkDialog(LinkPreviewKind kind);
    OwnedTask<> runAudioUrlDialog();
    OwnedTask<> runPickLocalAudio();
    OwnedTask<> runClearLocalAudio();
    OwnedTask<> runPickPdfChart();
    OwnedTask<> runPickSongArt();
    // The picked file's bytes under the limit; none when nothing was picked or it could not be
    // read (a file over the limit says so).
    OwnedTask<std::optional<StagedFile>> pickFileWithin(QStringList extensions, qint64 limit);

    SongEditArguments m_arguments;
    Services m_services;
    std::shared_ptr<SongEditState> m_state;
    std::shared_ptr<SongEditImport> m_import;
    std::shared_ptr<PdfChartStore> m_pdfCharts;
    std::shared_ptr<SongArtStore> m_songArt;
    // While the page writes the state into its fields, their change signals are not edits.
    bool m_showingState = false;
    bool m_shownOnce = false;
    EditorPills m_pills;
    std::vector<Command> m_commands;
    AppTopBar *m_topBar = nullptr;
    NavToggleButton *m_previewToggle = nullptr;
    QPointer<ShortcutTooltip> m_previewTooltip;
    IconButton *m_saveButton = nullptr;
    ProgressSpinner *m_saveSpinner = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_pillRow = nullptr;
    QLabel *m_youtubeHint = nullptr;
    StatusChip *m_status = nullptr;
    QLineEdit *m_title = nullptr;
    QLabel *m_titleError = nullptr;
    QLineEdit *m_artist = nullptr;
    ChartField *m_chart = nullptr;
    ChordProIntellisense *m_intellisense = nullptr;
    ChordProView *m_preview = nullptr;
    Subscription m_f8Handler;
    LifeGuard m_life;
};

// Pushes the song editor full-screen and completes once it has closed.
Task<> openSongEditor(PageContext context, SongEditScreen::Services services, SongEditArguments arguments);
