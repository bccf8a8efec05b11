#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "media/dock_footprint.h"
#include "screen_models/setlist/setlist_playthrough.h"
#include "screen_models/setlist/song_row_watcher.h"
#include "screen_models/stage/auto_fit_probe.h"
#include "screen_models/stage/performance_text_fit_controller.h"
#include "screen_models/stage/stage_fit_scheduler.h"
#include "screen_models/stage/stage_layout.h"
#include "screen_models/stage/stage_palette.h"
#include "screen_models/stage/stage_song.h"
#include "screens/autoscroll/chart_gesture_layer.h"
#include "screens/chart_chrome/chart_chrome.h"
#include "screens/pdf/pdf_chart_host.h"
#include "screens/pdf/pdf_chart_services.h"
#include "settings/chart_font_choice.h"
#include "shell/keyboard/key_combination.h"
#include "shell/keyboard/page_turn.h"
#include "shell/menu/command.h"
#include "shell/menu/screen_shortcuts.h"
#include "shell/root/push_library_screen.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AutoscrollTransportPill;
class ChartAutoscroller;
class ChordProView;
class Clock;
class DisplayKeepAwake;
class LibraryEmptyState;
class MessageBarHost;
class MetronomeHost;
class MetronomeOverlay;
class PdfChartView;
class QAbstractScrollArea;
class QStackedLayout;
class Repositories;
class StageNextUpLine;
class StageSetlistSidebar;
class StageTopStrip;
class WindowFullScreen;
template<typename T>
class ValueHolder;

// What the stage is opened with: the song to show first, the set it is played in (none for one
// song), and, from the chart view only, its transpose steps and capo.
struct PerformanceArguments {
    Song song;
    std::optional<SetlistPlayContext> playContext;
    StageHandover handover;
};

// The stage ("Performance Mode"): one song, or a set, full screen for playing live. The chart
// fills the page at the largest text size that fits the whole song (or the song's own size), keys,
// taps and swipes turn pages and songs, autoscroll and the visual metronome run over it, and in a
// set a sidebar lists the set and a line announces what comes next. A tap in the middle hides the
// controls (clean stage). While it is open the window is full screen and the display stays awake.
// A song with a PDF chart file on this device shows its pages, which +, - and 0 zoom.
class PerformanceScreen final : public QWidget, private SetlistPlaythroughHost, private SongRowWatcherHost, private PdfChartHostPage {
    Q_OBJECT
public:
    static constexpr auto kScreenName = "Performance";
    static constexpr auto kShowChordsKey = "performance_show_chords";
    static constexpr auto kShowCommentsKey = "performance_show_comments";
    static constexpr auto kPaperStageKey = "performance_paper_stage";
    // The transport pill and the next-up line keep this far from the chart area's right and bottom.
    static constexpr int kCornerMarginPx = ChartChrome::kPillMarginPx;

    struct Services {
        ScreenShortcuts::Services shortcuts;
        MessageBarHost &messages;
        Clock &clock;
        Repositories &repositories;
        AppThemeChoice theme = AppThemeChoice::backstage;
        // The chart font, followed while the stage is open; none: the application's text font.
        ValueHolder<ChartFontChoice> *chartFont = nullptr;
        // None: the display may sleep and the window keeps its state.
        DisplayKeepAwake *keepAwake = nullptr;
        WindowFullScreen *fullScreen = nullptr;
        PdfChartServices pdf;
        // The player docked over the pages, which the metronome keeps clear of; none: nothing docks.
        DockFootprint *dock = nullptr;
    };

    PerformanceScreen(PerformanceArguments arguments, Services services, QWidget *parent = nullptr);
    // Closing: the row watch, the help rows, the metronome, the display and the window go back, the
    // autoscroll speed and a pending text size are written.
    ~PerformanceScreen() override;

    LifeToken lifeToken() const { return m_life.token(); }

    const StageSong &stage() const { return m_stage; }
    SetlistPlaythrough &playthrough() { return m_playthrough; }
    const PerformanceTextFitController &textFit() const { return m_textFit; }
    const StageFitScheduler &fitScheduler() const { return m_fit; }
    const StagePalette &palette() const { return m_palette; }
    bool showChords() const { return m_showChords; }
    bool showComments() const { return m_showComments; }
    bool paperStage() const { return m_paperStage; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool sidebarShown() const { return m_sidebarShown; }
    const StageSidebarState &sidebarState() const { return m_sidebar; }
    // Its keys, in the order they are tried.
    const std::vector<Command> &commands() const { return m_commands; }
    // How many automatic fits laid the chart out on this page; a cached size needs none.
    int fitCount() const { return m_fitCount; }

    ChordProView *chartView() const { return m_chrome->chart(); }
    PdfChartHost &pdfChart() { return *m_pdf; }
    // The PDF chart's pages while one is shown.
    PdfChartView *pdfView() const { return m_chrome->pdfView(); }
    StageTopStrip *topStrip() const { return m_topStrip; }
    StageSetlistSidebar *sidebar() const { return m_sidebarView; }
    StageNextUpLine *nextUpLine() const { return m_nextUp; }
    AutoscrollTransportPill *transportPill() const { return m_chrome->pill(); }
    QWidget *emptyChartPanel() const { return m_chrome->emptyState(); }
    ChartAutoscroller &autoscroller() { return m_chrome->autoscroller(); }
    MetronomeHost &metronome() { return m_chrome->metronome(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // SetlistPlaythroughHost
    void enterSong(const Song &song, const std::optional<SetlistEntry> &entry) override;
    void didChangePlayEntry(const SetlistPlayEntry &entry) override;
    // SongRowWatcherHost; a purged row keeps the song on stage.
    const Song &displayedSong() const override { return m_stage.song(); }
    void applySongRowUpdate(const Song &row) override;
    // PdfChartHostPage
    std::optional<QString> pdfChartSongId() const override { return m_stage.song().id(); }
    QString pdfChartScreenName() const override { return QString::fromLatin1(kScreenName); }
    const void *pdfChartShortcutOwner() const override { return this; }
    // The help rows, made from the stage's commands (built again: their texts follow the chart kind).
    std::vector<ShortcutEntry> buildShortcutEntries() override;
    void pdfChartChanged() override { refresh(); }

    void buildChrome();
    AppTheme stageTheme() const;
    ChartGestureLayer::Options gestureOptions();
    void refresh();
    void refreshChart();
    void showTextChart(ChordProView &chart);
    QWidget *makeEmptyState(QWidget *parent);
    void refreshTopStrip();
    void refreshSidebar();
    void placeCornerControls();
    void keepChartClearOf(int areaHeight, std::optional<double> overlaysTop);

    // The stage's keys; the page's key handler runs the first command that holds a key.
    std::vector<Command> buildCommands();
    bool handleKey(const KeyPress &press);
    void pageTurn(PageTurnDirection direction, bool isRepeat = false);
    void handleChartTap(double x, double width);
    void navigateSidebarHighlight(int delta);
    void jumpToIndex(int index);
    void jumpToHighlight();
    void enlargeChart(int direction);
    void resetToAutoFit();
    void toggleChords();
    void toggleComments();
    void toggleSidebar();
    void toggleChrome();
    void closePage();
    void showHelp();

    bool textChartShown() const;
    StageChartLook chartLook() const;
    const SetlistPlayContext *context() const;
    int entryCount() const;
    void requestFit();
    void runFit(QSizeF area);
    void onTextFitChanged();
    void storeFlag(const char *key, bool value);

    OwnedTask<> loadFlags();
    OwnedTask<> runHelp();

    Services m_services;
    StageSong m_stage;
    SongRowWatcher m_rowWatcher;
    SetlistPlaythrough m_playthrough;
    std::unique_ptr<PdfChartHost> m_pdf;
    PerformanceTextFitController m_textFit;
    StageFitScheduler m_fit;
    int m_fitCount = 0;
    // The text chart's bottom margin, clear of the next-up line and the metronome.
    double m_chartBottomPx = StageChartLook().padding.bottom();
    StagePalette m_palette;
    bool m_showChords = true;
    bool m_showComments = false;
    bool m_paperStage = false;
    bool m_controlsVisible = true;
    bool m_sidebarShown = false;
    std::vector<Command> m_commands;
    bool m_keyHeld = false; // the key that runs a command is a repeat: a held key never leaves the song
    StageSidebarState m_sidebar;
    ChartFontChoice m_chartFont = ChartFontChoice::system;
    Subscription m_chartFontSubscription;

    StageTopStrip *m_topStrip = nullptr;
    StageSetlistSidebar *m_sidebarView = nullptr;
    std::unique_ptr<ChartChrome> m_chrome;
    StageNextUpLine *m_nextUp = nullptr;
    LifeGuard m_life;
};

// Pushes the stage full screen and completes once it has closed.
Task<> openPerformanceScreen(PageContext context, PerformanceScreen::Services services, PerformanceArguments arguments);
