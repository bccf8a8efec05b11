/*
 * Builds the chart page of one song and keeps its parts in step: the two rows above the chart, the
 * chart area, the notes, the metronome and the playthrough of a set or library list. Button
 * presses reach run() through pageAction(), and run() hands each command to the method or part
 * that carries it out. Changes to the song, switches, text size or scope end in refresh(), which
 * places the notes, gathers facts() and passes the result on to the rows and the chart area. Reads
 * from the repositories are coroutines that call refresh() once their answer is in, so the page
 * never waits for them. enterSong() moves the shared model and everything tied to a song over
 * together.
 */
#include "screens/chart_view/chart_view_screen.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "common/async/fire_and_forget.h"
#include "common/text.h"
#include "data/repository/repositories.h"
#include "data/repository/settings_repository.h"
#include "data/repository/song_repository.h"
#include "media/reference_invoker.h"
#include "screen_models/autoscroll/chart_autoscroller.h"
#include "screen_models/chart_view/chart_page_widths.h"
#include "screen_models/metronome/metronome_host.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screen_models/setlist/setlist_override_resolvers.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/chart_view/chart_action_keys.h"
#include "screens/chords/chord_help_panel.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/chart_scroll_keys.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/route_stack.h"
#include "shell/menu/menu_services.h"
#include "shell/root/app_top_bar.h"
#include "shell/tour/model/first_run_coach_tour.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

// The services are moved into m_services at the start, so everything after that reads m_services
// and not the emptied parameter. The song is copied into the model, because arguments.song is
// needed again for initPlaythrough().
ChartViewScreen::ChartViewScreen(ChartViewArguments arguments, Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_model(arguments.song),
      m_textSize(m_services.clock,
                 [settings = &m_services.repositories.settings()](int size) {
                     // The callback holds the settings repository and not the page, and the write
                     // is not waited for, so a size can still be stored while the page is being
                     // destroyed.
                     fireAndForget(settings->setInt(QString::fromLatin1(ChartTextSize::kSettingKey), size), QStringLiteral("chart text size"));
                 }),
      m_rowWatcher(*this, m_services.repositories.songs()),
      m_notes(new ChartViewNotes(*this, m_services.repositories.notes(), m_services.identity, m_services.dialogs, m_services.messages,
                                 m_services.memberStores)),
      m_playthrough(*this), m_pdf(std::make_unique<PdfChartHost>(static_cast<PdfChartHostPage &>(*this),
                                                                 PdfChartHost::Services{.repository = m_services.repositories.pdfCharts(),
                                                                                        .settings = m_services.repositories.settings(),
                                                                                        .directory = m_services.pdf.directory,
                                                                                        .registry = m_services.shortcuts.registry,
                                                                                        .clock = m_services.clock}))
{
    setObjectName(QStringLiteral("chartViewScreen"));
    // The page must be able to hold the focus, by click as well as by Tab, or keyPressEvent()
    // would get no scroll keys and setFocus() would have no effect.
    setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topBar = std::make_unique<ChartViewTopBar>(
        *this,
        ChartViewTopBar::Services{m_services.shortcuts.routes, m_services.messages, m_services.seams.referenceInvoker,
                                  m_services.seams.referenceView, m_services.coachTour, m_services.shortcuts.menu},
        pageAction());
    column->addWidget(m_topBar->bar());
    // The metronome and the accent colour are passed as functions, not values: the row is made
    // before buildChrome() runs, and a theme chosen later replaces m_services.theme.
    m_controls = std::make_unique<ChartViewControls>(
        *this, ChartViewControls::Hooks{pageAction(), [this]() -> MetronomeHost & { return metronome(); },
                                        [this] { return m_services.theme.scheme.primary; }});
    column->addWidget(m_controls->row());

    // From here on m_chrome exists. The theme subscription, the playthrough and refresh() below
    // all reach into it, so this cannot move further down.
    buildChrome();
    // The stretch of 1 gives the chart area the height the two rows above leave over.
    column->addWidget(m_chrome->area(), 1);

    ScreenShortcuts::Options options;
    options.screenName = QString::fromLatin1(kScreenName);
    options.menuKeysLabel = QStringLiteral("F2");
    options.menuItems = [this] { return menuItems(); };
    options.pinnedControls = [this](QWidget *parent) { return pinnedControls(parent); };
    options.actions.set(IntentKind::EditItem, Action::run([this] { edit(); }));
    // Esc ends a pick of a note's new line and goes back to the note.
    options.actions.set(IntentKind::Cancel, Action::run([this] { m_notes->cancelReanchorPick(); }, [this] { return m_notes->pickActive(); }));
    options.restoreFocus = [this] { setFocus(); };
    m_shortcuts = new ScreenShortcuts(this, std::move(options), m_services.shortcuts);
    // With this page as the context object, Qt drops the connection when the page is destroyed.
    connect(&m_services.shortcuts.routes, &RouteStack::topRouteChanged, this, [this] { onRouteChanged(); });
    if (m_services.bandScope != nullptr)
        m_bandScopeSubscription = m_services.bandScope->subscribe([this](const BandScope &) { refresh(); });
    if (m_services.chartFont != nullptr)
        m_chartFontSubscription = m_services.chartFont->subscribe([this](const ChartFontChoice &) { refresh(); });
    // A theme chosen while the chart shows (in the settings) colours its chords and chord help too.
    if (m_services.themeChoice != nullptr) {
        // The theme is rebuilt in m_services first, so parts that read it later get the same
        // colours as the chart. The chord help may not have been built yet, hence the test.
        m_themeSubscription = m_services.themeChoice->subscribe([this](const AppThemeChoice &choice) {
            m_services.theme = buildAppTheme(choice);
            m_chrome->chart()->setTheme(m_services.theme);
            if (m_chordHelp != nullptr)
                m_chordHelp->setTheme(m_services.theme);
        });
    }

    m_playthrough.initPlaythrough(std::move(arguments.playContext), arguments.song);
    // The lookup captures the song repository directly, so it does not depend on the page when it
    // is called.
    m_playthrough.initLibrarySequence(std::move(arguments.librarySequence),
                                      [songs = &m_services.repositories.songs()](QString id) { return songs->getById(std::move(id)); });
    // Neither read is waited for. The page can be drawn with its starting values, and
    // loadSettings() draws it again once the stored ones are there.
    fireAndForget(loadSettings(), QStringLiteral("chart view settings"));
    fireAndForget(m_chrome->metronome().loadMetronomeSettings(), QStringLiteral("metronome settings"));
    // Registered here once the set and the library list are known; the PDF host registers again
    // whenever the page switches between text and PDF mode.
    registerShortcuts();
    refresh();
}

ChartViewScreen::~ChartViewScreen()
{
    // The order matters: m_life ends before anything is taken down, the chrome goes while the rest
    // of the page still stands, and the shortcuts are unregistered before the page's address
    // becomes invalid.
    m_life.end();
    m_chrome.reset();
    m_rowWatcher.disposeSongRowWatch();
    m_services.shortcuts.registry.unregisterScreen(QString::fromLatin1(kScreenName), this);
    // Hands a size that has not been stored yet to the callback given in the constructor, while
    // m_services still exists.
    m_textSize.flush();
}

bool ChartViewScreen::canEdit() const
{
    // Without a band scope the page may always edit. With one, the value is read anew on each
    // call, and the subscription made in the constructor refreshes the page when it changes.
    return m_services.bandScope == nullptr || m_services.bandScope->value().canEdit;
}

int ChartViewScreen::windowWidth() const
{
    // The width of the whole window and not of this page; the layout limits are compared with it.
    // window() returns the page itself while it has no parent window, so it is never null.
    return window()->width();
}

// Playing a song ---------------------------------------------------------------------------------

void ChartViewScreen::enterSong(const Song &song, const std::optional<SetlistEntry> &entry)
{
    // Metronome and autoscroll stop before the model changes, so neither runs on from the old song
    // into the new one.
    m_chrome->metronome().stopMetronome();
    m_chrome->autoscroller().stop();
    fireAndForget(m_chrome->autoscroller().loadFor(song, m_services.repositories.songs()), QStringLiteral("autoscroll speed"));
    // The model takes the new song before the row watch and the notes are moved over, because the
    // notes ask this page for the displayed song and chart.
    m_model.enterSong(song, entry);
    // The removal of a song is handled once per song, so the mark is cleared for the new one.
    m_purgeHandled = false;
    m_rowWatcher.watchSongRow(song.id());
    m_notes->enterSong(song.id());
    m_pdf->resetPdfChart();
    // The old song's audio file is forgotten at once. Until loadReferenceLinks() answers, the new
    // song counts as having none, rather than offering the wrong file.
    m_localAudio.reset();
    fireAndForget(loadReferenceLinks(), QStringLiteral("chart reference file"));
    if (m_chrome)
        refresh();
}

OwnedTask<> ChartViewScreen::loadReferenceLinks()
{
    // The id is kept in a local because the model may hold another song by the time the read
    // returns. Stepping from song A to song B during the read makes the ids differ, and A's file
    // is not stored for B.
    const QString songId = m_model.song().id();
    Task<std::optional<LocalAudioRef>> read = m_services.repositories.localAudio().getForSong(songId);
    std::optional<LocalAudioRef> file = co_await read;
    // An answer for a song the page has stepped away from is dropped.
    if (m_model.song().id() != songId)
        co_return;
    m_localAudio = std::move(file);
    refresh();
}

void ChartViewScreen::didChangePlayEntry(const SetlistPlayEntry &)
{
}

void ChartViewScreen::applySongRowUpdate(const Song &row)
{
    // The count is taken before the model changes, since refresh() places the notes again and
    // changes it. With 1 note without a line before and 3 after, the report is given the 1 to
    // compare with.
    const int orphansBefore = m_notes->orphanCount();
    m_model.applySongUpdate(row);
    refresh();
    m_notes->reportOrphansSince(orphansBefore);
}

bool ChartViewScreen::holdsSongRowUpdates() const
{
    // A new row can change the chart's lines, so it has to wait while the user is picking the line
    // a note moves to.
    return m_notes->pickActive();
}

void ChartViewScreen::showNotes()
{
    // toggleSwitch() flips the value, so without this test a call with the notes already shown
    // would hide them.
    if (!m_switches.notes)
        toggleSwitch(&ChartDisplaySwitches::notes, ChartDisplaySwitches::kShowNotesKey);
}

void ChartViewScreen::handleSongRowPurged()
{
    // A second report for the same song must not close another page or repeat the message.
    if (m_purgeHandled)
        return;
    m_purgeHandled = true;
    // The title, the routes and the message bar are fetched before the pop, because closing the
    // route can delete this page; nothing after it may touch a member.
    const QString title = m_model.song().title();
    RouteStack &routes = m_services.shortcuts.routes;
    MessageBarHost &messages = m_services.messages;
    // The page goes first, so the message shows on the page below it.
    if (routes.isInRoute(this))
        routes.popRouteOf(this);
    else if (routes.canPop())
        routes.maybePop();
    messages.hideCurrent();
    messages.showMessage(QStringLiteral("\"") + title + QStringLiteral("\" was removed while you were viewing it."));
}

std::optional<qint64> ChartViewScreen::effectiveTempo() const
{
    // Outside a set the pointer is null, which leaves the song and its stored chart as the sources
    // of the tempo.
    const SetlistPlayContext *context = m_playthrough.context() ? &*m_playthrough.context() : nullptr;
    return resolveEffectiveTempo(context, m_model.song(), m_model.storedChart());
}

void ChartViewScreen::transpose(int delta)
{
    // The step is shown first and then written to the set entry. Outside a set the last call does
    // nothing and the change stays in the model.
    m_model.transpose(delta);
    refresh();
    persistOverrideIfInSetlist();
}

void ChartViewScreen::changeCapo(int delta)
{
    m_model.changeCapo(delta);
    refresh();
    persistOverrideIfInSetlist();
}

void ChartViewScreen::persistOverrideIfInSetlist()
{
    const std::optional<SetlistPlayContext> &context = m_playthrough.context();
    if (!context)
        return;
    // The current entry is the base and the model puts its overrides into a copy, so the entry
    // held by the context is not changed here.
    const SetlistEntry entry = m_model.overrideEntry(context->current().entry);
    // The index goes along with the entry to say which place in the set is meant. The write is not
    // waited for, so the display does not lag behind storage.
    Task<> write = context->onEntryChanged()(context->index(), entry);
    fireAndForget(std::move(write), QStringLiteral("set entry override"));
}

// Display ----------------------------------------------------------------------------------------

OwnedTask<> ChartViewScreen::loadSettings()
{
    SettingsRepository &settings = m_services.repositories.settings();
    QStringList keys = ChartDisplaySwitches::storedKeys();
    keys << QString::fromLatin1(ChordHelpInstrumentState::kInstrumentKey) << QString::fromLatin1(ChordHelpInstrumentState::kEnabledKey);
    Task<QHash<QString, QString>> read = settings.getMany(keys);
    const QHash<QString, QString> values = co_await read;
    // A key without a stored row gives nullopt, which keeps "never set" apart from a stored empty
    // text. The lambda refers to the local values, so it must not outlive this coroutine.
    const auto stored = [&values](const char *key) -> std::optional<QString> {
        const auto at = values.constFind(QString::fromLatin1(key));
        return at == values.constEnd() ? std::nullopt : std::optional<QString>(*at);
    };
    m_textSize.loadStored(stored(ChartTextSize::kSettingKey));
    m_switches.applyStored(values);
    m_instruments.applyStored(stored(ChordHelpInstrumentState::kInstrumentKey), stored(ChordHelpInstrumentState::kEnabledKey));
    refresh();
}

OwnedTask<> ChartViewScreen::reloadChordHelpInstruments()
{
    // Reads just the enabled instruments again; the chosen instrument's key is not read, unlike in
    // loadSettings().
    Task<std::optional<QString>> read = m_services.repositories.settings().get(QString::fromLatin1(ChordHelpInstrumentState::kEnabledKey));
    const std::optional<QString> enabled = co_await read;
    m_instruments.reloadEnabled(enabled);
    refresh();
}

void ChartViewScreen::toggleSwitch(bool ChartDisplaySwitches::*shown, const char *key)
{
    // The switch is named by a member pointer, so one method serves them all. The caller must pair
    // it with its own key, or the value is stored under another switch's name.
    const bool value = !(m_switches.*shown);
    m_switches.*shown = value;
    fireAndForget(m_services.repositories.settings().setBool(QString::fromLatin1(key), value), QStringLiteral("chart view setting"));
    refresh();
}

void ChartViewScreen::cycleChordHelpInstrument()
{
    // While the chord help is hidden, the first press just shows it with the present instrument;
    // the next press moves on to another one.
    if (!m_switches.chordHelp) {
        toggleSwitch(&ChartDisplaySwitches::chordHelp, ChartDisplaySwitches::kChordHelpVisibleKey);
        return;
    }
    if (const std::optional<ChordDiagramInstrument> next = m_instruments.next())
        setChordHelpInstrument(*next);
}

void ChartViewScreen::setChordHelpInstrument(ChordDiagramInstrument instrument)
{
    // choose() makes the choice in memory and returns the text to store for it, so the refresh
    // below does not depend on the write.
    const QString stored = m_instruments.choose(instrument);
    fireAndForget(m_services.repositories.settings().set(QString::fromLatin1(ChordHelpInstrumentState::kInstrumentKey), stored),
                  QStringLiteral("chord help instrument"));
    refresh();
}

void ChartViewScreen::scrollChordHelp(int direction)
{
    if (!m_switches.chordHelp || m_chordHelp == nullptr)
        return;
    QScrollBar *bar = m_chordHelp->scrollArea()->verticalScrollBar();
    // Beside the chart the help scrolls down its height, otherwise across its width. The clamp
    // keeps the value in the bar's range: a step of -1 at position 0 stays at 0.
    if (m_chordHelp->inputs().side)
        bar->setValue(std::clamp(bar->value() + kChordHelpScrollStepPx * direction, 0, bar->maximum()));
    else {
        QScrollBar *across = m_chordHelp->scrollArea()->horizontalScrollBar();
        across->setValue(std::clamp(across->value() + kChordHelpScrollStepPx * direction, 0, across->maximum()));
    }
}

void ChartViewScreen::enlargeChart(int step)
{
    // step is +1 or -1 from run(). In PDF mode it changes the zoom and leaves the text size alone;
    // in text mode the page is laid out again only if the size really changed.
    if (m_pdf->isPdfMode())
        m_pdf->zoom().zoomBy(PdfChartView::kWheelZoomStep * step);
    else if (m_textSize.change(ChartTextSize::kStep * step, windowWidth()))
        refresh();
}

void ChartViewScreen::setTextSize(double size)
{
    if (m_textSize.set(size))
        refresh();
}

void ChartViewScreen::toggleFlash()
{
    metronome().toggleFlash();
}

void ChartViewScreen::jumpChart(bool toEnd)
{
    QScrollBar *bar = m_chrome->shownChart()->verticalScrollBar();
    // The maximum of a Qt scroll bar is the position with the last screenful in view, and it is 0
    // when everything fits, so both jumps then stay at the top.
    bar->setValue(toEnd ? bar->maximum() : 0);
}

// Commands ---------------------------------------------------------------------------------------

ChartPageFacts ChartViewScreen::facts() const
{
    // The facts are gathered afresh on every call and nothing is cached, so they match the page at
    // that moment. The note count is the exception: it is as old as the last recompute().
    ChartPageFacts facts;
    facts.pdfMode = m_pdf->isPdfMode();
    facts.inSet = m_playthrough.context().has_value();
    facts.hasLibrarySequence = m_playthrough.librarySequence().has_value();
    facts.canEdit = canEdit();
    // A PDF's pages show no chords of the chart text.
    facts.hasChords = !facts.pdfMode && m_model.displayedChart().hasChords();
    facts.transposeCapoDirty = m_model.transposeCapoDirty();
    // Printing waits until the search for a PDF is finished, since that decides what would be
    // printed. A song with a body of blanks and no PDF cannot be printed; the same song with a PDF
    // can.
    facts.printEnabled = m_pdf->isLookupFinished() && (facts.pdfMode || !isWhiteSpaceOnly(m_model.song().chordproBody()));
    facts.chordsShown = m_switches.chords;
    facts.commentsShown = m_switches.comments;
    facts.notesShown = m_switches.notes;
    facts.chordHelpShown = m_switches.chordHelp;
    facts.unanchoredNotes = m_notes->orphanCount();
    facts.metronomeRunning = m_chrome->metronome().on();
    const SongSummary summary = m_model.song().toSummary();
    facts.hasLocalAudioFile = m_localAudio.has_value();
    facts.hasSpotifyLink = hasReferenceLink(summary.spotifyUrl());
    facts.hasYoutubeLink = hasReferenceLink(summary.youtubeUrl());
    const ReferenceInvoker *players = m_services.seams.referenceInvoker;
    // Without a player service, empty holds are passed, so no player counts as holding anything.
    facts.currentTarget = resolveReferenceTarget(players != nullptr ? players->players().holds() : ReferencePlayerHolds{},
                                                 facts.hasLocalAudioFile, summary);
    // Depends on currentTarget, so it has to be set after it.
    facts.nextTarget = nextReferenceTarget(availableReferenceTargets(facts.hasLocalAudioFile, summary), facts.currentTarget);
    return facts;
}

void ChartViewScreen::run(ChartAction action)
{
    switch (action) {
    case ChartAction::edit: edit(); break;
    case ChartAction::openKeyDialog: openKeyDialog(); break;
    case ChartAction::transposeUp: transpose(+1); break;
    case ChartAction::transposeDown: transpose(-1); break;
    case ChartAction::capoUp: changeCapo(+1); break;
    case ChartAction::capoDown: changeCapo(-1); break;
    case ChartAction::saveTransposeCapo: saveTransposeCapo(); break;
    case ChartAction::copyToClipboard: copyToClipboard(); break;
    case ChartAction::exportFile: exportAsFile(); break;
    case ChartAction::print: printChart(); break;
    // Without a line index the comment goes to the very start of the chart.
    case ChartAction::addGeneralComment: m_notes->authorComment(std::nullopt); break;
    case ChartAction::addSongNote: m_notes->addSongNote(); break;
    case ChartAction::perform:
        if (m_services.seams.perform)
            m_services.seams.perform(m_model.song(), m_playthrough.context(), m_model.transposeSteps(), m_model.capo());
        break;
    case ChartAction::toggleChords: toggleSwitch(&ChartDisplaySwitches::chords, ChartDisplaySwitches::kShowChordsKey); break;
    case ChartAction::toggleComments: toggleSwitch(&ChartDisplaySwitches::comments, ChartDisplaySwitches::kShowCommentsKey); break;
    case ChartAction::toggleNotes: toggleSwitch(&ChartDisplaySwitches::notes, ChartDisplaySwitches::kShowNotesKey); break;
    case ChartAction::enlarge: enlargeChart(+1); break;
    case ChartAction::shrink: enlargeChart(-1); break;
    case ChartAction::toggleChordHelp: toggleSwitch(&ChartDisplaySwitches::chordHelp, ChartDisplaySwitches::kChordHelpVisibleKey); break;
    case ChartAction::cycleChordHelpInstrument: cycleChordHelpInstrument(); break;
    case ChartAction::scrollChordHelpUp: scrollChordHelp(-1); break;
    case ChartAction::scrollChordHelpDown: scrollChordHelp(+1); break;
    case ChartAction::openTempoDialog: openTempoDialog(); break;
    case ChartAction::jumpToTop: jumpChart(false); break;
    case ChartAction::jumpToBottom: jumpChart(true); break;
    case ChartAction::toggleMetronome: metronome().toggleMetronome(); break;
    case ChartAction::toggleFlash: toggleFlash(); break;
    case ChartAction::toggleAutoscroll: autoscroller().toggle(); break;
    case ChartAction::autoscrollSlower: autoscroller().nudge(ChartAutoscroller::kSlowerFactor); break;
    case ChartAction::autoscrollFaster: autoscroller().nudge(ChartAutoscroller::kFasterFactor); break;
    case ChartAction::previousSong: m_playthrough.goPrevious(); break;
    case ChartAction::nextSong: m_playthrough.goNext(); break;
    case ChartAction::openBandMenu:
        if (m_services.shortcuts.menu != nullptr)
            m_services.shortcuts.menu->band.open(this);
        break;
    // The five playback commands share one call; playReference() tells them apart again.
    case ChartAction::togglePlayback:
    case ChartAction::toggleSecondaryPlayback:
    case ChartAction::playSpotify:
    case ChartAction::playYoutube:
    case ChartAction::toggleLocalAudio: playReference(action); break;
    // Print joins through its own page.
    default: break;
    }
}

void ChartViewScreen::playReference(ChartAction action)
{
    // Both the players and the view are needed. topBarInputs() tests the same pair, so a change to
    // this condition belongs there too.
    ReferenceInvoker *invoker = m_services.seams.referenceInvoker;
    if (invoker == nullptr || !m_services.seams.referenceView)
        return;
    const ReferenceView view = m_services.seams.referenceView(this);
    const SongSummary song = m_model.song().toSummary();
    switch (action) {
    case ChartAction::togglePlayback: fireAndForget(invoker->toggleReference(view, song), QStringLiteral("chart reference")); break;
    case ChartAction::toggleSecondaryPlayback:
        fireAndForget(invoker->toggleSecondaryReference(view, song), QStringLiteral("chart reference"));
        break;
    case ChartAction::playSpotify: fireAndForget(invoker->playSpotifyTrack(view, song), QStringLiteral("chart reference")); break;
    case ChartAction::playYoutube: fireAndForget(invoker->playYoutubeVideo(view, song), QStringLiteral("chart reference")); break;
    // Stands for toggleLocalAudio, the one command run() sends here that has no case above. A
    // playback command added to run() needs its own case, or it would start the local file.
    default: fireAndForget(invoker->toggleLocalAudio(view, song), QStringLiteral("chart reference")); break;
    }
}

std::function<void(ChartAction)> ChartViewScreen::pageAction()
{
    // The function may be kept by something that outlives the page. QPointer turns null when the
    // page is destroyed, and a late press then does nothing.
    return [page = QPointer<ChartViewScreen>(this)](ChartAction action) {
        if (page)
            page->run(action);
    };
}

// Below the artist width the set's step buttons move out of the row into the pinned controls.
QWidget *ChartViewScreen::pinnedControls(QWidget *parent)
{
    const std::optional<ChartSequenceFacts> sequence = chartSequenceFacts(m_playthrough);
    // No pinned buttons at the limit width itself or above, nor when the page has neither a set
    // nor a list to step through; null tells the caller there are none.
    if (windowWidth() >= kChartArtistWidthPx || !sequence)
        return nullptr;
    return m_controls->pinned(*sequence, actionKeys(), parent);
}

ChartActionKeys ChartViewScreen::actionKeys(const ChartPageFacts &now) const
{
    // The leading :: picks the free function rather than a class member of the same name. It gets
    // the facts passed in, so keys and buttons are worked out from one state.
    return chartActionKeys(::buildShortcutEntries(now));
}

ChartTopBarInputs ChartViewScreen::topBarInputs(ChartActionKeys keys) const
{
    const Song &song = m_model.song();
    // The values are matched by position. Several neighbours are bools, so swapping two of them
    // would still compile and show the wrong state.
    return ChartTopBarInputs{windowWidth(),
                             song.title(),
                             song.artist(),
                             !m_pdf->isPdfMode(),
                             m_model.displayedChart().hasChords(),
                             m_switches,
                             m_notes->orphanCount(),
                             canEdit(),
                             m_services.seams.referenceInvoker != nullptr && bool(m_services.seams.referenceView),
                             song.toSummary(),
                             m_localAudio.has_value(),
                             std::move(keys)};
}

void ChartViewScreen::refresh()
{
    // The notes come first: facts() and topBarInputs() read the number of notes without a line,
    // which would otherwise be from before the change.
    m_notes->recompute();
    const ChartPageFacts now = facts();
    const ChartActionKeys keys = actionKeys(now);
    // The keys are copied here and used again for the controls, so both rows show the same
    // shortcuts.
    m_topBar->show(chartTopBar(topBarInputs(keys)));
    m_controls->show(chartControls(m_model, now, effectiveTempo(), chartSequenceFacts(m_playthrough), windowWidth(), keys), keys);
    refreshChartArea();
    // A refresh can come before the constructor has reached the shortcuts, so the pointer is
    // tested.
    if (m_shortcuts != nullptr)
        m_shortcuts->refreshPinnedControls();
}

void ChartViewScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Contents and places of the buttons depend on the window's width, for example whether the
    // step buttons are pinned, so a new layout is not enough.
    refresh();
}

// A page pushed over this one stops the metronome (a dialog leaves it running); back on top, the
// page takes the focus and reads the count-in again, which the settings may have changed.
void ChartViewScreen::onRouteChanged()
{
    RouteStack &routes = m_services.shortcuts.routes;
    if (routes.isCoveredByPage(this)) {
        metronome().stopMetronome();
        return;
    }
    // With a dialog on top neither test holds, and the focus and the metronome are left as they
    // are.
    if (routes.isRouteCurrent(this)) {
        setFocus();
        fireAndForget(metronome().loadCountInMeasures(), QStringLiteral("metronome count-in"));
    }
}

void ChartViewScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The constructor's refresh may have run before the page was in its window, with windowWidth()
    // giving the page's own size; here the real width is known.
    refresh();
}

void ChartViewScreen::keyPressEvent(QKeyEvent *event)
{
    // Keys the scroll handler does not use go to QWidget, which ignores them so that the parent
    // widgets get their turn.
    if (!chartScrollKeyHandler(m_chrome->shownChart(), *event))
        QWidget::keyPressEvent(event);
}

Task<> openChartView(PageContext context, ChartViewScreen::Services services, ChartViewArguments arguments)
{
    // The lambda is mutable because it moves its captures into the page. It can build one page; a
    // second call would find the services and arguments emptied.
    Task<> pushed = pushLibraryScreen(context, [services = std::move(services), arguments = std::move(arguments)]() mutable -> QWidget * {
        return new ChartViewScreen(std::move(arguments), std::move(services));
    });
    co_await pushed;
}
