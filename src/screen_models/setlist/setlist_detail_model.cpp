/*
 * Keeps a page's editable copy of a setlist in step with storage. Edits go to the editor and then
 * through changed(), which restarts the save timer and tells the page; when the timer fires,
 * persistNow() hands copies of the rows to persist(). Lists arriving from storage replace the rows
 * only when no save is pending or running and they differ from what the page last wrote or
 * adopted. Play contexts are built from freshly loaded songs and send overrides back through
 * replaceEntry().
 */
#include "screen_models/setlist/setlist_detail_model.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/text.h"
#include "data/repository/input_limits.h"
#include "data/repository/local_identity.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "screen_models/setlist/songs_by_id.h"
#include "settings/setlist_read_state.h"

#include <map>

// What a save needs after the page has gone, and what the page's adoption asks of the saves.
struct SetlistDetailModel::SaveState {
    // Raised by begin() and lowered by end() around each write; a count above 0 holds off
    // adoption.
    std::shared_ptr<SetlistSaves> saves;
    // What this page last wrote or adopted: a stored list equal to it is no other hand's.
    std::vector<SetlistEntry> lastKnown;
    // The page's message bar while the page is open.
    std::function<void(const QString &)> showMessage;

    void show(const QString &message) const
    {
        if (showMessage)
            showMessage(message);
    }
};

namespace {

Task<> nothingLeftToDo()
{
    co_return;
}

} // namespace

// m_editor reads m_setlist and m_save reads m_services, so those two must stay declared first.
SetlistDetailModel::SetlistDetailModel(Setlist setlist, Services services, std::shared_ptr<SetlistSaves> saves)
    : m_setlist(std::move(setlist)), m_services(std::move(services)), m_editor(m_setlist.entries()),
      m_saveState(std::make_shared<SaveState>()), m_save(m_services.clock, kSaveQuietPeriod, [this] { persistNow(); })
{
    m_saveState->saves = saves ? std::move(saves) : std::make_shared<SetlistSaves>();
    m_saveState->lastKnown = m_editor.entries();
    m_saveState->showMessage = m_services.showMessage;
}

SetlistDetailModel::~SetlistDetailModel()
{
    // The callbacks go first so that the save started by the flush cannot call into a closed page.
    // The flush has to happen in this body, while the editor and setlist it reads still exist.
    m_saveState->showMessage = nullptr;
    m_onRowsChanged = nullptr;
    m_save.flush();
}

void SetlistDetailModel::setSongs(const std::vector<SongSummary> &songs)
{
    m_songsById = ::songsById(songs);
}

const SongSummary *SetlistDetailModel::song(const QString &songId) const
{
    const auto it = m_songsById.constFind(songId);
    // The pointer leads into m_songsById, so it is good only until the next setSongs().
    return it == m_songsById.constEnd() ? nullptr : &*it;
}

void SetlistDetailModel::storedSetlistsChanged(const std::vector<Setlist> &setlists)
{
    for (const Setlist &stored : setlists) {
        if (stored.id() != m_setlist.id())
            continue;
        const std::vector<SetlistEntry> entries = entriesInOrder(stored.entries());
        // The page's own write comes back as an emission too; it equals lastKnown and is ignored
        // here.
        if (m_save.isPending() || m_saveState->saves->running() > 0 || sameEntries(entries, m_saveState->lastKnown))
            return;
        m_saveState->lastKnown = entries;
        m_editor.adopt(entries);
        // Adopted rows are already stored, so no save is scheduled for them.
        changed(false);
        return;
    }
}

bool SetlistDetailModel::removeAt(int index)
{
    if (!mayEdit() || index < 0 || index >= m_editor.count())
        return false;
    m_editor.removeAt(index);
    changed(true);
    return true;
}

bool SetlistDetailModel::reorder(int from, int to)
{
    if (!mayEdit() || !m_editor.reorder(from, to))
        return false;
    changed(true);
    return true;
}

bool SetlistDetailModel::insertBreak(int position, const QString &label)
{
    if (!mayEdit())
        return false;
    try {
        m_editor.insertBreak(position, label, m_setlist.name());
    } catch (const InputLimitException &limit) {
        m_services.showMessage(limit.message());
        // Leaving before changed() means a refused edit neither schedules a save nor tells the
        // page.
        return false;
    }
    changed(true);
    return true;
}

bool SetlistDetailModel::appendSongs(const QStringList &songIds)
{
    if (!mayEdit() || songIds.isEmpty())
        return false;
    try {
        m_editor.appendSongs(songIds, m_setlist.name());
    } catch (const InputLimitException &limit) {
        m_services.showMessage(limit.message());
        return false;
    }
    changed(true);
    return true;
}

bool SetlistDetailModel::replaceEntry(const QString &rowKey, SetlistEntry entry)
{
    const std::vector<EditableEntry> &rows = m_editor.rows();
    // Looked up by key because a row may have moved since the caller got its key; a row that is
    // gone gives false.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].rowKey == rowKey) {
            m_editor.replaceEntry(static_cast<int>(i), std::move(entry));
            // Without the edit right the row still changes on the page, but nothing is written.
            changed(mayEdit());
            return true;
        }
    }
    return false;
}

QSet<QString> SetlistDetailModel::songIdsInSet() const
{
    QSet<QString> ids;
    for (const EditableEntry &row : m_editor.rows())
        if (!row.entry.isBreak())
            ids.insert(row.entry.songId());
    return ids;
}

void SetlistDetailModel::changed(bool save)
{
    // Scheduled before the callback, so a page that asks savePending() from it already gets true.
    if (save)
        m_save.schedule();
    if (m_onRowsChanged)
        m_onRowsChanged();
}

void SetlistDetailModel::persistNow()
{
    fireAndForget(persist(m_saveState, m_setlist.id(), m_editor.entries(), m_services.identity.updatedBy(), m_services.setlists,
                          m_services.reads),
                  QStringLiteral("setlist save"));
}

// Static and fed with copies and shared state, so it can outlive the model. The repository and the
// read recorder are held by reference and must outlive the save.
Task<> SetlistDetailModel::persist(std::shared_ptr<SaveState> state, QString setlistId, std::vector<SetlistEntry> entries,
                                   QString updatedBy, SetlistRepository &setlists, SetlistReadRecorder &reads)
{
    // Both try blocks catch everything, so end() is reached after a failure as well; a missed
    // end() would block adoption for good.
    state->saves->begin();
    state->lastKnown = entries;
    std::optional<Setlist> updated;
    try {
        const std::optional<Setlist> stored = co_await setlists.getById(setlistId);
        // A setlist no longer stored is not created again: updated stays empty and no view is
        // recorded.
        if (stored) {
            SetlistChanges changes;
            changes.entries = entries;
            changes.updatedBy = updatedBy;
            updated = co_await setlists.update(stored->copyWith(changes));
        }
    } catch (const InputLimitException &limit) {
        logDebug(QStringLiteral("Setlist save: ") + limit.message());
        state->show(limit.message());
    } catch (...) {
        logDebug(QStringLiteral("Setlist save failed: ") + describeException(std::current_exception()));
        state->show(QString::fromLatin1(kSaveFailedText));
    }
    if (updated) {
        // Kept apart from the write, so that a failure to record the view is logged but not shown
        // as a failed save.
        try {
            co_await reads.markViewed(setlistId, updated->updatedAt());
        } catch (...) {
            logDebug(QStringLiteral("Setlist save: recording the view failed: ") + describeException(std::current_exception()));
        }
    }
    state->saves->end();
}

Task<std::optional<SetlistPlayContext>> SetlistDetailModel::buildPlayContext(int index)
{
    Task<std::optional<SetlistPlayContext>> build = contextFor(index, false);
    co_return co_await build;
}

Task<std::optional<SetlistPlayContext>> SetlistDetailModel::performContext(int highlighted)
{
    Task<std::optional<SetlistPlayContext>> build = contextFor(highlighted, true);
    co_return co_await build;
}

Task<std::optional<SetlistPlayContext>> SetlistDetailModel::contextFor(int requested, bool performing)
{
    if (performing && m_editor.isEmpty()) {
        m_services.showMessage(QString::fromLatin1(kNothingToPerformText));
        co_return std::nullopt;
    }
    // Taken before the first co_await, because the model may be destroyed during the load; until
    // alive has been checked, only locals may be used.
    const LifeToken alive = m_life.token();
    const QString name = m_setlist.name();
    const std::function<void(const QString &)> showMessage = m_services.showMessage;
    try {
        QSet<QString> ids;
        // A song used twice is loaded once. Ids missing from the live songs are left out, so
        // loadedSong gives null for them.
        for (const EditableEntry &row : m_editor.rows())
            if (!row.entry.isBreak() && m_songsById.contains(row.entry.songId()))
                ids.insert(row.entry.songId());
        std::map<QString, Song> loaded;
        if (!ids.isEmpty()) {
            Task<std::vector<Song>> load = m_services.songs.getByIds(ids);
            std::vector<Song> songs = co_await load;
            for (Song &song : songs)
                loaded.emplace(song.id(), std::move(song));
        }
        if (!alive)
            co_return std::nullopt;
        const auto loadedSong = [&loaded](const QString &id) -> const Song * {
            const auto it = loaded.find(id);
            return it == loaded.end() ? nullptr : &it->second;
        };
        const std::vector<EditableEntry> rows = m_editor.rows();
        const std::vector<SetlistEntry> entries = m_editor.entries();
        // Performing from entry 2 of a set of four tries 2, 0, 1, 2, 3 and stops at the first that
        // builds; otherwise only the requested entry is tried.
        std::vector<int> candidates{requested};
        for (int i = 0; performing && i < static_cast<int>(entries.size()); ++i)
            candidates.push_back(i);
        for (int candidate : candidates) {
            std::optional<SetlistPlayBuild> built = buildSetlistPlayContext(entries, loadedSong, candidate, {});
            if (!built)
                continue;
            // Maps play positions to rows: with entryIndexes 0 and 2, play index 1 holds the key
            // of row 2, which still finds that row after a reorder.
            std::vector<QString> rowKeys;
            for (int entryIndex : built->entryIndexes)
                rowKeys.push_back(rows[static_cast<std::size_t>(entryIndex)].rowKey);
            const SetlistPlayContext &context = built->context;
            std::vector<std::optional<QString>> labels = context.breakLabels();
            co_return SetlistPlayContext(
                context.entries(), context.index(), std::move(labels),
                [this, alive, rowKeys = std::move(rowKeys)](int playIndex, SetlistEntry entry) {
                    // The context may outlive the page, so alive is tested before this is touched.
                    if (alive && playIndex >= 0 && playIndex < static_cast<int>(rowKeys.size()))
                        replaceEntry(rowKeys[static_cast<std::size_t>(playIndex)], std::move(entry));
                    // The task is already complete: any write goes through the quiet period, not
                    // through this call.
                    return nothingLeftToDo();
                });
        }
        // Reached when no candidate gave a context; outside performing, the caller just gets none
        // without a message.
        if (performing)
            showMessage(QString::fromLatin1(kNothingToPerformText));
    } catch (...) {
        logDebug(QStringLiteral("Setlist play context: ") + describeException(std::current_exception()));
        // The load can also fail after the page has closed, and then the error is only logged.
        if (alive)
            showMessage(QStringLiteral("Couldn't open ") + quotedText(name) + QLatin1Char('.'));
    }
    co_return std::nullopt;
}
