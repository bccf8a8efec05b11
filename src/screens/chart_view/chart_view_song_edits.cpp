/*
 * Edits the shown song and stores the result, for the save command, the key and tempo dialogs, the
 * editor and the notes. The page's commands start their coroutines through runGuarded, which holds
 * incoming rows back and turns an escaped exception into a log line and a message. Direct edits
 * change a copy of the model's song, pass it to tryUpdateSong and show the row that comes back,
 * not their own copy. The editor does its own storing, so that path reads the row again once it
 * has closed.
 */
#include "screens/chart_view/chart_view_screen.h"

#include "chart/chordpro/metadata_edits.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/input_limits.h"
#include "data/repository/local_identity.h"
#include "data/repository/repositories.h"
#include "data/repository/song_repository.h"
#include "screen_models/chart_view/transpose_capo_save.h"
#include "screen_models/metronome/metronome_host.h"
#include "screen_models/setlist/setlist_override_resolvers.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/route_stack.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "sync/song_local_edit.h"

namespace {

constexpr auto kSaveFailedMessage = "Couldn't save your change.";

} // namespace

// Guarded writes ---------------------------------------------------------------------------------

OwnedTask<> ChartViewScreen::guarded(QString what, std::function<Task<>()> action)
{
    // The exception is kept for later because a coroutine may not co_await inside a catch handler,
    // and the notes have to be released after a failed edit as well.
    std::exception_ptr failure;
    try {
        OwnedTask<> edit = m_rowWatcher.guardLocalEdit(std::move(action));
        co_await edit;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the last edit to finish does this. With two overlapping edits, the first to end still
    // sees a depth of 1 and skips it; the second sees 0 and runs it.
    if (m_rowWatcher.localEditDepth() == 0) {
        OwnedTask<> reload = m_notes->afterRelease();
        co_await reload;
    }
    if (!failure)
        co_return;
    // The text in `what` goes to the log only, for example "Chart view: setting the key failed:
    // ..." followed by the error; the user gets the general message.
    logDebug(QStringLiteral("Chart view: ") + what + QStringLiteral(" failed: ") + describeException(failure));
    m_services.messages.showMessage(QString::fromLatin1(kSaveFailedMessage));
}

// Stores a new chart text and leaves the song's other fields, such as key and tempo, as they are.
// The saved row goes through applySongRowUpdate, the same entry the row watcher uses. If the text
// is refused by an input limit, the page keeps the old chart.
OwnedTask<> ChartViewScreen::persistSource(QString chart)
{
    SongChanges changes;
    changes.chordproBody = std::move(chart);
    changes.updatedBy = m_services.identity.updatedBy();
    OwnedTask<std::optional<Song>> update = tryUpdateSong(m_model.song().copyWith(changes));
    const std::optional<Song> saved = co_await update;
    if (saved)
        applySongRowUpdate(*saved);
}

// Returns the stored row, or nothing when an input limit refused the edit, in which case the user
// has already been told why. Other exceptions pass through to guarded, so callers need only stop
// on an empty result and must not show a second message.
OwnedTask<std::optional<Song>> ChartViewScreen::tryUpdateSong(Song edited)
{
    try {
        Task<Song> update = m_services.localEdit.updateLocalEdit(m_model.song(), std::move(edited));
        Song stored = co_await update;
        co_return stored;
    } catch (const InputLimitException &limit) {
        showValidationMessage(m_services.messages, limit.userMessage());
    }
    co_return std::nullopt;
}

void ChartViewScreen::runGuarded(QString what, QString name, OwnedTask<> (ChartViewScreen::*interaction)())
{
    // The row watcher calls the interaction at once, while this page is there.
    fireAndForget(guarded(std::move(what), [this, interaction] { return plainTask((this->*interaction)()); }), std::move(name));
}

// Saves the changes into the shown song as this user and shows the saved row.
OwnedTask<> ChartViewScreen::saveSongChanges(SongChanges changes)
{
    changes.updatedBy = m_services.identity.updatedBy();
    OwnedTask<std::optional<Song>> update = tryUpdateSong(m_model.song().copyWith(changes));
    const std::optional<Song> saved = co_await update;
    if (saved) {
        m_model.applySongUpdate(*saved);
        refresh();
    }
}

void ChartViewScreen::saveTransposeCapo()
{
    runGuarded(QStringLiteral("saving transpose and capo"), QStringLiteral("save transpose/capo"), &ChartViewScreen::saveTransposeCapoToSong);
}

OwnedTask<> ChartViewScreen::saveTransposeCapoToSong()
{
    // Inside a set the key and capo belong to the set entry, so the song's chart is left alone
    // there. With no unsaved steps or capo there is nothing to write.
    if (!canEdit() || m_playthrough.context() || !m_model.transposeCapoDirty())
        co_return;
    std::optional<Song> edited = transposeCapoSaveEdit(m_model, m_services.identity.updatedBy());
    // An empty edit means the chart could not take the change; the user is told and nothing is
    // stored.
    if (!edited) {
        m_services.messages.showMessage(QString::fromLatin1(kTransposeCapoRefusedMessage));
        co_return;
    }
    OwnedTask<std::optional<Song>> update = tryUpdateSong(std::move(*edited));
    const std::optional<Song> saved = co_await update;
    if (!saved)
        co_return;
    // The stored chart now contains the steps and capo, so the row goes in through applySavedSong
    // and not through the applySongUpdate that the other edits use.
    m_model.applySavedSong(*saved);
    refresh();
}

void ChartViewScreen::edit()
{
    if (!canEdit())
        return;
    // The tour is told before the editor opens, because runEditor checks which stop is live as
    // soon as the editor closes.
    if (m_services.coachTour != nullptr)
        m_services.coachTour->notifyAdvance(CoachMarkStopId::chartEditControl);
    runGuarded(QStringLiteral("editing"), QStringLiteral("chart view editor"), &ChartViewScreen::runEditor);
}

OwnedTask<> ChartViewScreen::runEditor()
{
    if (!m_services.seams.openEditor)
        co_return;
    SongRepository &songs = m_services.repositories.songs();
    // The id is noted before the wait, so that the row read afterwards is the edited song's and
    // can be compared with the song shown by then.
    const QString songId = m_model.song().id();
    Task<> editor = m_services.seams.openEditor(m_model.song());
    co_await editor;
    // The tour goes on at the band chip, which the library under this page shows.
    if (const FirstRunCoachTour *tour = m_services.coachTour;
        tour != nullptr && tour->tourActive() && tour->liveStopId() == CoachMarkStopId::bandHubPill) {
        // The page is leaving, so the edited row is not read back into it.
        m_services.shortcuts.routes.popRouteOf(this);
        co_return;
    }
    Task<std::optional<Song>> read = songs.getById(songId);
    const std::optional<Song> row = co_await read;
    // If the row is gone, or the page has moved to another song meanwhile, the model is left
    // untouched.
    if (row && m_model.song().id() == songId) {
        m_model.applySongUpdate(*row);
        refresh();
        // The editor may have attached, replaced or removed the song's PDF and audio file.
        m_pdf->loadPdfChart();
        fireAndForget(loadReferenceLinks(), QStringLiteral("chart reference file"));
    }
}

void ChartViewScreen::openKeyDialog()
{
    runGuarded(QStringLiteral("setting the key"), QStringLiteral("chart view key"), &ChartViewScreen::runKeyDialog);
}

OwnedTask<> ChartViewScreen::runKeyDialog()
{
    if (!canEdit() || !m_services.seams.showKeyDialog)
        co_return;
    Task<std::optional<QString>> dialog = m_services.seams.showKeyDialog(this, m_model.effectiveKey());
    const std::optional<QString> key = co_await dialog;
    if (!key)
        co_return;
    // The key is stored twice, in the song's own field and as the chart's key directive, so that
    // the two agree. Both go into one update and are saved or refused together.
    SongChanges changes;
    changes.songKey = *key;
    changes.chordproBody = setMetadataDirective(m_model.song().chordproBody(), QStringLiteral("key"), *key);
    OwnedTask<> save = saveSongChanges(std::move(changes));
    co_await save;
}

void ChartViewScreen::openTempoDialog()
{
    runGuarded(QStringLiteral("setting the tempo"), QStringLiteral("chart view tempo"), &ChartViewScreen::runTempoDialog);
}

// The dialog opens on the song's own tempo: a set entry's tempo is the set's, and saving it here
// would make it the song's.
OwnedTask<> ChartViewScreen::runTempoDialog()
{
    if (!canEdit() || !m_services.seams.showTempoDialog)
        co_return;
    const QString time = resolveTimeSignature(m_model.storedChart());
    // The null first argument leaves out any set entry, so only the song and its stored chart
    // decide the tempo.
    const std::optional<qint64> ownTempo = resolveEffectiveTempo(nullptr, m_model.song(), m_model.storedChart());
    Task<std::optional<TempoDialogResult>> dialog = m_services.seams.showTempoDialog(this, ownTempo, time);
    const std::optional<TempoDialogResult> result = co_await dialog;
    // The dialog may have changed flash on beat.
    fireAndForget(metronome().reloadFlashEnabled(), QStringLiteral("metronome flash"));
    // This check comes after the flash reload because the flash setting can change even when the
    // dialog returns no tempo.
    if (!result)
        co_return;
    SongChanges changes;
    changes.tempo = static_cast<qint64>(result->bpm);
    // Both the time signature the dialog opened with and the one it returned are passed on, and
    // the chart text is saved together with the tempo field.
    changes.chordproBody = applyTempoResult(m_model.song().chordproBody(), result->bpm, time, result->timeSignature);
    OwnedTask<> save = saveSongChanges(std::move(changes));
    co_await save;
}
