/*
 * Puts the performance stage together and keeps it in step with the song, the set, the settings
 * and the window. Whatever changes one of these updates the members and then calls refresh(),
 * which works out the palette and the sidebar's visibility and hands fresh values to the strip,
 * the sidebar and the chart. A change that can alter how much room the text takes also calls
 * requestFit(), which leads by way of the scheduler to runFit(). The chrome calls back through
 * hooks for gestures, tempo and the placing of the corner controls. The destructor gives back the
 * display and the window that the constructor took.
 */
#include "screens/stage/performance_screen.h"

#include "common/async/fire_and_forget.h"
#include "common/observable/value_holder.h"
#include "common/text.h"
#include "data/repository/repositories.h"
#include "data/repository/settings_repository.h"
#include "data/repository/song_repository.h"
#include "screen_models/autoscroll/chart_autoscroller.h"
#include "screen_models/chart_view/chart_area_content.h"
#include "screen_models/metronome/metronome_host.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screen_models/setlist/setlist_override_resolvers.h"
#include "screens/autoscroll/autoscroll_transport_pill.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/chart_chrome/chart_empty_state.h"
#include "screens/pdf/pdf_chart_view.h"
#include "screens/stage/paper_stage_theme.h"
#include "screens/stage/stage_next_up_line.h"
#include "screens/stage/stage_setlist_sidebar.h"
#include "screens/stage/stage_top_strip.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/route_stack.h"
#include "shell/theme/theme_style.h"
#include "shell/widgets/library_empty_state.h"
#include "shell/window/display_keep_awake.h"
#include "shell/window/window_full_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>

// The palette starts without the paper look, because loadFlags() reads that setting only later.
// The fit's step is posted with a zero timer tied to this widget: it runs when control is back in
// the event loop, and Qt drops it if the screen is destroyed first.
PerformanceScreen::PerformanceScreen(PerformanceArguments arguments, Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_stage(arguments.song, arguments.handover),
      m_rowWatcher(*this, m_services.repositories.songs()), m_playthrough(*this),
      m_pdf(std::make_unique<PdfChartHost>(static_cast<PdfChartHostPage &>(*this),
                                           PdfChartHost::Services{.repository = m_services.repositories.pdfCharts(),
                                                                  .settings = m_services.repositories.settings(),
                                                                  .directory = m_services.pdf.directory,
                                                                  .registry = m_services.shortcuts.registry,
                                                                  .clock = m_services.clock})),
      m_textFit(m_services.repositories.settings(), m_services.clock, [this] { onTextFitChanged(); }),
      m_fit(m_services.clock, StageFitScheduler::Hooks{[this] { return textChartShown(); },
                                                       [this](std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); },
                                                       [this](QSizeF area) { runFit(area); }}),
      m_palette(resolveStagePalette(false, m_services.theme))
{
    setObjectName(QStringLiteral("performanceScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The font source may be absent, and the chart then keeps the default choice. Another font
    // changes the width and height of the text, so a change asks for a new fit and not just a
    // refresh.
    if (m_services.chartFont != nullptr) {
        m_chartFont = m_services.chartFont->value();
        m_chartFontSubscription = m_services.chartFont->subscribe([this](const ChartFontChoice &choice) {
            m_chartFont = choice;
            requestFit();
            refresh();
        });
    }

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_topStrip = new StageTopStrip(column);
    columnLayout->addWidget(m_topStrip);
    buildChrome();
    // The stretch gives the chart area all the height the top strip leaves, and the whole column
    // when the strip is hidden.
    columnLayout->addWidget(m_chrome->area(), 1);
    row->addWidget(column, 1);
    m_sidebarView = new StageSetlistSidebar(this);
    m_sidebarView->hide();
    row->addWidget(m_sidebarView);

    ScreenShortcuts::Options options;
    options.screenName = QString::fromLatin1(kScreenName);
    options.restoreFocus = [this] { setFocus(); };
    new ScreenShortcuts(this, std::move(options), m_services.shortcuts);
    // Built before the key handler is set, so that the first press already finds a list to look
    // in.
    m_commands = buildCommands();
    KeyScope::on(this)->setKeyHandler([this](const KeyPress &press) { return handleKey(press); });

    // Opening, in order: the stored flags, the help rows, the first song, the minimum text size,
    // the autoscroll speed, the metronome's settings, then the display and the window.
    fireAndForget(loadFlags(), QStringLiteral("stage flags"));
    m_pdf->syncShortcutRegistration();
    // Entering a song uses the chrome without a null test, so the playthrough must not start
    // before buildChrome() has run.
    m_playthrough.initPlaythrough(std::move(arguments.playContext), arguments.song);
    fireAndForget(m_textFit.loadBaseline(), QStringLiteral("stage text size"));
    fireAndForget(autoscroller().loadFor(m_stage.song(), m_services.repositories.songs()), QStringLiteral("autoscroll speed"));
    fireAndForget(metronome().loadMetronomeSettings(), QStringLiteral("metronome settings"));
    // Both services may be absent. The destructor undoes each call under the same test, so a
    // change to one end needs its counterpart at the other.
    if (m_services.keepAwake != nullptr)
        m_services.keepAwake->keepAwake();
    if (m_services.fullScreen != nullptr)
        m_services.fullScreen->enterFullScreen();
    refresh();
}

PerformanceScreen::~PerformanceScreen()
{
    m_life.end();
    m_rowWatcher.disposeSongRowWatch();
    m_services.shortcuts.registry.unregisterScreen(QString::fromLatin1(kScreenName), this);
    // The chrome goes while the members its hooks read are still alive. The pointer is already
    // null while the old chrome is being destroyed, so a refresh() or a viewport event arriving in
    // that time stops at the null test.
    m_chrome.reset();
    if (m_services.keepAwake != nullptr)
        m_services.keepAwake->allowSleep();
    if (m_services.fullScreen != nullptr)
        m_services.fullScreen->leaveFullScreen();
}

// Null when no set is being played. The pointer leads into the playthrough's own value, so ask for
// it again after a change of song instead of keeping it.
const SetlistPlayContext *PerformanceScreen::context() const
{
    return m_playthrough.context() ? &*m_playthrough.context() : nullptr;
}

int PerformanceScreen::entryCount() const
{
    return context() != nullptr ? static_cast<int>(context()->entries().size()) : 0;
}

// The fit scheduler's condition: a PDF, or a song whose text is empty or only white space, has no
// text to measure.
bool PerformanceScreen::textChartShown() const
{
    return !m_pdf->isPdfMode() && !isWhiteSpaceOnly(m_stage.song().chordproBody());
}

// Building ---------------------------------------------------------------------------------------

void PerformanceScreen::buildChrome()
{
    const QPointer<PerformanceScreen> page(this);
    ChartChrome::Hooks hooks;
    // The page pointer reads null once the screen is gone; the tempo is then none, and the beats
    // in a bar fall back to 4.
    hooks.tempo = [page] { return page ? page->m_stage.effectiveTempo(page->context()) : std::nullopt; };
    hooks.beatsPerBar = [page] { return page ? resolveBeatsPerBar(page->m_stage.chart().original) : 4; };
    hooks.metronomeChanged = [page] {
        if (page)
            page->refresh();
    };
    hooks.gestures = [page] { return page->gestureOptions(); };
    hooks.pillPlaced = [page] {
        if (page)
            page->placeCornerControls();
    };
    m_chrome = std::make_unique<ChartChrome>(*this, ChartChrome::Names{"stageChartArea", "stageChartStack", "stageChart", "stagePdfChart"},
                                             ChartChrome::Services{.clock = m_services.clock,
                                                                   .settings = m_services.repositories.settings(),
                                                                   .messages = m_services.messages,
                                                                   .dock = m_services.dock,
                                                                   .pdf = m_services.pdf},
                                             std::move(hooks), ChartChrome::Look{buildAppTheme(m_services.theme), {}, false});
    ChordProView *chart = m_chrome->chart();
    chart->setFrameShape(QFrame::NoFrame);
    // The text is laid out in the viewport, so the fit follows that widget's size, through
    // eventFilter(), and not the size of the screen.
    chart->viewport()->installEventFilter(this);
    // A child of the chart layer, so its position counts from that layer's corner;
    // placeCornerControls() converts the other controls' positions to match.
    m_nextUp = new StageNextUpLine(m_chrome->chartLayer());
    m_nextUp->hide();
    // Uses the paper flag's starting value; loadFlags() sets the look again if the stored one
    // differs.
    m_chrome->setPillLook(stageTheme(), !m_paperStage);
}

// The paper stage's light look, which is known only once the flags are read.
AppTheme PerformanceScreen::stageTheme() const
{
    return m_paperStage ? paperStageTheme(m_services.theme) : buildAppTheme(m_services.theme);
}

// The text chart's: pinches set the text size in its steps.
ChartGestureLayer::Options PerformanceScreen::gestureOptions()
{
    const QPointer<PerformanceScreen> page(this);
    ChartGestureLayer::Options gestures;
    gestures.currentScale = [page] { return page ? page->m_textFit.shownSize() : 0.0; };
    gestures.onScale = [page](double size) {
        if (page)
            page->m_textFit.setManual(size);
    };
    gestures.scaleStep = PerformanceTextFitController::kSizeStep;
    gestures.onTap = [page](double x, double width) {
        if (page)
            page->handleChartTap(x, width);
    };
    // A swipe goes straight to another song without trying a page turn first, and does nothing
    // outside a set.
    gestures.onSwipePrevious = [page] {
        if (page && page->context() != nullptr)
            page->m_playthrough.goPrevious();
    };
    gestures.onSwipeNext = [page] {
        if (page && page->context() != nullptr)
            page->m_playthrough.goNext();
    };
    return gestures;
}

// Reads the three flags one after another and applies each as it arrives. A flag that was never
// stored, or that equals the current value, changes nothing and costs no refresh. Chords and
// comments change the text's height and so need a new fit; paper changes only colours.
OwnedTask<> PerformanceScreen::loadFlags()
{
    SettingsRepository &settings = m_services.repositories.settings();
    Task<std::optional<bool>> chordsRead = settings.getBool(QString::fromLatin1(kShowChordsKey));
    const std::optional<bool> chords = co_await chordsRead;
    if (chords && *chords != m_showChords) {
        m_showChords = *chords;
        requestFit();
        refresh();
    }
    Task<std::optional<bool>> commentsRead = settings.getBool(QString::fromLatin1(kShowCommentsKey));
    const std::optional<bool> comments = co_await commentsRead;
    if (comments && *comments != m_showComments) {
        m_showComments = *comments;
        requestFit();
        refresh();
    }
    Task<std::optional<bool>> paperRead = settings.getBool(QString::fromLatin1(kPaperStageKey));
    const std::optional<bool> paper = co_await paperRead;
    if (paper && *paper != m_paperStage) {
        m_paperStage = *paper;
        // refresh() sets neither the pill's look nor the colours of an empty-chart panel already
        // made. So the pill is given its look here, and the panel is dropped for refresh() to make
        // again in the new colours.
        m_chrome->setPillLook(stageTheme(), !*paper);
        m_chrome->dropEmptyState();
        refresh();
    }
}

// Playing a song ---------------------------------------------------------------------------------

void PerformanceScreen::enterSong(const Song &song, const std::optional<SetlistEntry> &entry)
{
    // The stage takes the new song first, because the chart, the strip and the text conditions
    // below read it from there. What belonged to the former song is then cleared: its empty panel,
    // its PDF, the metronome and a turn under way. The fit and the refresh come last, on the new
    // state.
    m_stage.enterSong(song, entry);
    m_rowWatcher.watchSongRow(song.id());
    m_chrome->dropEmptyState();
    m_pdf->resetPdfChart();
    metronome().stopMetronome();
    m_chrome->stopTurn();
    fireAndForget(m_textFit.loadFor(song.id()), QStringLiteral("stage text size"));
    requestFit();
    refresh();
}

// Autoscroll stops before the chart goes back to the top; still running, it could scroll the new
// song on from there. The new song's own speed is then loaded, and the highlight is cleared so
// that it does not stay on a row chosen during the last song.
void PerformanceScreen::didChangePlayEntry(const SetlistPlayEntry &entry)
{
    autoscroller().stop();
    m_chrome->shownChart()->verticalScrollBar()->setValue(0);
    fireAndForget(autoscroller().loadFor(entry.song, m_services.repositories.songs()), QStringLiteral("autoscroll speed"));
    m_sidebar.clearHighlight();
    refresh();
}

// A changed chart text or key derives the chart again, and the new chart is fitted anew.
void PerformanceScreen::applySongRowUpdate(const Song &row)
{
    // Read before the update, which replaces the song this is compared with. A song that turns
    // from text to PDF or back needs another empty-chart panel, so the one made for the old kind
    // is dropped.
    const bool pdfBefore = m_stage.song().chartIsPdf();
    if (m_stage.applySongUpdate(row))
        requestFit();
    if (pdfBefore != row.chartIsPdf())
        m_chrome->dropEmptyState();
    refresh();
}

// Showing ----------------------------------------------------------------------------------------

void PerformanceScreen::refresh()
{
    // Callbacks can arrive before the chrome is built or while it is being destroyed.
    if (!m_chrome)
        return;
    m_palette = resolveStagePalette(m_paperStage, m_services.theme);
    // Worked out before the parts are refreshed, as the strip and the sidebar read it, and so does
    // the Enter command to know whether it applies. It depends on the width, which is why a resize
    // refreshes the whole screen.
    m_sidebarShown = stageSidebarShown(context() != nullptr, width(), m_sidebar.collapsed());
    refreshTopStrip();
    refreshSidebar();
    refreshChart();
    if (const SetlistPlayContext *set = context()) {
        m_nextUp->setLine(stagePeekLabel(*set), m_palette.mutedTone);
        m_nextUp->show();
    } else {
        m_nextUp->hide();
    }
    // Placed only after the next-up line is shown or hidden, because placing the pill leads to
    // placeCornerControls(), which reserves room for the line only when it is not hidden.
    m_chrome->placePill();
    update();
}

void PerformanceScreen::refreshTopStrip()
{
    m_topStrip->setVisible(m_controlsVisible);
    // A hidden strip gets no new values. That is enough, since toggleChrome() refreshes after it
    // shows the strip again.
    if (!m_controlsVisible)
        return;
    const QPointer<PerformanceScreen> page(this);
    const Song &song = m_stage.song();
    StageTopStrip::Config strip;
    strip.palette = m_palette;
    strip.title = normalizeSingleLineText(song.title());
    strip.artist = normalizeSingleLineText(song.artist());
    strip.facts = m_stage.facts(context());
    if (context() != nullptr)
        strip.position = m_playthrough.sequencePositionLabel();
    strip.textChart = !m_pdf->isPdfMode();
    // Always false for a PDF, even when the song also has text with chords.
    strip.hasChords = strip.textChart && m_stage.chart().shown.hasChords();
    strip.chordsOn = m_showChords;
    strip.commentsOn = m_showComments;
    strip.metronome = &metronome();
    // Leaves the collapsed state out, unlike m_sidebarShown, so the button stays there to bring a
    // collapsed sidebar back.
    strip.sidebarToggle = stageSidebarCanShow(context() != nullptr, width());
    strip.sidebarShown = m_sidebarShown;
    // Looks the keys up at the time of the call, so a rebuilt command list gives its new labels.
    strip.keysOf = [page](const char *commandId) { return page ? commandKeysLabel(page->m_commands, QString::fromLatin1(commandId)) : QString(); };
    strip.onClose = [page] { if (page) page->closePage(); };
    strip.onToggleChords = [page] { if (page) page->toggleChords(); };
    strip.onToggleComments = [page] { if (page) page->toggleComments(); };
    strip.onEnlarge = [page](int direction) { if (page) page->enlargeChart(direction); };
    strip.onToggleSidebar = [page] { if (page) page->toggleSidebar(); };
    m_topStrip->setConfig(std::move(strip));
}

void PerformanceScreen::refreshSidebar()
{
    m_sidebarView->setVisible(m_sidebarShown);
    const SetlistPlayContext *set = context();
    if (!m_sidebarShown || set == nullptr)
        return;
    StageSetlistSidebar::Config sidebar;
    for (std::size_t i = 0; i < set->entries().size(); ++i) {
        const Song &song = set->entries()[i].song;
        // The break labels run parallel to the entries: label i belongs to entry i, so there must
        // be at least as many of them.
        sidebar.rows.push_back({normalizeSingleLineText(song.title()), normalizeSingleLineText(song.artist()), set->breakLabels()[i]});
    }
    sidebar.current = set->index();
    sidebar.highlight = m_sidebar.highlight();
    sidebar.palette = m_palette;
    sidebar.onJump = [page = QPointer<PerformanceScreen>(this)](int index) {
        if (page)
            page->jumpToIndex(index);
    };
    sidebar.jumpKeys = commandKeysLabel(m_commands, QStringLiteral("stage.jumpToHighlight"));
    m_sidebarView->setConfig(std::move(sidebar));
}

// Both runFit() and showTextChart() take their look from here, so the text that is measured has
// the same content, fonts and margins as the text that is shown. Anything new that affects the
// layout belongs here, or the fitted size will not suit the chart.
StageChartLook PerformanceScreen::chartLook() const
{
    const StageChart &chart = m_stage.chart();
    const Song &song = m_stage.song();
    std::optional<int> tempo;
    if (song.tempo())
        tempo = static_cast<int>(*song.tempo());
    StageChartLook look;
    look.padding.setBottom(m_chartBottomPx);
    look.source = ChartSource{chart.shown, chart.capo, chart.declaredCapo, m_showChords, m_showComments,
                              ChartMetadata{song.title(), song.artist(), song.songKey(), tempo}};
    if (const std::optional<QString> family = chartFontFamily(m_chartFont)) {
        look.families << *family << chartFontFamilyFallback(m_chartFont);
        // Empty names are removed because showTextChart() takes the first entry as the font family
        // and the others as fallbacks.
        look.families.removeAll(QString());
    }
    return look;
}

void PerformanceScreen::refreshChart()
{
    const Song &song = m_stage.song();
    const QPointer<PerformanceScreen> page(this);
    ChartChrome::Fill fill;
    fill.text = [page](ChordProView &chart) { page->showTextChart(chart); };
    // The pages keep the text chart's margins, on the palette's background.
    fill.pdfArguments = [page] {
        // The padding is that of a fresh look, without the larger bottom margin that
        // keepChartClearOf() sets for the text chart.
        return PdfChartViewArguments{*page->m_pdf->file(), page->m_pdf->chartRef(), &page->m_pdf->zoom(), StageChartLook().padding,
                                     page->m_palette.background};
    };
    // A failure's text takes the stage's colours, light on paper.
    fill.pdfTheme = [page] { return page->stageTheme(); };
    fill.pdfZoom = &m_pdf->zoom();
    fill.emptyState = [page](QWidget *parent) { return page->makeEmptyState(parent); };
    m_chrome->show(chartAreaContent(m_pdf->isPdfMode(), m_pdf->isLookupFinished(), song.chartIsPdf(), isWhiteSpaceOnly(song.chordproBody())), fill);
}

// The panel takes its colours from its parent when it is made; its texts keep the application's
// label colours unless given their own: the title, then the message.
QWidget *PerformanceScreen::makeEmptyState(QWidget *parent)
{
    const AppTheme theme = stageTheme();
    m_chrome->area()->setPalette(themePalette(theme));
    LibraryEmptyState *panel = makeChartEmptyState(m_stage.song(), &m_services.shortcuts.routes, {}, parent);
    // Relies on the title being the first label found; a label placed ahead of it in the panel
    // would take the title's colour.
    bool title = true;
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, title ? theme.scheme.onSurface : theme.scheme.onSurfaceVariant);
        label->setPalette(colours);
        title = false;
    }
    return panel;
}

void PerformanceScreen::showTextChart(ChordProView &chart)
{
    const StageChartLook look = chartLook();
    const ChartSource &source = look.source;
    ChordProViewArguments arguments;
    arguments.song = source.song;
    arguments.capo = source.capo;
    arguments.declaredCapo = source.declaredCapo;
    arguments.showChords = source.showChords;
    arguments.showComments = source.showComments;
    // The size comes from the text fit and not from the look, since it is what the fit searches
    // for with that look.
    arguments.style = ChordProStyle{m_textFit.shownSize(), m_palette.lyricText, m_palette.chordAccent, m_palette.commentAccent, look.padding};
    arguments.padding = look.padding;
    // With no family chosen, the font arguments keep their defaults.
    if (!look.families.isEmpty()) {
        arguments.fontFamily = look.families.first();
        arguments.fontFamilyFallback = look.families.mid(1);
    }
    arguments.title = source.metadata.title;
    arguments.artist = source.metadata.artist;
    arguments.songKey = source.metadata.songKey;
    arguments.tempo = source.metadata.tempo;
    chart.setArguments(std::move(arguments));
}

// The next-up line stands over the chart above the pill, clear of the metronome when it shows;
// the text chart ends above both.
void PerformanceScreen::placeCornerControls()
{
    const AutoscrollTransportPill *pill = m_chrome->pill();
    if (pill == nullptr)
        return;
    // The pill and the metronome are placed in the coordinates around the chart layer, so the
    // layer's top is subtracted from theirs. With the layer at 40, a pill at 640 stands at 600
    // within the layer.
    const QRect chart = m_chrome->chartLayer()->geometry();
    std::optional<double> metronomeTop;
    if (const MetronomeOverlay *overlay = m_chrome->metronomeOverlay(); overlay != nullptr && metronome().on())
        if (const std::optional<int> top = overlay->columnTop())
            metronomeTop = *top - chart.top();
    std::optional<double> overlaysTop = metronomeTop;
    // isHidden() asks about the line's own flag, so the line is given its place even while the
    // window itself is not on screen yet.
    if (!m_nextUp->isHidden()) {
        const int lineWidth = static_cast<int>(stageNextUpWidth(chart.width(), metronomeTop.has_value()));
        const int lineHeight = m_nextUp->sizeHint().height();
        const int lineBottom = static_cast<int>(stageNextUpBottom(pill->y() - chart.top(), metronomeTop));
        m_nextUp->setGeometry(chart.width() - kCornerMarginPx - lineWidth, lineBottom - lineHeight, lineWidth, lineHeight);
        m_nextUp->raise();
        // The line's top edge becomes the limit for the text: with its bottom at 560 and a height
        // of 20 it starts at 540, and 540 is passed on.
        overlaysTop = lineBottom - lineHeight;
    }
    keepChartClearOf(chart.height(), overlaysTop);
}

// A changed margin lays the chart out again and fits it anew.
void PerformanceScreen::keepChartClearOf(int areaHeight, std::optional<double> overlaysTop)
{
    // Starts from the default padding each time. Starting from m_chartBottomPx would add to a
    // margin already enlarged, and it could not shrink again when the overlays go.
    const double bottom = stageChartBottomMargin(StageChartLook().padding.bottom(), areaHeight, overlaysTop);
    if (bottom == m_chartBottomPx)
        return;
    m_chartBottomPx = bottom;
    requestFit();
    // Only the chart is refreshed: a full refresh() would place the pill again and lead back here.
    refreshChart();
}

void PerformanceScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_palette.background);
}

void PerformanceScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

bool PerformanceScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event goes on to the viewport, which still handles its own resize.
    if (event->type() == QEvent::Resize && m_chrome && watched == m_chrome->chart()->viewport())
        m_fit.scheduleAutoFit(QSizeF(m_chrome->chart()->viewport()->size()));
    return QWidget::eventFilter(watched, event);
}

// Text fit ---------------------------------------------------------------------------------------

void PerformanceScreen::requestFit()
{
    // Before the viewport has reported a size there is only this mark; its first resize then
    // schedules the fit.
    m_fit.setFitPending();
    if (const std::optional<QSizeF> &size = m_fit.lastSize())
        m_fit.scheduleAutoFit(*size);
}

void PerformanceScreen::runFit(QSizeF area)
{
    const StageChartLook look = chartLook();
    const AutoFitProbe probe(look, area);
    bool probed = false;
    // The probe is captured by reference and lives only until this method returns, so
    // resolveAuto() has to finish measuring within the call. A run that settles on a size without
    // calling the probe is not counted.
    m_textFit.resolveAuto(
        [&probe, &probed](double size) {
            probed = true;
            return probe(size);
        },
        area, stageFitInputs(look));
    if (probed)
        ++m_fitCount;
}

// The new size reaches the chart by way of refresh(), which ends in showTextChart() reading it
// from m_textFit.
void PerformanceScreen::onTextFitChanged()
{
    requestFit();
    refresh();
}

Task<> openPerformanceScreen(PageContext context, PerformanceScreen::Services services, PerformanceArguments arguments)
{
    // The builder moves its captures into the screen, so it can serve for one screen only; mutable
    // is what lets it move them.
    Task<> pushed = pushLibraryScreen(context, [services = std::move(services), arguments = std::move(arguments)]() mutable -> QWidget * {
        return new PerformanceScreen(std::move(arguments), std::move(services));
    });
    co_await pushed;
}
