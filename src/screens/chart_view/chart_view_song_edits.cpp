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

Task<> ChartViewScreen::guardedInteraction(QPointer<ChartViewScreen> page, QString what, std::function<Task<>()> action)
{
    if (!page)
        co_return;
    std::exception_ptr failure;
    try {
        Task<> guarded = page->m_rowWatcher.guardLocalEdit(std::move(action));
        co_await guarded;
    } catch (...) {
        failure = std::current_exception();
    }
    if (page && page->m_rowWatcher.localEditDepth() == 0) {
        Task<> reload = page->m_notes->afterRelease();
        co_await reload;
    }
    if (!failure)
        co_return;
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
    SongChanges changes;
    changes.chordproBody = std::move(chart);
    changes.updatedBy = page->m_services.identity.updatedBy();
    Task<std::optional<Song>> update = tryUpdateSong(page, page->m_model.song().copyWith(changes));
    const std::optional<Song> saved = co_await update;
    if (saved && page)
        page->applySongRowUpdate(*saved);
}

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

void ChartViewScreen::runGuarded(QString what, QString name, Task<> (*interaction)(QPointer<ChartViewScreen> page))
{
    fireAndForget(guardedInteraction(this, std::move(what), [page = QPointer<ChartViewScreen>(this), interaction] { return interaction(page); }),
                  std::move(name));
}

// Saves the changes into the shown song as this user and shows the saved row.
Task<> ChartViewScreen::saveSongChanges(QPointer<ChartViewScreen> page, SongChanges changes)
{
    changes.updatedBy = page->m_services.identity.updatedBy();
    Task<std::optional<Song>> update = tryUpdateSong(page, page->m_model.song().copyWith(changes));
    const std::optional<Song> saved = co_await update;
    if (saved && page) {
        page->m_model.applySongUpdate(*saved);
        page->refresh();
    }
}

void ChartViewScreen::saveTransposeCapo()
{
    runGuarded(QStringLiteral("saving transpose and capo"), QStringLiteral("save transpose/capo"), saveTransposeCapoToSong);
}

Task<> ChartViewScreen::saveTransposeCapoToSong(QPointer<ChartViewScreen> page)
{
    if (!page || !page->canEdit() || page->m_playthrough.context() || !page->m_model.transposeCapoDirty())
        co_return;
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
    if (!canEdit())
        return;
    if (m_services.coachTour != nullptr)
        m_services.coachTour->notifyAdvance(CoachMarkStopId::chartEditControl);
    runGuarded(QStringLiteral("editing"), QStringLiteral("chart view editor"), runEditor);
}

Task<> ChartViewScreen::runEditor(QPointer<ChartViewScreen> page)
{
    if (!page || !page->m_services.seams.openEditor)
        co_return;
    SongRepository &songs = page->m_services.repositories.songs();
    const QString songId = page->m_model.song().id();
    Task<> editor = page->m_services.seams.openEditor(page->m_model.song());
    co_await editor;
    if (!page)
        co_return;
    // The tour goes on at the band chip, which the library under this page shows.
    if (const FirstRunCoachTour *tour = page->m_services.coachTour;
        tour != nullptr && tour->tourActive() && tour->liveStopId() == CoachMarkStopId::bandHubPill) {
        page->m_services.shortcuts.routes.popRouteOf(page);
        co_return;
    }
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
    runGuarded(QStringLiteral("setting the key"), QStringLiteral("chart view key"), runKeyDialog);
}

Task<> ChartViewScreen::runKeyDialog(QPointer<ChartViewScreen> page)
{
    if (!page || !page->canEdit() || !page->m_services.seams.showKeyDialog)
        co_return;
    Task<std::optional<QString>> dialog = page->m_services.seams.showKeyDialog(page, page->m_model.effectiveKey());
    const std::optional<QString> key = co_await dialog;
    if (!key || !page)
        co_return;
    SongChanges changes;
    changes.songKey = *key;
    changes.chordproBody = setMetadataDirective(page->m_model.song().chordproBody(), QStringLiteral("key"), *key);
    Task<> save = saveSongChanges(page, std::move(changes));
    co_await save;
}

void ChartViewScreen::openTempoDialog()
{
    runGuarded(QStringLiteral("setting the tempo"), QStringLiteral("chart view tempo"), runTempoDialog);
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
    if (!result)
        co_return;
    SongChanges changes;
    changes.tempo = static_cast<qint64>(result->bpm);
    changes.chordproBody = applyTempoResult(page->m_model.song().chordproBody(), result->bpm, time, result->timeSignature);
    Task<> save = saveSongChanges(page, std::move(changes));
    co_await save;
}
