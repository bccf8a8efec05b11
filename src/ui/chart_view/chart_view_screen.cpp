/*
 * Shows one song as a text chart, a PDF or an empty panel, and carries out the commands given on
 * it. Shortcuts, menu rows and steppers arrive in run(), which changes the model, the display
 * switches or the text size; refresh() then brings the notes, bars and chart area in line with
 * that state. Changes to the song itself go through guardedInteraction and tryUpdateSong. The
 * page's coroutines take it as a QPointer by value and test it after a wait, since it can be
 * closed meanwhile. m_chrome must exist before a song is entered or the page refreshed.
 */
#include "ui/chart_view/chart_view_screen.h"

#include "chordpro/chord_pro_parser.h"
#include "chordpro/metadata_edits.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/text.h"
#include "export/clipboard_export.h"
#include "export/export_filename.h"
#include "export/export_metadata.h"
#include "keyboard/app_shortcut_registry.h"
#include "keyboard/chart_scroll_keys.h"
#include "keyboard/message_bar_host.h"
#include "keyboard/route_stack.h"
#include "keyboard/shortcut_tooltip.h"
#include "metronome/metronome_host.h"
#include "pdf/pdf_chart_print.h"
#include "pdf/pdf_zoom_controller.h"
#include "menu/menu_services.h"
#include "reference/players/reference_invoker.h"
#include "repository/input_limits.h"
#include "repository/local_identity.h"
#include "repository/pdf_chart_repository.h"
#include "repository/repositories.h"
#include "repository/settings_repository.h"
#include "repository/song_repository.h"
#include "sync/song_local_edit.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/chart/chord_pro_view.h"
#include "ui/chart_view/chart_action_glyph.h"
#include "ui/chart_view/chart_empty_state.h"
#include "ui/chart_view/model/chart_area_content.h"
#include "ui/chart_view/model/chart_print_request.h"
#include "ui/chart_view/model/transpose_capo_save.h"
#include "ui/autoscroll/autoscroll_transport_pill.h"
#include "ui/autoscroll/chart_gesture_layer.h"
#include "ui/autoscroll/model/chart_autoscroller.h"
#include "ui/chart_view/top_bar_title.h"
#include "ui/chords/chord_diagram_icon.h"
#include "ui/chords/chord_help_panel.h"
#include "ui/library/tiles/library_empty_state.h"
#include "ui/metronome/metronome_overlay.h"
#include "ui/metronome/metronome_toggle.h"
#include "ui/menu/global_menu_button.h"
#include "ui/pdf/pdf_chart_gestures.h"
#include "ui/pdf/pdf_chart_view.h"
#include "ui/reference/reference_controls.h"
#include "ui/setlist/model/setlist_override_resolvers.h"
#include "ui/settings/settings_command.h"
#include "ui/shell/app_top_bar.h"
#include "ui/tour/coach_mark_target.h"
#include "ui/tour/model/first_run_coach_tour.h"
#include "ui/widgets/nav_toggle_button.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

namespace {

constexpr auto kSaveFailedMessage = "Couldn't save your change.";
// Room below the chart for the metronome and the transport pill.
const QMarginsF kChartInsets{16, 8, 16, 88};
const QMarginsF kPdfInsets{16, 16, 16, 88};
constexpr auto kPdfMissingMessage = "This song's PDF file is missing";


KeyCombination keyCombinationOf(const ChartKey &key)
{
    return KeyCombination{key.key, key.control, key.shift};
}

std::vector<KeyCombination> keyCombinationsOf(const std::vector<ChartKey> &keys)
{
    std::vector<KeyCombination> combinations;
    for (const ChartKey &key : keys)
        combinations.push_back(keyCombinationOf(key));
    return combinations;
}

// Maps the page's own section names to the menu's. A value that none of the cases names falls
// through to the view section, so its row still lands somewhere in the menu.
MenuSection menuSectionOf(ChartMenuSection section)
{
    switch (section) {
    case ChartMenuSection::playback: return MenuSection::playback;
    case ChartMenuSection::view: return MenuSection::view;
    case ChartMenuSection::annotate: return MenuSection::annotate;
    case ChartMenuSection::share: return MenuSection::share;
    case ChartMenuSection::app: return MenuSection::app;
    }
    return MenuSection::view;
}

// The stepper is looked at first, because its glyph follows from what it steps and not from an
// action. A row with neither a stepper nor an action gets the glyph of perform, through value_or.
LucideGlyph menuGlyphOf(const ChartMenuRow &row)
{
    if (row.stepper) {
        switch (row.stepper->kind) {
        case ChartStepper::transpose: return LucideGlyph::arrowUpDown;
        case ChartStepper::capo: return LucideGlyph::slidersHorizontal;
        case ChartStepper::textSize: return LucideGlyph::zoomIn;
        }
    }
    return chartActionGlyph(row.action.value_or(ChartAction::perform));
}

// The page's chart arguments show the same chart: its callbacks only pass the call on to the
// page, so only which of them is set counts, and the author labels are compared apart.
bool sameShownChart(const ChordProViewArguments &a, const ChordProViewArguments &b)
{
    // Notes match when both are absent, or both present and equal. has_value is compared first, so
    // *b.notes is read only when a.notes and b.notes are both set.
    const bool sameNotes = a.notes.has_value() == b.notes.has_value() && (!a.notes || resolvedNotesEqual(*a.notes, *b.notes));
    return a.song.items() == b.song.items() && sameChartRows(a, b) && a.padding == b.padding &&
           a.highlightLines == b.highlightLines && a.revealNote == b.revealNote &&
           bool(a.onLineInteract) == bool(b.onLineInteract) && bool(a.onSectionInteract) == bool(b.onSectionInteract) &&
           bool(a.onEditNote) == bool(b.onEditNote) && bool(a.authorLabelOf) == bool(b.authorLabelOf) && sameNotes;
}

} // namespace

// Several members receive *this while the page is still being built, so they may keep the
// reference but must not count on a finished page. The arguments are used up piece by piece: the
// model gets the song here, while the play context and library sequence are moved out in the body.
ChartViewScreen::ChartViewScreen(ChartViewArguments arguments, Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_model(arguments.song),
      m_textSize(m_services.clock,
                 [settings = &m_services.repositories.settings()](int size) {
                     // The callback captures the settings repository and not the page, because the
                     // destructor still calls flush() on the text size and the write it starts may
                     // finish after the page is gone.
                     fireAndForget(settings->setInt(QString::fromLatin1(ChartTextSize::kSettingKey), size), QStringLiteral("chart text size"));
                 }),
      m_rowWatcher(*this, m_services.repositories.songs()),
      m_notes(new ChartViewNotes(*this, m_services.repositories.notes(), m_services.identity, m_services.dialogs, m_services.messages,
                                 m_services.memberStores)),
      m_playthrough(*this),
      m_pdf(std::make_unique<PdfChartHost>(static_cast<PdfChartHostPage &>(*this), PdfChartHost::Services{m_services.repositories.pdfCharts(), m_services.repositories.settings(),
                                                                         m_services.pdf.directory, m_services.shortcuts.registry,
                                                                         m_services.clock}))
{
    setObjectName(QStringLiteral("chartViewScreen"));
    setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    m_controlRow = new ChartControlRow(this);
    column->addWidget(m_controlRow);

    // The chrome comes before the play context, the settings and the first refresh, because
    // enterSong() and facts() use m_chrome without testing it. The stretch of 1 on its area gives
    // the chart the height that the top bar and control row leave over.
    buildChrome();
    column->addWidget(m_chrome->area(), 1);

    ScreenShortcuts::Options options;
    options.screenName = QString::fromLatin1(kScreenName);
    options.menuKeysLabel = QStringLiteral("F2");
    // Menu items and pinned controls are handed over as functions, so they are built from the
    // page's state at the moment they are asked for and not from its state during construction.
    options.menuItems = [this] { return menuItems(); };
    options.pinnedControls = [this](QWidget *parent) { return pinnedControls(parent); };
    options.actions.set(IntentKind::EditItem, Action::run([this] { edit(); }));
    // Esc ends a pick of a note's new line and goes back to the note.
    options.actions.set(IntentKind::Cancel, Action::run([this] { m_notes->cancelReanchorPick(); }, [this] { return m_notes->pickActive(); }));
    options.restoreFocus = [this] { setFocus(); };
    m_shortcuts = new ScreenShortcuts(this, std::move(options), m_services.shortcuts);
    // Passing this as the context object makes Qt drop the connection when the page is destroyed,
    // so the lambda can't run on a dead page.
    connect(&m_services.shortcuts.routes, &RouteStack::topRouteChanged, this, [this] { onRouteChanged(); });
    // The edit right comes from the band scope, so a change of band can alter the commands on
    // offer and the empty panel. A full refresh covers both.
    if (m_services.bandScope != nullptr)
        m_bandScopeSubscription = m_services.bandScope->subscribe([this](const BandScope &) { refresh(); });
    if (m_services.chartFont != nullptr)
        m_chartFontSubscription = m_services.chartFont->subscribe([this](const ChartFontChoice &) { refresh(); });
    // A theme chosen while the chart shows (in the settings) colours its chords and chord help too.
    if (m_services.themeChoice != nullptr) {
        // The new theme is stored in m_services first, because a chord help panel made later takes
        // its theme from there. The chart and an open panel already hold the old theme and have to
        // be told.
        m_themeSubscription = m_services.themeChoice->subscribe([this](const AppThemeChoice &choice) {
            m_services.theme = buildAppTheme(choice);
            m_chrome->chart()->setTheme(m_services.theme);
            if (m_chordHelp != nullptr)
                m_chordHelp->setTheme(m_services.theme);
        });
    }

    m_playthrough.initPlaythrough(std::move(arguments.playContext), arguments.song);
    // The lookup holds the song repository and not the page, so a read started by the play
    // sequence doesn't depend on the page still being open.
    m_playthrough.initLibrarySequence(std::move(arguments.librarySequence),
                                      [songs = &m_services.repositories.songs()](QString id) { return songs->getById(std::move(id)); });
    // The page doesn't wait for these reads: it starts with the default switches and text size,
    // and loadSettings refreshes it once the stored values are in.
    fireAndForget(loadSettings(this), QStringLiteral("chart view settings"));
    fireAndForget(m_chrome->metronome().loadMetronomeSettings(), QStringLiteral("metronome settings"));
    // Registered here once the set and the library list are known; the PDF host registers again
    // whenever the page switches between text and PDF mode.
    registerShortcuts();
    // The page isn't visible yet, so this fills the bars and chooses the chart area's content, but
    // showTextChart holds back the chart itself. The refresh in showEvent builds it.
    refresh();
}

// The chrome goes first, while the members that its hooks reach through the page still exist. The
// registry gets this along with the screen name, since the name is the same for two open chart
// pages and can't tell them apart. The text size is flushed last, through a callback that doesn't
// touch the page.
ChartViewScreen::~ChartViewScreen()
{
    m_chrome.reset();
    m_rowWatcher.disposeSongRowWatch();
    m_services.shortcuts.registry.unregisterScreen(QString::fromLatin1(kScreenName), this);
    m_textSize.flush();
}

// Without a band scope there is nothing to limit the user, so editing is allowed. With one, its
// current value is asked at each call, so the answer can change while the page is open.
bool ChartViewScreen::canEdit() const
{
    return m_services.bandScope == nullptr || m_services.bandScope->value().canEdit;
}

// The width of the whole top-level window, not of this page. Text size steps, pinches and the
// menu's value use this one width, so they agree on the effective size.
int ChartViewScreen::windowWidth() const
{
    return window()->width();
}

// Playing a song ---------------------------------------------------------------------------------

void ChartViewScreen::enterSong(const Song &song, const std::optional<SetlistEntry> &entry)
{
    // The metronome and autoscroll belong to the song being left, so both stop before the model
    // changes. The new scroll speed is then loaded in the background for the song passed in, which
    // doesn't depend on the model having switched.
    m_chrome->metronome().stopMetronome();
    m_chrome->autoscroller().stop();
    fireAndForget(m_chrome->autoscroller().loadFor(song, m_services.repositories.songs()), QStringLiteral("autoscroll speed"));
    // The model must switch before loadReferenceLinks starts and before the refresh, because both
    // read the song from m_model and would otherwise work with the previous one.
    m_model.enterSong(song, entry);
    // Arms the removal message again: the flag stands for the song on the page, so one removed
    // song must not silence the report for the next.
    m_purgeHandled = false;
    m_rowWatcher.watchSongRow(song.id());
    m_notes->enterSong(song.id());
    m_pdf->resetPdfChart();
    // The old song's audio file is forgotten at once. Until the new lookup answers, facts()
    // reports no local file, so the page can't offer the previous song's audio for this one.
    m_localAudio.reset();
    fireAndForget(loadReferenceLinks(this), QStringLiteral("chart reference file"));
    if (m_chrome)
        refresh();
}

Task<> ChartViewScreen::loadReferenceLinks(QPointer<ChartViewScreen> page)
{
    if (!page)
        co_return;
    // The id is copied before the wait, so the answer can be matched with the song it was asked
    // for even if m_model has moved on by then.
    const QString songId = page->m_model.song().id();
    Task<std::optional<LocalAudioRef>> read = page->m_services.repositories.localAudio().getForSong(songId);
    std::optional<LocalAudioRef> file = co_await read;
    // An answer for a song the page has stepped away from is dropped.
    if (!page || page->m_model.song().id() != songId)
        co_return;
    page->m_localAudio = std::move(file);
    page->refresh();
}

void ChartViewScreen::didChangePlayEntry(const SetlistPlayEntry &)
{
}

void ChartViewScreen::applySongRowUpdate(const Song &row)
{
    // The count has to be taken before the update, because refresh() recomputes the notes against
    // the new text. With 1 note lacking a line before and 3 after, reportOrphansSince gets 1 and
    // can compare it with the current 3.
    const int orphansBefore = m_notes->orphanCount();
    m_model.applySongUpdate(row);
    refresh();
    m_notes->reportOrphansSince(orphansBefore);
}

// Tells the row watcher to hold updates back while a note's new line is being picked. Applying one
// would replace the text whose lines the user is choosing from.
bool ChartViewScreen::holdsSongRowUpdates() const
{
    return m_notes->pickActive();
}

void ChartViewScreen::showNotes()
{
    // toggleSwitch flips the value, so without this test a call while the notes are already shown
    // would hide them.
    if (!m_switches.notes)
        toggleSwitch(&ChartDisplaySwitches::notes, ChartDisplaySwitches::kShowNotesKey);
}

void ChartViewScreen::handleSongRowPurged()
{
    // A removal can be reported more than once for the same song. The flag lets only the first
    // report pop a route and show the message; a second pop would take away the page below.
    if (m_purgeHandled)
        return;
    m_purgeHandled = true;
    // The title is copied and the two services are fetched before the pop, because the page and
    // its members may be gone once its route is removed.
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
    // A null context means the song isn't played from a set, so only the song and its stored chart
    // can supply the tempo. In a set, the entry is considered as well.
    const SetlistPlayContext *context = m_playthrough.context() ? &*m_playthrough.context() : nullptr;
    return resolveEffectiveTempo(context, m_model.song(), m_model.storedChart());
}

// The steps change in the model and show at once. Where they are kept depends on how the song was
// opened: in a set they go to the set entry, otherwise they stay in the model until
// saveTransposeCapo writes them to the song.
void ChartViewScreen::transpose(int delta)
{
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
    // Outside a set there is no entry to write to, and the change stays a pending one in the
    // model. In a set, the current entry is rebuilt with the model's override values and handed to
    // the set's callback with its index; the song itself isn't touched.
    const std::optional<SetlistPlayContext> &context = m_playthrough.context();
    if (!context)
        return;
    const SetlistEntry entry = m_model.overrideEntry(context->current().entry);
    Task<> write = context->onEntryChanged()(context->index(), entry);
    fireAndForget(std::move(write), QStringLiteral("set entry override"));
}

// Guarded writes ---------------------------------------------------------------------------------

Task<> ChartViewScreen::guardedInteraction(QPointer<ChartViewScreen> page, QString what, std::function<Task<>()> action)
{
    if (!page)
        co_return;
    // The exception is kept and dealt with further down, because C++ doesn't allow co_await inside
    // a catch handler and the reload below has to be awaited. It also lets the reload run after a
    // failed action just as after a successful one.
    std::exception_ptr failure;
    try {
        Task<> guarded = page->m_rowWatcher.guardLocalEdit(std::move(action));
        co_await guarded;
    } catch (...) {
        failure = std::current_exception();
    }
    // Guarded edits can nest. While an outer one is still running the depth is above 0 and the
    // reload is left to it, so with two nested edits the notes are reloaded once, after the outer
    // one ends.
    if (page && page->m_rowWatcher.localEditDepth() == 0) {
        Task<> reload = page->m_notes->afterRelease();
        co_await reload;
    }
    if (!failure)
        co_return;
    // The failure is logged even if the page has been closed, but the message bar is reached
    // through the page, so the user is told only while it is open.
    logDebug(QStringLiteral("Chart view: ") + what + QStringLiteral(" failed: ") + describeException(failure));
    if (page)
        page->m_services.messages.showMessage(QString::fromLatin1(kSaveFailedMessage));
}

Task<> ChartViewScreen::guarded(QString what, std::function<Task<>()> action)
{
    return guardedInteraction(this, std::move(what), std::move(action));
}

Task<> ChartViewScreen::persistSource(QString chart)
{
    return runPersistSource(this, std::move(chart));
}

Task<> ChartViewScreen::runPersistSource(QPointer<ChartViewScreen> page, QString chart)
{
    if (!page)
        co_return;
    // Only the chart text and the name of the last editor are set; copyWith takes the rest from
    // the current song.
    SongChanges changes;
    changes.chordproBody = std::move(chart);
    changes.updatedBy = page->m_services.identity.updatedBy();
    Task<std::optional<Song>> update = tryUpdateSong(page, page->m_model.song().copyWith(changes));
    const std::optional<Song> saved = co_await update;
    // This goes through applySongRowUpdate, unlike the key and tempo saves, because a rewritten
    // chart can lose lines that notes were tied to, and that method reports them.
    if (saved && page)
        page->applySongRowUpdate(*saved);
}

// Returns the stored song, or nothing when the edit goes over an input limit, in which case the
// user has already seen the reason. Other exceptions pass through to guardedInteraction, which
// logs them and shows the general message. Callers therefore only need to stop on an empty result.
Task<std::optional<Song>> ChartViewScreen::tryUpdateSong(QPointer<ChartViewScreen> page, Song edited)
{
    if (!page)
        co_return std::nullopt;
    SongLocalEdit &localEdit = page->m_services.localEdit;
    MessageBarHost &messages = page->m_services.messages;
    try {
        Task<Song> update = localEdit.updateLocalEdit(page->m_model.song(), std::move(edited));
        Song stored = co_await update;
        co_return stored;
    } catch (const InputLimitException &limit) {
        if (page)
            showValidationMessage(messages, limit.userMessage());
    }
    co_return std::nullopt;
}

void ChartViewScreen::saveTransposeCapo()
{
    fireAndForget(guardedInteraction(this, QStringLiteral("saving transpose and capo"), [page = QPointer<ChartViewScreen>(this)] {
                      return saveTransposeCapoToSong(page);
                  }),
                  QStringLiteral("save transpose/capo"));
}

Task<> ChartViewScreen::saveTransposeCapoToSong(QPointer<ChartViewScreen> page)
{
    // Checked here, inside the guarded action, and not by the callers. In a set the values are
    // already stored with the entry, and writing them to the song too would change it outside the
    // set; with nothing changed there is nothing to write.
    if (!page || !page->canEdit() || page->m_playthrough.context() || !page->m_model.transposeCapoDirty())
        co_return;
    // An empty result means the change can't be written into this song. The user gets a message,
    // nothing is stored, and the steps stay in the model as they were.
    std::optional<Song> edited = transposeCapoSaveEdit(page->m_model, page->m_services.identity.updatedBy());
    if (!edited) {
        page->m_services.messages.showMessage(QString::fromLatin1(kTransposeCapoRefusedMessage));
        co_return;
    }
    Task<std::optional<Song>> update = tryUpdateSong(page, std::move(*edited));
    const std::optional<Song> saved = co_await update;
    if (!saved || !page)
        co_return;
    page->m_model.applySavedSong(*saved);
    page->refresh();
}

void ChartViewScreen::edit()
{
    // The edit command can come from a shortcut, the menu or the empty panel, so the right is
    // tested here again and not left to whether the command was on offer.
    if (!canEdit())
        return;
    if (m_services.coachTour != nullptr)
        m_services.coachTour->notifyAdvance(CoachMarkStopId::chartEditControl);
    fireAndForget(guardedInteraction(this, QStringLiteral("editing"), [page = QPointer<ChartViewScreen>(this)] { return runEditor(page); }),
                  QStringLiteral("chart view editor"));
}

Task<> ChartViewScreen::runEditor(QPointer<ChartViewScreen> page)
{
    if (!page || !page->m_services.seams.openEditor)
        co_return;
    SongRepository &songs = page->m_services.repositories.songs();
    // The id is kept across the time the editor is open, so the row read afterwards is the edited
    // song's, and it is applied only if the page still shows that song.
    const QString songId = page->m_model.song().id();
    Task<> editor = page->m_services.seams.openEditor(page->m_model.song());
    co_await editor;
    if (!page)
        co_return;
    // The tour goes on at the band chip, which the library under this page shows.
    if (const FirstRunCoachTour *tour = page->m_services.coachTour;
        tour != nullptr && tour->tourActive() && tour->liveStopId() == CoachMarkStopId::bandHubPill) {
        // The pop can delete the page, so the coroutine returns right after it without reading the
        // row again.
        page->m_services.shortcuts.routes.popRouteOf(page);
        co_return;
    }
    // The editor task returns no song, so the stored row is read again whether or not the user
    // saved anything.
    Task<std::optional<Song>> read = songs.getById(songId);
    const std::optional<Song> row = co_await read;
    if (row && page && page->m_model.song().id() == songId) {
        page->m_model.applySongUpdate(*row);
        page->refresh();
        // The editor may have attached, replaced or removed the song's PDF and audio file.
        page->m_pdf->loadPdfChart();
        fireAndForget(loadReferenceLinks(page), QStringLiteral("chart reference file"));
    }
}

void ChartViewScreen::openKeyDialog()
{
    fireAndForget(guardedInteraction(this, QStringLiteral("setting the key"), [page = QPointer<ChartViewScreen>(this)] { return runKeyDialog(page); }),
                  QStringLiteral("chart view key"));
}

Task<> ChartViewScreen::runKeyDialog(QPointer<ChartViewScreen> page)
{
    // The edit right is tested before the dialog opens, so someone who can't save is never asked
    // for a value. Without a dialog function the command does nothing.
    if (!page || !page->canEdit() || !page->m_services.seams.showKeyDialog)
        co_return;
    Task<std::optional<QString>> dialog = page->m_services.seams.showKeyDialog(page, page->m_model.effectiveKey());
    const std::optional<QString> key = co_await dialog;
    if (!key || !page)
        co_return;
    SongChanges changes;
    // The key is written in two places, the song's own field and the key directive in the chart
    // text, so the two stay in agreement. Choosing G sets songKey to G and the directive to G in a
    // single update.
    changes.songKey = *key;
    changes.chordproBody = setMetadataDirective(page->m_model.song().chordproBody(), QStringLiteral("key"), *key);
    changes.updatedBy = page->m_services.identity.updatedBy();
    Task<std::optional<Song>> update = tryUpdateSong(page, page->m_model.song().copyWith(changes));
    const std::optional<Song> saved = co_await update;
    if (saved && page) {
        page->m_model.applySongUpdate(*saved);
        page->refresh();
    }
}

void ChartViewScreen::openTempoDialog()
{
    fireAndForget(guardedInteraction(this, QStringLiteral("setting the tempo"), [page = QPointer<ChartViewScreen>(this)] { return runTempoDialog(page); }),
                  QStringLiteral("chart view tempo"));
}

// The dialog opens on the song's own tempo: a set entry's tempo is the set's, and saving it here
// would make it the song's.
Task<> ChartViewScreen::runTempoDialog(QPointer<ChartViewScreen> page)
{
    if (!page || !page->canEdit() || !page->m_services.seams.showTempoDialog)
        co_return;
    const QString time = resolveTimeSignature(page->m_model.storedChart());
    const std::optional<qint64> ownTempo = resolveEffectiveTempo(nullptr, page->m_model.song(), page->m_model.storedChart());
    Task<std::optional<TempoDialogResult>> dialog = page->m_services.seams.showTempoDialog(page, ownTempo, time);
    const std::optional<TempoDialogResult> result = co_await dialog;
    if (!page)
        co_return;
    // The dialog may have changed flash on beat.
    fireAndForget(page->metronome().reloadFlashEnabled(), QStringLiteral("metronome flash"));
    // Tested only after the flash reload, since a cancelled dialog may still have changed that
    // setting. An empty result then leaves the song as it was.
    if (!result)
        co_return;
    SongChanges changes;
    changes.tempo = static_cast<qint64>(result->bpm);
    // The tempo has a field of its own, but the time signature reaches the song only through the
    // chart text. applyTempoResult gets both the signature the dialog opened with and the one it
    // returned.
    changes.chordproBody = applyTempoResult(page->m_model.song().chordproBody(), result->bpm, time, result->timeSignature);
    changes.updatedBy = page->m_services.identity.updatedBy();
    Task<std::optional<Song>> update = tryUpdateSong(page, page->m_model.song().copyWith(changes));
    const std::optional<Song> saved = co_await update;
    if (saved && page) {
        page->m_model.applySongUpdate(*saved);
        page->refresh();
    }
}

// Display ----------------------------------------------------------------------------------------

Task<> ChartViewScreen::loadSettings(QPointer<ChartViewScreen> page)
{
    if (!page)
        co_return;
    SettingsRepository &settings = page->m_services.repositories.settings();
    // The switches and the chord help keys are fetched in a single read, so they are applied
    // together and the page is refreshed once, not once for each value.
    QStringList keys = ChartDisplaySwitches::storedKeys();
    keys << QString::fromLatin1(ChordHelpInstrumentState::kInstrumentKey) << QString::fromLatin1(ChordHelpInstrumentState::kEnabledKey);
    Task<QHash<QString, QString>> read = settings.getMany(keys);
    const QHash<QString, QString> values = co_await read;
    if (!page)
        co_return;
    // A key that was never stored gives nullopt, which the receivers can tell from a stored empty
    // text and answer with their default.
    const auto stored = [&values](const char *key) -> std::optional<QString> {
        const auto at = values.constFind(QString::fromLatin1(key));
        return at == values.constEnd() ? std::nullopt : std::optional<QString>(*at);
    };
    page->m_textSize.loadStored(stored(ChartTextSize::kSettingKey));
    page->m_switches.applyStored(values);
    page->m_instruments.applyStored(stored(ChordHelpInstrumentState::kInstrumentKey), stored(ChordHelpInstrumentState::kEnabledKey));
    page->refresh();
}

Task<> ChartViewScreen::reloadChordHelpInstruments(QPointer<ChartViewScreen> page)
{
    if (!page)
        co_return;
    // Only the list of enabled instruments is read again, because that is what the settings page
    // may have changed. The instrument chosen on this page stays with m_instruments, which adjusts
    // it to the new list if need be.
    Task<std::optional<QString>> read = page->m_services.repositories.settings().get(QString::fromLatin1(ChordHelpInstrumentState::kEnabledKey));
    const std::optional<QString> enabled = co_await read;
    if (!page)
        co_return;
    page->m_instruments.reloadEnabled(enabled);
    page->refresh();
}

// Takes the switch as a pointer to member, so one method serves them all. The value in memory
// changes first and the write runs in the background, so the page responds without waiting. The
// key must belong to the same switch: with notes shown, passing notes and kShowNotesKey hides them
// and stores false under that key.
void ChartViewScreen::toggleSwitch(bool ChartDisplaySwitches::*shown, const char *key)
{
    const bool value = !(m_switches.*shown);
    m_switches.*shown = value;
    fireAndForget(m_services.repositories.settings().setBool(QString::fromLatin1(key), value), QStringLiteral("chart view setting"));
    refresh();
}

void ChartViewScreen::cycleChordHelpInstrument()
{
    // While the panel is hidden the first press only shows it, with the instrument it had; from
    // the second press on the instrument changes. When next() has nothing to offer, the press does
    // nothing.
    if (!m_switches.chordHelp) {
        toggleSwitch(&ChartDisplaySwitches::chordHelp, ChartDisplaySwitches::kChordHelpVisibleKey);
        return;
    }
    if (const std::optional<ChordDiagramInstrument> next = m_instruments.next())
        setChordHelpInstrument(*next);
}

void ChartViewScreen::setChordHelpInstrument(ChordDiagramInstrument instrument)
{
    // choose() sets the instrument and returns the text to store for it, so the setting and the
    // panel can't come to differ.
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
    // Beside the chart the panel is a column and scrolls down; below the chart it is a row and
    // scrolls across. The same two commands serve both: direction -1 goes up or left, +1 down or
    // right. The clamp keeps a step within the bar's range, so a press at 0 with -1 stays at 0.
    if (m_chordHelp->inputs().side)
        bar->setValue(std::clamp(bar->value() + kChordHelpScrollStepPx * direction, 0, bar->maximum()));
    else {
        QScrollBar *across = m_chordHelp->scrollArea()->horizontalScrollBar();
        across->setValue(std::clamp(across->value() + kChordHelpScrollStepPx * direction, 0, across->maximum()));
    }
}

// One command for two kinds of chart: a PDF changes its zoom through the zoom controller, a text
// chart its font size. The text size refreshes the page only if the step really changed it, so
// pressing on at a limit doesn't rebuild the chart.
void ChartViewScreen::enlargeChart(int step)
{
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
    // shownChart() is whichever view is up, text or PDF, so the jump works for both.
    QScrollBar *bar = m_chrome->shownChart()->verticalScrollBar();
    bar->setValue(toEnd ? bar->maximum() : 0);
}

void ChartViewScreen::copyToClipboard()
{
    QApplication::clipboard()->setText(mergeMetadataForClipboardExport(m_model.song()));
    m_services.messages.showMessage(QStringLiteral("Chart copied to clipboard"));
}

// The sheet holds what the page shows when the command runs, whatever changes while the preview is open.
void ChartViewScreen::printChart()
{
    // Nothing is printed before the PDF lookup has finished or while a text chart is blank;
    // facts() holds that rule, so the command and its entry in the shortcut list agree.
    if (!m_services.seams.showPrintPreview || !facts().printEnabled)
        return;
    const QString title = m_model.song().title();
    if (const std::optional<QString> &file = m_pdf->file()) {
        // The file is read only when the preview asks for the document.
        m_services.seams.showPrintPreview([file = *file](PrintPageFormat) { return pdfChartPrintDocument(file); }, sanitizeFilename(title), title);
        return;
    }
    // The tempo here is the effective one, so a sheet printed from a set shows the set entry's
    // tempo where it has one.
    const ChartSheetRequest request = chartPrintRequest(m_model, effectiveTempo(), m_switches.chords, m_switches.comments);
    PrintDocumentBuilder build = [request](PrintPageFormat format) {
        // The preview may ask again for another paper format. Each call works on a fresh copy and
        // sets the format there, so the captured request stays as it was taken.
        ChartSheetRequest sheet = request;
        sheet.pageFormat = std::move(format);
        return buildChartSheet(std::move(sheet));
    };
    m_services.seams.showPrintPreview(std::move(build), sanitizeFilename(title), title);
}

void ChartViewScreen::exportAsFile()
{
    if (m_pdf->isPdfMode())
        fireAndForget(runPdfExport(this), QStringLiteral("PDF chart export"));
    else
        fireAndForget(runExport(this), QStringLiteral("chart export"));
}

// The message names the file as written: the user may have renamed it in the dialog.
Task<> ChartViewScreen::runExport(QPointer<ChartViewScreen> page)
{
    if (!page || page->m_services.fileDialogs == nullptr)
        co_return;
    const QString fileName = uniqueFilename(page->m_model.song().title(), {}, QStringLiteral(".cho"));
    MessageBarHost &messages = page->m_services.messages;
    Task<std::optional<QString>> written = page->m_services.fileDialogs->exportBytes(
        page, {QStringLiteral("cho")}, mergeMetadataForExport(page->m_model.song()).toUtf8(), QStringLiteral("Export chart"), fileName);
    const std::optional<QString> path = co_await written;
    // No path means no file was written, for example because the dialog was cancelled, and then no
    // message is shown.
    if (path && page)
        messages.showMessage(QStringLiteral("Exported \"") + QFileInfo(*path).fileName() + QStringLiteral("\""));
}

// The attached file's own bytes, under the name it was attached with.
Task<> ChartViewScreen::runPdfExport(QPointer<ChartViewScreen> page)
{
    if (!page || page->m_services.fileDialogs == nullptr)
        co_return;
    // The whole song is copied before the first wait. Both lookups and the fallback name then
    // belong to the same song, even if the page moves on to another while they run.
    const Song song = page->m_model.song();
    MessageBarHost &messages = page->m_services.messages;
    Task<std::optional<PdfChartRef>> lookup = page->m_services.repositories.pdfCharts().getForSong(song.id());
    const std::optional<PdfChartRef> ref = co_await lookup;
    if (!page)
        co_return;
    Task<std::optional<QByteArray>> read = page->m_pdf->store().bytesFor(song.id());
    const std::optional<QByteArray> bytes = co_await read;
    if (!page)
        co_return;
    // The song can have a reference to a PDF whose bytes can't be found. The export stops before
    // the dialog, so no empty file is offered.
    if (!bytes) {
        messages.showMessage(QString::fromLatin1(kPdfMissingMessage));
        co_return;
    }
    // The attached name is used if there is one and it isn't empty; otherwise the name is made
    // from the title. A song titled Intro without a stored file name is exported under a name
    // built from Intro and .pdf.
    const QString fileName = ref && !ref->fileName().isEmpty() ? ref->fileName() : uniqueFilename(song.title(), {}, QStringLiteral(".pdf"));
    Task<std::optional<QString>> written =
        page->m_services.fileDialogs->exportBytes(page, {QStringLiteral("pdf")}, *bytes, QStringLiteral("Export PDF chart"), fileName);
    const std::optional<QString> path = co_await written;
    if (path && page)
        messages.showMessage(QStringLiteral("Exported \"") + QFileInfo(*path).fileName() + QStringLiteral("\""));
}

// Commands ---------------------------------------------------------------------------------------

ChartPageFacts ChartViewScreen::facts() const
{
    // A snapshot made anew at each call, from which the menu, shortcuts and control row decide
    // what to offer. It reads m_notes, m_pdf and m_chrome directly, so these must exist; refresh()
    // recomputes the notes first so that the count here is current.
    ChartPageFacts facts;
    facts.pdfMode = m_pdf->isPdfMode();
    facts.inSet = m_playthrough.context().has_value();
    facts.hasLibrarySequence = m_playthrough.librarySequence().has_value();
    facts.canEdit = canEdit();
    // A PDF's pages show no chords of the chart text.
    facts.hasChords = !facts.pdfMode && m_model.displayedChart().hasChords();
    facts.transposeCapoDirty = m_model.transposeCapoDirty();
    // Until the lookup has finished it isn't known whether the song has a PDF, so printing waits.
    // After that a PDF can always be printed, but a text chart only if it holds more than white
    // space: a body of three spaces gives false.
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
    // Without a player the page acts as if none held anything, and the target follows from the
    // song's own links and audio file.
    facts.currentTarget = resolveReferenceTarget(players != nullptr ? players->players().holds() : ReferencePlayerHolds{},
                                                 facts.hasLocalAudioFile, summary);
    // Depends on currentTarget, so it has to come after it: the next target is looked for among
    // the available ones, starting from the current one.
    facts.nextTarget = nextReferenceTarget(availableReferenceTargets(facts.hasLocalAudioFile, summary), facts.currentTarget);
    return facts;
}

// The one place where a command becomes a call. Shortcut entries, menu rows and stepper buttons
// carry just a ChartAction and end up here, so a command behaves the same wherever it was given.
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
    case ChartAction::addGeneralComment: m_notes->authorComment(std::nullopt); break;
    case ChartAction::addSongNote: m_notes->addSongNote(); break;
    // The perform view gets the transposition and capo as they stand on the page, including steps
    // not yet saved to the song.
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
    // The playback commands share a target and go on together; playReference tells them apart
    // again.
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
    ReferenceInvoker *invoker = m_services.seams.referenceInvoker;
    // Both the player and the function that makes its view of this page are needed. If either is
    // missing the command does nothing.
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
    // run() passes five playback actions and four are named above, so the default stands for
    // toggleLocalAudio. A further action sent here would also start the local audio unless it gets
    // its own case.
    default: fireAndForget(invoker->toggleLocalAudio(view, song), QStringLiteral("chart reference")); break;
    }
}

void ChartViewScreen::registerShortcuts()
{
    m_services.shortcuts.registry.registerScreen(QString::fromLatin1(kScreenName), buildShortcutEntries(), this);
}

std::vector<ShortcutEntry> ChartViewScreen::buildShortcutEntries()
{
    std::vector<ShortcutEntry> entries;
    // The leading :: picks the free function. Inside the class the plain name would find this
    // method instead, which takes no rows or facts.
    for (const ChartShortcutRow &row : ::buildShortcutEntries(facts())) {
        // Settings isn't a command of run(): it gets the standard entry, with a callback that
        // reads the instrument list again. Without a settings command the row is left out
        // altogether.
        if (row.action == ChartAction::settings) {
            if (m_services.settings)
                entries.push_back(standardSettingsShortcutEntry(*m_services.settings, [page = QPointer<ChartViewScreen>(this)] {
                    fireAndForget(reloadChordHelpInstruments(page), QStringLiteral("chord help instruments"));
                }));
            continue;
        }
        ShortcutEntry entry;
        entry.activators = keyCombinationsOf(row.activators);
        entry.keysLabel = row.keysLabel;
        entry.description = row.description;
        entry.group = row.group;
        entry.hiddenInHelp = row.hiddenInHelp;
        // A row without an action is still listed, with its keys and description, but carries no
        // intent. The action is copied out of the row because the lambda outlives the loop and its
        // rows.
        if (row.action) {
            const ChartAction action = *row.action;
            entry.intent = Intent::callback([page = QPointer<ChartViewScreen>(this), action] {
                if (page)
                    page->run(action);
            });
        }
        // The conditions are functions asked later, because the entries stay registered while the
        // edit right or the chart changes. A closed page answers false.
        if (row.listedWhen == ChartHelpWhen::canEdit)
            entry.enabledWhen = [page = QPointer<ChartViewScreen>(this)] { return page && page->canEdit(); };
        else if (row.listedWhen == ChartHelpWhen::printEnabled)
            entry.enabledWhen = [page = QPointer<ChartViewScreen>(this)] { return page && page->facts().printEnabled; };
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Builds the menu from the facts at this moment. The items can outlive both the rows and the page,
// so their callbacks hold a QPointer and copies of the row's values, never a reference to the row.
std::vector<GlobalMenuItem> ChartViewScreen::menuItems()
{
    std::vector<GlobalMenuItem> items;
    const QPointer<ChartViewScreen> page(this);
    for (const ChartMenuRow &row : chartMenuItems(facts())) {
        if (row.action == ChartAction::settings) {
            if (m_services.settings)
                items.push_back(standardSettingsMenuItem(*m_services.settings, [page] {
                    fireAndForget(reloadChordHelpInstruments(page), QStringLiteral("chord help instruments"));
                }));
            continue;
        }
        GlobalMenuItem item;
        item.label = row.label;
        item.activators = keyCombinationsOf(row.activators);
        item.keysLabel = row.keysLabel;
        item.icon = menuGlyphOf(row);
        item.badgeCount = row.badge;
        item.section = menuSectionOf(row.section);
        if (row.action) {
            const ChartAction action = *row.action;
            item.onInvoke = [page, action] {
                if (page)
                    page->run(action);
            };
        }
        if (row.stepper) {
            const ChartMenuStepperRow &stepper = *row.stepper;
            MenuStepperConfig config;
            const ChartStepper kind = stepper.kind;
            // The value is a function and not a text, so it can be asked again after a press and
            // show the new number while the menu stays open.
            config.valueText = [page, kind]() -> QString {
                if (!page)
                    return {};
                switch (kind) {
                case ChartStepper::transpose: return signedStepsText(page->m_model.transposeSteps());
                case ChartStepper::capo: return QString::number(page->m_model.capo());
                case ChartStepper::textSize:
                    // The text size stepper doubles as the PDF zoom, like enlargeChart. A zoom of
                    // 1.25 becomes 125 and shows as 125%, while a text chart shows its effective
                    // size as a whole number.
                    if (page->m_pdf->isPdfMode())
                        return QString::number(qRound(page->m_pdf->zoom().zoom() * 100)) + QStringLiteral("%");
                    return QString::number(qRound(page->m_textSize.effective(page->windowWidth())));
                }
                return {};
            };
            config.valueWidth = ChartMenuStepperRow::kValueWidthPx;
            config.onDecrement = [page, action = stepper.decrement] {
                if (page)
                    page->run(action);
            };
            config.onIncrement = [page, action = stepper.increment] {
                if (page)
                    page->run(action);
            };
            config.decrementLabel = stepper.decrementLabel;
            config.incrementLabel = stepper.incrementLabel;
            config.decrementKeysLabel = stepper.decrementKeysLabel;
            config.incrementKeysLabel = stepper.incrementKeysLabel;
            config.decrementActivators = keyCombinationsOf(stepper.decrementActivators);
            config.incrementActivators = keyCombinationsOf(stepper.incrementActivators);
            item.stepper = std::move(config);
        }
        items.push_back(std::move(item));
    }
    return items;
}

void ChartViewScreen::refresh()
{
    // Comes first because the steps below rely on it: facts() counts the notes without a line, and
    // showTextChart takes the resolved notes and highlighted lines.
    m_notes->recompute();
    const ChartPageFacts now = facts();
    refreshTopBar();
    refreshControlRow(now);
    refreshChartArea();
    // A refresh can arrive before the constructor has made the shortcuts, and then there are no
    // pinned controls to update.
    if (m_shortcuts != nullptr)
        m_shortcuts->refreshPinnedControls();
}

void ChartViewScreen::refreshChartArea()
{
    const Song &song = m_model.song();
    const ChartAreaContent content =
        chartAreaContent(m_pdf->isPdfMode(), m_pdf->isLookupFinished(), song.chartIsPdf(), isWhiteSpaceOnly(song.chordproBody()));
    // The empty panel is made again for another song, PDF flag or edit right.
    const std::tuple<QString, bool, bool> madeFor{song.id(), song.chartIsPdf(), canEdit()};
    if (m_emptyStateFor != madeFor)
        m_chrome->dropEmptyState();
    const QPointer<ChartViewScreen> page(this);
    ChartChrome::Fill fill;
    fill.text = [page](ChordProView &chart) { page->showTextChart(chart); };
    // Dereferences the PDF file, so it may be called only while the page has one, that is for PDF
    // content.
    fill.pdfArguments = [page] { return PdfChartViewArguments{*page->m_pdf->file(), page->m_pdf->chartRef(), &page->m_pdf->zoom(), kPdfInsets, std::nullopt}; };
    fill.pdfTheme = [page] { return page->m_services.theme; };
    fill.pdfZoom = &m_pdf->zoom();
    // The key is stored when the panel is really made, not when the content is chosen. While
    // another kind of content shows, the old key stays, and the next comparison still describes
    // the panel that exists.
    fill.emptyState = [page, madeFor](QWidget *parent) {
        page->m_emptyStateFor = madeFor;
        return page->makeEmptyState(parent);
    };
    m_chrome->show(content, fill);

    // Chord help needs both its switch and a text chart. On a PDF or an empty panel it goes away,
    // but the switch stays on and brings it back with the next text chart.
    const bool showHelp = m_switches.chordHelp && content == ChartAreaContent::text;
    QWidget *area = m_chrome->area();
    // The width of the chart area decides, not that of the window. At exactly
    // kChordHelpBesideWidthPx the panel already stands beside the chart; one pixel less puts it
    // below.
    const bool side = area->width() >= kChordHelpBesideWidthPx;
    if (!showHelp) {
        // Deleting the widget also takes it out of the layout. The pointer must be cleared,
        // because scrollChordHelp, the theme subscription and the next refresh test it. Deleting
        // null does nothing, so a panel that was never made needs no check.
        delete m_chordHelp;
        m_chordHelp = nullptr;
        return;
    }
    ChordHelpPanelInputs inputs{m_model.chordHelpChords(), side, m_instruments.instrument(), m_instruments.enabled()};
    if (m_chordHelp == nullptr) {
        m_chordHelp = new ChordHelpPanel(m_services.theme, inputs, area);
        m_chordHelp->setObjectName(QStringLiteral("chordHelp"));
        connect(m_chordHelp, &ChordHelpPanel::instrumentChanged, this, &ChartViewScreen::setChordHelpInstrument);
        m_chrome->areaLayout()->addWidget(m_chordHelp);
        // A new panel would cover the transport pill in the chart area's corner.
        m_chrome->placePill();
    } else {
        // An existing panel is kept and given new inputs, so it isn't torn down at each resize or
        // transposition.
        m_chordHelp->setInputs(inputs);
    }
    m_chrome->areaLayout()->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Gathers what the chart view needs from the model, switches, font and notes, then hands it over
// only if something visible has changed. It runs at each refresh with text content, so it must
// stay cheap when nothing did.
void ChartViewScreen::showTextChart(ChordProView &chart)
{
    const Song &song = m_model.song();
    ChordProViewArguments arguments;
    arguments.song = m_model.displayedChart();
    arguments.capo = m_model.capo();
    arguments.declaredCapo = m_model.declaredCapo();
    arguments.showChords = m_switches.chords;
    arguments.showComments = m_switches.comments;
    arguments.fontSize = m_textSize.chosen();
    arguments.padding = kChartInsets;
    if (m_services.chartFont != nullptr) {
        const ChartFontChoice font = m_services.chartFont->value();
        arguments.fontFamily = chartFontFamily(font);
        arguments.fontFamilyFallback = chartFontFamilyFallback(font);
    }
    arguments.title = song.title();
    arguments.artist = song.artist();
    arguments.songKey = song.songKey();
    if (song.tempo())
        arguments.tempo = static_cast<int>(*song.tempo());
    const QPointer<ChartViewScreen> page(this);
    arguments.onLineInteract = [page](const LinePtr &line, int lineIndex, QPointF position) {
        if (page)
            page->m_notes->onLineInteract(line, lineIndex, position);
    };
    // During a pick only lines can be chosen, so taps on a section get no handler. sameShownChart
    // compares whether a handler is set, so the chart is updated when a pick starts and when it
    // ends.
    if (!m_notes->pickActive()) {
        arguments.onSectionInteract = [page](int sectionIndex, QPointF position) {
            if (page)
                page->m_notes->onSectionInteract(sectionIndex, position);
        };
    }
    arguments.highlightLines = m_notes->highlight();
    // With notes switched off the field stays empty, which differs from an empty list of notes and
    // also leaves the author labels empty below.
    if (m_switches.notes)
        arguments.notes = m_notes->resolved();
    arguments.onEditNote = [page](const ResolvedNote &note) {
        if (page)
            page->m_notes->editNote(note);
    };
    arguments.authorLabelOf = [page](const ResolvedNote &note) {
        return page ? page->m_notes->authorLabelOf(note) : std::nullopt;
    };
    arguments.revealNote = m_notes->reveal();
    // The labels reach the chart through a function, and functions can't be compared. Their texts
    // are collected here, so a renamed author updates the chart even when the notes themselves are
    // the same.
    std::vector<std::optional<QString>> authorLabels;
    if (arguments.notes) {
        for (const ResolvedNote &note : *arguments.notes)
            authorLabels.push_back(m_notes->authorLabelOf(note));
    }
    // A hidden page's chart would be laid out at a size it does not have: it is built when the
    // page shows. A chart like the one shown is not built again.
    if (isVisible() && !(sameShownChart(arguments, chart.arguments()) && authorLabels == m_shownAuthorLabels)) {
        // Stored only when the chart really takes the arguments. If a hidden page stored them too,
        // the next comparison would be made against labels that were never shown.
        m_shownAuthorLabels = std::move(authorLabels);
        chart.setArguments(std::move(arguments));
    }
}


QWidget *ChartViewScreen::makeEmptyState(QWidget *parent)
{
    // Without the edit right the function stays empty, which tells the panel that there is no edit
    // to offer.
    std::function<void()> onEdit;
    if (canEdit())
        onEdit = [page = QPointer<ChartViewScreen>(this)] { if (page) page->edit(); };
    return makeChartEmptyState(m_model.song(), &m_services.shortcuts.routes, std::move(onEdit), parent);
}

void ChartViewScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Width matters in two places: whether chord help stands beside or below the chart, and the
    // effective text size. showTextChart leaves the chart alone when its arguments come out the
    // same.
    refresh();
}

// Metronome and autoscroll ---------------------------------------------------------------------

void ChartViewScreen::buildChrome()
{
    const QPointer<ChartViewScreen> page(this);
    ChartChrome::Hooks hooks;
    hooks.tempo = [page] { return page ? page->effectiveTempo() : std::nullopt; };
    // 4 beats stand in only when the page is gone; otherwise the stored chart decides.
    hooks.beatsPerBar = [page] { return page ? resolveBeatsPerBar(page->m_model.storedChart()) : 4; };
    // The chrome can report a change while it is being made, before m_chrome is assigned, or while
    // it is being destroyed, when reset() has already cleared the pointer. refresh() would then
    // use a null m_chrome through facts(), so such reports are dropped.
    hooks.metronomeChanged = [page] {
        if (page && page->m_chrome)
            page->refresh();
    };
    hooks.gestures = [page] { return page->gestureOptions(); };
    ChartChrome::Look look{m_services.theme, {}, true};
    look.metronome.edgeGlow = true;
    look.metronome.pausable = true;
    // On the beat display a single tap switches the flash and a double tap pauses, so both stay
    // within reach while playing.
    look.metronome.onTap = [page] {
        if (page)
            page->toggleFlash();
    };
    look.metronome.onDoubleTap = [page] {
        if (page)
            page->metronome().togglePause();
    };
    m_chrome = std::make_unique<ChartChrome>(*this, ChartChrome::Names{"chartArea", "chartStack", "chart", "pdfChart"},
                                             ChartChrome::Services{m_services.clock, m_services.repositories.settings(), m_services.messages,
                                                                   m_services.dock, m_services.pdf},
                                             std::move(hooks), std::move(look));
    m_chrome->setPillLook(m_services.theme, false);
}

// The text chart's: pinches change the text size in its steps.
ChartGestureLayer::Options ChartViewScreen::gestureOptions()
{
    const QPointer<ChartViewScreen> page(this);
    ChartGestureLayer::Options gestures;
    // A pinch starts from the effective size, the one seen at this window width, so the text
    // doesn't jump when the fingers first move.
    gestures.currentScale = [page] { return page ? page->m_textSize.effective(page->windowWidth()) : 0.0; };
    gestures.onScale = [page](double size) {
        if (page)
            page->setTextSize(size);
    };
    gestures.scaleStep = ChartTextSize::kStep;
    // At the first song a swipe does nothing, since the test comes before the call. The next swipe
    // does the same at the last song.
    gestures.onSwipePrevious = [page] {
        if (page && page->m_playthrough.hasPrevious())
            page->m_playthrough.goPrevious();
    };
    gestures.onSwipeNext = [page] {
        if (page && page->m_playthrough.hasNext())
            page->m_playthrough.goNext();
    };
    return gestures;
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
    if (routes.isRouteCurrent(this)) {
        setFocus();
        fireAndForget(metronome().loadCountInMeasures(), QStringLiteral("metronome count-in"));
    }
}

void ChartViewScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // By now Qt counts the page as visible, so this is the refresh in which showTextChart builds a
    // chart that it held back while the page was hidden.
    refresh();
}

void ChartViewScreen::keyPressEvent(QKeyEvent *event)
{
    // Scroll keys act on the view that is up. Other keys go to the base class, which leaves the
    // event unaccepted so that a parent widget can still handle it.
    if (!chartScrollKeyHandler(m_chrome->shownChart(), *event))
        QWidget::keyPressEvent(event);
}

Task<> openChartView(PageContext context, ChartViewScreen::Services services, ChartViewArguments arguments)
{
    // The lambda owns the services and arguments until the page is made and then moves them out,
    // so it can make one page and no more. It has to be mutable: otherwise its captures would be
    // const and couldn't be moved from.
    Task<> pushed = pushLibraryScreen(context, [services = std::move(services), arguments = std::move(arguments)]() mutable -> QWidget * {
        return new ChartViewScreen(std::move(arguments), std::move(services));
    });
    co_await pushed;
}
