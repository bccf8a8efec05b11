#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "common/observable/value_holder.h"
#include "data/repository/local_audio_repository.h"
#include "media/dock_footprint.h"
#include "screen_models/chart_view/chart_controls.h"
#include "screen_models/chart_view/chart_text_size.h"
#include "screen_models/chart_view/chart_top_bar.h"
#include "screen_models/chart_view/chart_view_commands.h"
#include "screen_models/chart_view/chart_view_model.h"
#include "screen_models/chart_view/chart_view_settings.h"
#include "screen_models/library/library_song_sequence.h"
#include "screen_models/setlist/setlist_playthrough.h"
#include "screen_models/setlist/song_row_watcher.h"
#include "screens/autoscroll/chart_gesture_layer.h"
#include "screens/chart_chrome/chart_chrome.h"
#include "screens/chart_view/chart_control_row.h"
#include "screens/chart_view/chart_view_controls.h"
#include "screens/chart_view/chart_view_notes.h"
#include "screens/chart_view/chart_view_seams.h"
#include "screens/chart_view/chart_view_top_bar.h"
#include "screens/pdf/pdf_chart_host.h"
#include "screens/pdf/pdf_chart_services.h"
#include "screens/settings/settings_dialog.h"
#include "settings/chart_font_choice.h"
#include "shell/home/band_scope.h"
#include "shell/menu/screen_shortcuts.h"
#include "shell/root/push_library_screen.h"
#include "shell/theme/app_theme.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class AppTopBar;
class AutoscrollTransportPill;
class ChartAutoscroller;
class MetronomeHost;
class MetronomeOverlay;
class ChordHelpPanel;
class ChordProView;
class Clock;
class FileDialogs;
class FirstRunCoachTour;
class LocalIdentity;
class MessageBarHost;
class PdfChartView;
class ModalLayerHost;
class QAbstractScrollArea;
class QBoxLayout;
class QStackedWidget;
class RemoteMemberStore;
class Repositories;
class SongLocalEdit;

// What the chart page is opened with: the song to show first, and the set being played or the
// library list it was opened from.
struct ChartViewArguments {
    Song song;
    std::optional<SetlistPlayContext> playContext;
    std::optional<LibrarySongSequence> librarySequence;
};

// The page on which a song is read and played: its chart transposed and with a capo, the key,
// tempo, capo, duration and tags as pills, the chord diagrams beside or below the chart, and steps
// through the set or the library list. It writes a set entry's key and capo back to the set, and
// outside a set saves the steps and capo into the chart on request, moving only the chords. A song
// with a PDF chart file on this device shows its pages instead, zoomed rather than transposed.
class ChartViewScreen final : public QWidget,
                              private SetlistPlaythroughHost,
                              private SongRowWatcherHost,
                              private ChartViewNotesHost,
                              private PdfChartHostPage {
    Q_OBJECT
public:
    static constexpr auto kScreenName = "Chart View";
    // The chart area's width from which the chord help stands beside the chart.
    static constexpr int kChordHelpBesideWidthPx = 900;
    static constexpr int kChordHelpScrollStepPx = 96;

    struct Services {
        ScreenShortcuts::Services shortcuts;
        MessageBarHost &messages;
        ModalLayerHost &dialogs;
        Clock &clock;
        Repositories &repositories;
        SongLocalEdit &localEdit;
        const LocalIdentity &identity;
        ValueHolder<BandScope> *bandScope = nullptr; // none: everyone edits
        AppTheme theme;
        FileDialogs *fileDialogs = nullptr;          // none: export offers nothing
        std::optional<SettingsDialogServices> settings; // F9; none: not offered
        ChartViewSeams seams;
        DockFootprint *dock = nullptr; // none: no docked player
        // The band's member store, for the names on other members' band notes; none: no names.
        std::function<std::unique_ptr<RemoteMemberStore>()> memberStores;
        PdfChartServices pdf;
        FirstRunCoachTour *coachTour = nullptr; // none: the edit button is no tour stop
        ValueHolder<ChartFontChoice> *chartFont = nullptr; // none: the application's text font
        ValueHolder<AppThemeChoice> *themeChoice = nullptr; // none: the chart keeps `theme`
    };
    ChartViewScreen(ChartViewArguments arguments, Services services, QWidget *parent = nullptr);
    ~ChartViewScreen() override;

    LifeToken lifeToken() const { return m_life.token(); }
    const ChartViewModel &model() const { return m_model; }
    const ChartDisplaySwitches &switches() const { return m_switches; }
    const ChartTextSize &textSize() const { return m_textSize; }
    const ChordHelpInstrumentState &chordHelpInstrument() const { return m_instruments; }
    SetlistPlaythrough &playthrough() { return m_playthrough; }
    ChordProView *chartView() const { return m_chrome->chart(); }
    ChordHelpPanel *chordHelpPanel() const { return m_chordHelp; }
    ChartViewNotes &notes() { return *m_notes; }
    ChartControlRow *controlRow() const { return m_controls->row(); }
    MetronomeHost &metronome() { return m_chrome->metronome(); }
    MetronomeOverlay *metronomeOverlay() const { return m_chrome->metronomeOverlay(); }
    ChartAutoscroller &autoscroller() { return m_chrome->autoscroller(); }
    AutoscrollTransportPill *transportPill() const { return m_chrome->pill(); }
    ChartGestureLayer *gestureLayer() const { return m_chrome->gestures(); }
    AppTopBar *topBar() const { return m_topBar->bar(); }
    PdfChartHost &pdfChart() { return *m_pdf; }
    // The PDF chart's pages while one is shown.
    PdfChartView *pdfView() const { return m_chrome->pdfView(); }
    bool canEdit() const override;

    // The page's facts as its keys and menu read them now.
    ChartPageFacts facts() const;
    void run(ChartAction action);

    void transpose(int delta);
    void changeCapo(int delta);
    void saveTransposeCapo();
    void enlargeChart(int step);
    void setTextSize(double size);
    void cycleChordHelpInstrument();
    void setChordHelpInstrument(ChordDiagramInstrument instrument);
    void copyToClipboard();
    void printChart();
    void exportAsFile();
    void edit();
    void openKeyDialog();
    void openTempoDialog();
    void toggleFlash();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // SetlistPlaythroughHost
    void enterSong(const Song &song, const std::optional<SetlistEntry> &entry) override;
    void didChangePlayEntry(const SetlistPlayEntry &entry) override;
    // SongRowWatcherHost and ChartViewNotesHost
    const Song &displayedSong() const override { return m_model.song(); }
    void applySongRowUpdate(const Song &row) override;
    void handleSongRowPurged() override;
    bool holdsSongRowUpdates() const override;
    // ChartViewNotesHost
    const ChordProSong &displayedChart() const override { return m_model.displayedChart(); }
    bool notesShown() const override { return m_switches.notes; }
    void showNotes() override;
    void jumpToChartBottom() override { jumpChart(true); }
    void notesChanged() override { refresh(); }
    // Runs the interaction with rows held; a failure is logged and shown, never passed on.
    OwnedTask<> guarded(QString what, std::function<Task<>()> action) override;
    OwnedTask<> persistSource(QString chart) override;
    bool rowUpdatesHeld() const override { return m_rowWatcher.localEditDepth() > 0; }
    OwnedTask<> releaseHeldRow() override { return m_rowWatcher.releaseHeldSongRow(); }
    QWidget *page() override { return this; }
    // PdfChartHostPage
    std::optional<QString> pdfChartSongId() const override { return m_model.song().id(); }
    QString pdfChartScreenName() const override { return QString::fromLatin1(kScreenName); }
    const void *pdfChartShortcutOwner() const override { return this; }
    std::vector<ShortcutEntry> buildShortcutEntries() override;
    void pdfChartChanged() override { refresh(); }

    ChartTopBarInputs topBarInputs(ChartActionKeys keys) const;
    // The keys texts the page's controls name, from its key table for these facts.
    ChartActionKeys actionKeys(const ChartPageFacts &now) const;
    ChartActionKeys actionKeys() const { return actionKeys(facts()); }
    // Runs an action on the page while it is there: its parts' controls may outlive it in the menu.
    std::function<void(ChartAction)> pageAction();
    void refresh();
    void refreshChartArea();
    void showTextChart(ChordProView &chart);
    QWidget *makeEmptyState(QWidget *parent);
    ChartGestureLayer::Options gestureOptions();
    void registerShortcuts();
    std::vector<GlobalMenuItem> menuItems();
    QWidget *pinnedControls(QWidget *parent);
    int windowWidth() const;
    std::optional<qint64> effectiveTempo() const;
    void persistOverrideIfInSetlist();
    // Turns one display switch over, stores it under its key and shows the page with it.
    void toggleSwitch(bool ChartDisplaySwitches::*shown, const char *key);
    void jumpChart(bool toEnd);
    void playReference(ChartAction action);
    void scrollChordHelp(int direction);
    void showFailure(const std::exception_ptr &error);
    void buildChrome();
    void onRouteChanged();

    // Runs the interaction guarded, named `what` in a failure and `name` in the log.
    void runGuarded(QString what, QString name, OwnedTask<> (ChartViewScreen::*interaction)());
    OwnedTask<> saveSongChanges(SongChanges changes);
    OwnedTask<> loadSettings();
    OwnedTask<> reloadChordHelpInstruments();
    OwnedTask<std::optional<Song>> tryUpdateSong(Song edited);
    OwnedTask<> saveTransposeCapoToSong();
    OwnedTask<> runEditor();
    OwnedTask<> runKeyDialog();
    OwnedTask<> runTempoDialog();
    OwnedTask<> runExport();
    OwnedTask<> runPdfExport();
    // Reads the shown song's attached audio file on this device; Space, the menu and the play
    // buttons offer it once it is known.
    OwnedTask<> loadReferenceLinks();

    Services m_services;
    ChartViewModel m_model;
    ChartDisplaySwitches m_switches;
    ChartTextSize m_textSize;
    ChordHelpInstrumentState m_instruments;
    SongRowWatcher m_rowWatcher;
    std::unique_ptr<ChartViewNotes> m_notes;
    SetlistPlaythrough m_playthrough;
    bool m_purgeHandled = false;
    std::unique_ptr<PdfChartHost> m_pdf;
    std::optional<LocalAudioRef> m_localAudio; // the shown song's attached audio file, once read

    std::unique_ptr<ChartViewTopBar> m_topBar;
    std::unique_ptr<ChartViewControls> m_controls;
    std::unique_ptr<ChartChrome> m_chrome;
    // The author labels of the notes the chart was last given.
    std::vector<std::optional<QString>> m_shownAuthorLabels;
    // What the empty panel was made for (song, PDF flag, edit right): made again when they change.
    std::optional<std::tuple<QString, bool, bool>> m_emptyStateFor;
    ChordHelpPanel *m_chordHelp = nullptr;
    ScreenShortcuts *m_shortcuts = nullptr;
    Subscription m_bandScopeSubscription;
    Subscription m_chartFontSubscription;
    Subscription m_themeSubscription;
    LifeGuard m_life;
};

// Pushes the chart page full-screen and completes once it has closed.
Task<> openChartView(PageContext context, ChartViewScreen::Services services, ChartViewArguments arguments);
