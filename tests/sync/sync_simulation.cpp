#include "sync_simulation.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/note_repository.h"
#include "data/repository/note_sync_store.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "data/repository/trash_retention.h"
#include "ordered_database_work.h"
#include "records/sync_field_maps.h"
#include "simulated_cloud.h"
#include "sync/document_map.h"
#include "sync/sync_engine.h"
#include "sync_device.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <random>

using namespace std::chrono_literals;

namespace {

const QString kSimBand = QStringLiteral("band");
const QStringList kKinds = {QStringLiteral("songs"), QStringLiteral("setlists"), QStringLiteral("notes")};

// Every save writes its own id ("x" and a number) into the fields it changes.
QString markerOf(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("x\\d+"));
    const QRegularExpressionMatch match = marker.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString chartWith(const QString &save)
{
    return QStringLiteral("{comment: %1}\n[C]Verse of [G]%1\n").arg(save);
}

QString textField(const Json &fields, const char *key)
{
    const auto it = fields.find(key);
    return it != fields.end() && it->is_string() ? fromStdString(it->get<std::string>()) : QString();
}

struct Save {
    QString id;
    QString parent;
    int device = 0;
    int step = 0;
};

// One song, setlist or note the schedule made, with the saves of each checked field.
struct Tracked {
    QString kind;
    QString id;
    std::map<QString, std::vector<Save>> saves;
    bool deletedEver = false;
    bool removedOnServer = false;
    // When the server last deleted it, a device held a save of it that the server never took.
    bool removedUnderWork = false;
};

// The fields of each kind that the schedule's saves write.
std::vector<const char *> savedFields(const QString &kind)
{
    if (kind == QLatin1String("songs"))
        return {"title", "chordproBody"};
    return {kind == QLatin1String("setlists") ? "name" : "body"};
}

class Simulation {
public:
    Simulation(quint64 seed, int steps, SimulationCloud cloud)
        : m_random(seed), m_idRandom(seed ^ 0x9e3779b97f4a7c15ULL), m_steps(steps), m_dir(temporaryRoot()),
          m_cloud(makeCloud(cloud))
    {
    }

    // Stopped engines let go of their listens a network hop later and a push begun before the stop
    // ends within its time limit: that time passes while the world and its clock still stand, or
    // their coroutines would wait on them for good, holding the whole world.
    ~Simulation()
    {
        for (const auto &device : m_devices) {
            m_cloud->calm(*device);
            device->dropEngines();
        }
        passTime(kSettleAfterStop);
        m_clock.advance(SyncEngine::kPushLegTimeout);
        settle();
    }

    SyncSimulationOutcome run()
    {
        // What the engines log goes into the step log, for a failure to show.
        ScopedLogSink engineLines([this](LogChannel, const QString &line) { m_log << QStringLiteral("     %1").arg(line); });
        const int deviceCount = 2 + below(2);
        const QStringList accounts = {QStringLiteral("u1"), chance(0.5) ? QStringLiteral("u1") : QStringLiteral("u2"), QStringLiteral("u3")};
        for (int i = 0; i < deviceCount; ++i) {
            m_devices.push_back(std::make_unique<SyncDevice>(m_clock, m_world, QStringLiteral("d%1").arg(i), accounts[i], kSimBand,
                                                             m_dir.filePath(QStringLiteral("d%1.sqlite").arg(i)),
                                                             SyncLibrary::Replay{m_work.runner(), [this] { return nextRowId(); }}));
            m_cloud->connect(i, *m_devices.back(), m_random);
            m_devices.back()->raceSongPlanning([this, i](std::vector<SongSyncState> states) { return saveWhilePlanning(i, std::move(states)); });
            m_devices.back()->startEngines();
            log(QStringLiteral("device d%1 as %2").arg(i).arg(accounts[i]));
        }
        settle();
        for (m_step = 1; m_step <= m_steps; ++m_step) {
            act();
            passTime(std::chrono::milliseconds(1000 + below(3000)));
        }
        quiesce();
        check();
        return {m_failures, m_log};
    }

private:
    static QString temporaryRoot()
    {
        // Library files on a memory file system where there is one: the runs commit often.
        const QDir shm(QStringLiteral("/dev/shm"));
        return shm.exists() ? shm.filePath(QStringLiteral("stagequire-sync-XXXXXX")) : QDir::temp().filePath(QStringLiteral("stagequire-sync-XXXXXX"));
    }

    std::unique_ptr<SimulatedCloud> makeCloud(SimulationCloud cloud)
    {
        switch (cloud) {
        case SimulationCloud::grpc: return grpcCloud(m_clock, traceLine());
        case SimulationCloud::emulator: return emulatorCloud(m_clock, traceLine());
        case SimulationCloud::memory: break;
        }
        return memoryCloud(m_world, traceLine());
    }

    Trace traceLine()
    {
        return [this](const QString &line) { m_log << QStringLiteral("     %1 %2").arg(m_clock.nowUtcMillis() - 1'700'000'000'000).arg(line); };
    }

    // Row ids drawn from the seed, on a sequence of their own.
    QString nextRowId() { return QStringLiteral("%1").arg(m_idRandom(), 16, 16, QLatin1Char('0')); }

    int below(int n) { return m_random.below(n); }
    bool chance(double p) { return m_random.chance(p); }
    QString nextSave() { return QStringLiteral("x%1").arg(++m_saveCount); }

    void log(const QString &line) { m_log << QStringLiteral("%1: %2").arg(m_step).arg(line); }
    void fail(const QString &line) { m_failures << line; }

    // Every device's database work and network traffic of this moment done, and the work of
    // their answers after it.
    void settle()
    {
        for (bool busy = true; busy;) {
            m_clock.advance(0ms);
            busy = m_work.drain();
            busy = m_cloud->settle() || busy;
        }
    }

    // Time passes in slices; the database work the timers of a slice started is done before the
    // next, as a database answers well within one network hop.
    void passTime(std::chrono::milliseconds total)
    {
        for (std::chrono::milliseconds passed{0}; passed < total; passed += kSlice) {
            m_clock.advance(std::min(kSlice, total - passed));
            settle();
        }
    }

    Repositories &repositoriesOf(int device) { return m_devices[device]->repositories(); }
    const QString &uidOf(int device) { return m_devices[device]->uid(); }

    Tracked &track(const QString &kind, const QString &id)
    {
        Tracked &tracked = m_tracked[kind + QLatin1Char('/') + id];
        tracked.kind = kind;
        tracked.id = id;
        return tracked;
    }

    Tracked *tracked(const QString &kind, const QString &id)
    {
        const auto it = m_tracked.find(kind + QLatin1Char('/') + id);
        return it == m_tracked.end() ? nullptr : &it->second;
    }

    void recordSave(const QString &kind, const QString &id, const QString &field, const QString &save, const QString &parent, int device)
    {
        track(kind, id).saves[field].push_back(Save{save, parent, device, m_step});
    }

    // A random live row of the kind on the device that the schedule made (conflict copies are left alone).
    template<typename Record>
    std::optional<Record> pick(const std::vector<Record> &rows, const QString &kind, const std::function<bool(const Record &)> &usable = {})
    {
        std::vector<Record> candidates;
        for (const Record &row : rows) {
            if (tracked(kind, row.id()) && (!usable || usable(row)))
                candidates.push_back(row);
        }
        if (candidates.empty())
            return std::nullopt;
        return candidates[below(int(candidates.size()))];
    }

    void act()
    {
        const int device = below(int(m_devices.size()));
        SyncDevice &d = *m_devices[device];
        const int roll = below(100);
        try {
            if (roll < 10)
                createSong(device);
            else if (roll < 30)
                editSong(device);
            else if (roll < 36)
                openEditor(device);
            else if (roll < 39)
                deleteSong(device);
            else if (roll < 44)
                createSetlist(device);
            else if (roll < 52)
                renameSetlist(device);
            else if (roll < 54)
                deleteSetlist(device);
            else if (roll < 59)
                createNote(device);
            else if (roll < 67)
                editNote(device);
            else if (roll < 69)
                deleteNote(device);
            else
                fault(device, d);
        } catch (...) {
            log(QStringLiteral("d%1 action failed: %2").arg(device).arg(describeException(std::current_exception())));
        }
    }

    void createSong(int device)
    {
        const QString save = nextSave();
        NewSong fields{
            .bandId = kSimBand,
            .updatedBy = uidOf(device),
            .details = {.title = QStringLiteral("Song ") + save, .artist = QStringLiteral("Band"), .chordproBody = chartWith(save)}};
        const Song song = awaitTask(repositoriesOf(device).songs().create(std::move(fields)));
        recordSave(QStringLiteral("songs"), song.id(), QStringLiteral("title"), save, QString(), device);
        recordSave(QStringLiteral("songs"), song.id(), QStringLiteral("chordproBody"), save, QString(), device);
        log(QStringLiteral("d%1 creates song %2 (%3)").arg(device).arg(song.id(), save));
    }

    void openEditor(int device)
    {
        const auto song = pick<Song>(awaitTask(firstValue(repositoriesOf(device).songs().watchAll(kSimBand))), QStringLiteral("songs"));
        if (!song)
            return;
        m_editors.insert_or_assign({device, song->id()}, *song);
        log(QStringLiteral("d%1 opens the editor of %2 at %3/%4").arg(device).arg(song->id(), markerOf(song->title()),
                                                                             markerOf(song->chordproBody())));
    }

    void editSong(int device)
    {
        const auto current = pick<Song>(awaitTask(firstValue(repositoriesOf(device).songs().watchAll(kSimBand))), QStringLiteral("songs"));
        if (!current)
            return;
        saveSong(device, *current);
        // Sometimes a bandmate saves the same song at the same moment: both pushes read the same
        // version, and the second write must not land over the first unmerged.
        if (!chance(0.25))
            return;
        const int other = (device + 1 + below(int(m_devices.size()) - 1)) % int(m_devices.size());
        for (const Song &song : awaitTask(firstValue(repositoriesOf(other).songs().watchAll(kSimBand)))) {
            if (song.id() == current->id())
                saveSong(other, song);
        }
    }

    void saveSong(int device, const Song &current)
    {
        // A save from an editor left open since an earlier step, or from a fresh one.
        const auto open = m_editors.find({device, current.id()});
        const bool stale = open != m_editors.end() && chance(0.6);
        const Song before = stale ? open->second : current;
        const QString save = nextSave();
        const int what = below(3);
        const bool title = what != 1;
        const bool chart = what != 0;
        SongChanges changes;
        if (title)
            changes.title = QStringLiteral("Song ") + save;
        if (chart) {
            changes.chordproBody = chartWith(save);
            changes.updatedBy = uidOf(device);
        }
        const Song stored = awaitTask(m_devices[device]->songEdits().updateLocalEdit(before, before.copyWith(changes)));
        if (title)
            recordSave(QStringLiteral("songs"), stored.id(), QStringLiteral("title"), save, markerOf(before.title()), device);
        if (chart)
            recordSave(QStringLiteral("songs"), stored.id(), QStringLiteral("chordproBody"), save, markerOf(before.chordproBody()), device);
        if (chance(0.5))
            m_editors.insert_or_assign({device, stored.id()}, stored);
        else
            m_editors.erase({device, stored.id()});
        log(QStringLiteral("d%1 saves %2%3: %4%5 over %6/%7")
                .arg(device)
                .arg(stored.id(), stale ? QStringLiteral(" from an open editor") : QString(), save,
                     title && chart ? QStringLiteral(" title+chart") : title ? QStringLiteral(" title") : QStringLiteral(" chart"),
                     markerOf(before.title()), markerOf(before.chordproBody())));
    }

    // Now and then a title is saved between a batch's read of its rows and the write of its plan.
    Task<> saveWhilePlanning(int device, std::vector<SongSyncState> states)
    {
        if (m_faultsStopped || states.empty() || !chance(0.1))
            co_return;
        const QString id = states[below(int(states.size()))].id();
        const std::optional<Song> song = co_await repositoriesOf(device).songs().getById(id);
        if (!song || song->deleted() || !tracked(QStringLiteral("songs"), id))
            co_return;
        const QString save = nextSave();
        // Through the editors' save, which merges into the row as stored by then. Named first:
        // g++ 12 destroys temporaries of a co_await expression twice.
        Song renamed = song->copyWith({.title = QStringLiteral("Song ") + save});
        co_await m_devices[device]->songEdits().updateLocalEdit(*song, std::move(renamed));
        recordSave(QStringLiteral("songs"), id, QStringLiteral("title"), save, markerOf(song->title()), device);
        log(QStringLiteral("d%1 saves %2 while a batch plans: %3 title over %4").arg(device).arg(id, save, markerOf(song->title())));
    }

    void deleteSong(int device)
    {
        const auto song = pick<Song>(awaitTask(firstValue(repositoriesOf(device).songs().watchAll(kSimBand))), QStringLiteral("songs"));
        if (!song)
            return;
        awaitTask(repositoriesOf(device).songs().softDelete(song->id(), uidOf(device)));
        track(QStringLiteral("songs"), song->id()).deletedEver = true;
        log(QStringLiteral("d%1 deletes song %2").arg(device).arg(song->id()));
    }

    void createSetlist(int device)
    {
        const QString save = nextSave();
        const Setlist setlist = awaitTask(repositoriesOf(device).setlists().create(kSimBand, {}, QStringLiteral("Set ") + save, uidOf(device)));
        recordSave(QStringLiteral("setlists"), setlist.id(), QStringLiteral("name"), save, QString(), device);
        log(QStringLiteral("d%1 creates setlist %2 (%3)").arg(device).arg(setlist.id(), save));
    }

    void renameSetlist(int device)
    {
        const auto setlist = pick<Setlist>(awaitTask(firstValue(repositoriesOf(device).setlists().watchAll(kSimBand))), QStringLiteral("setlists"));
        if (!setlist)
            return;
        const QString save = nextSave();
        Setlist renamed = setlist->copyWith({.name = QStringLiteral("Set ") + save, .updatedBy = uidOf(device)});
        awaitTask(repositoriesOf(device).setlists().update(std::move(renamed)));
        recordSave(QStringLiteral("setlists"), setlist->id(), QStringLiteral("name"), save, markerOf(setlist->name()), device);
        log(QStringLiteral("d%1 renames setlist %2: %3 over %4").arg(device).arg(setlist->id(), save, markerOf(setlist->name())));
    }

    void deleteSetlist(int device)
    {
        const auto setlist = pick<Setlist>(awaitTask(firstValue(repositoriesOf(device).setlists().watchAll(kSimBand))), QStringLiteral("setlists"));
        if (!setlist)
            return;
        awaitTask(repositoriesOf(device).setlists().softDelete(setlist->id(), uidOf(device)));
        track(QStringLiteral("setlists"), setlist->id()).deletedEver = true;
        log(QStringLiteral("d%1 deletes setlist %2").arg(device).arg(setlist->id()));
    }

    std::optional<Note> ownNote(int device)
    {
        const QString uid = uidOf(device);
        return pick<Note>(awaitTask(firstValue(repositoriesOf(device).notes().watchAll(kSimBand))), QStringLiteral("notes"),
                          [&](const Note &note) { return note.memberId() == uid; });
    }

    void createNote(int device)
    {
        const QString save = nextSave();
        NewNote fields{.bandId = kSimBand, .body = QStringLiteral("Note ") + save, .memberId = uidOf(device), .songId = QStringLiteral("song"),
                       .updatedBy = uidOf(device), .visibility = chance(0.7) ? NoteVisibility::Band : NoteVisibility::Private};
        const Note note = awaitTask(repositoriesOf(device).notes().create(std::move(fields)));
        recordSave(QStringLiteral("notes"), note.id(), QStringLiteral("body"), save, QString(), device);
        log(QStringLiteral("d%1 creates note %2 (%3)").arg(device).arg(note.id(), save));
    }

    void editNote(int device)
    {
        const std::optional<Note> note = ownNote(device);
        if (!note)
            return;
        const QString save = nextSave();
        Note edited = note->copyWith({.body = QStringLiteral("Note ") + save, .updatedBy = uidOf(device)});
        awaitTask(repositoriesOf(device).notes().update(std::move(edited)));
        recordSave(QStringLiteral("notes"), note->id(), QStringLiteral("body"), save, markerOf(note->body()), device);
        log(QStringLiteral("d%1 edits note %2: %3 over %4").arg(device).arg(note->id(), save, markerOf(note->body())));
    }

    void deleteNote(int device)
    {
        const std::optional<Note> note = ownNote(device);
        if (!note)
            return;
        awaitTask(repositoriesOf(device).notes().softDelete(note->id(), uidOf(device)));
        track(QStringLiteral("notes"), note->id()).deletedEver = true;
        log(QStringLiteral("d%1 deletes note %2").arg(device).arg(note->id()));
    }

    void fault(int device, SyncDevice &d)
    {
        const int kind = below(12);
        switch (kind) {
        case 8:
            // Every other restart keeps the engines: signed out for a while and in again, they stop
            // and start, and nothing a push begun before the stop still had to do goes out meanwhile.
            if (m_step % 2) {
                d.auth().setUser(std::nullopt);
                const int pushes = d.network().pushCount();
                passTime(3s);
                if (d.network().pushCount() != pushes)
                    fail(QStringLiteral("d%1 pushed while signed out at step %2").arg(device).arg(m_step));
                d.auth().setUser(FakeAuthService::user(d.uid()));
                log(QStringLiteral("d%1 signs out for 3 s").arg(device));
                break;
            }
            d.dropEngines();
            settle();
            d.startEngines();
            log(QStringLiteral("d%1 restarts its engines").arg(device));
            break;
        case 9:
            d.reopenLibrary();
            log(QStringLiteral("d%1 reopens its library").arg(device));
            break;
        case 10:
            // Every fourth time the server forgets every document of the band at once.
            if (m_step % 4 == 0)
                forgetEverything();
            else
                deleteOnServer();
            break;
        case 11:
            d.engines().syncNow();
            log(QStringLiteral("d%1 syncs now").arg(device));
            break;
        default:
            log(m_cloud->plantFault(device, d, kind, m_random));
            break;
        }
    }

    void deleteOnServer()
    {
        const QString kind = kKinds[below(3)];
        const std::map<QString, Json> docs = m_cloud->documents(kSimBand, kind);
        if (docs.empty())
            return;
        auto it = docs.begin();
        std::advance(it, below(int(docs.size())));
        const QString holders = holdersOfWork(kind, it->first, it->second);
        if (!removeOnServer(kind, it->first, it->second, !holders.isEmpty()))
            return;
        log(QStringLiteral("the server deletes %1/%2%3").arg(kind, it->first, holders));
    }

    // A server that lost the band's documents: every one of them is gone at once.
    void forgetEverything()
    {
        QStringList held;
        for (const QString &kind : kKinds) {
            for (const auto &[id, fields] : m_cloud->documents(kSimBand, kind)) {
                const QString holders = holdersOfWork(kind, id, fields);
                if (!removeOnServer(kind, id, fields, !holders.isEmpty()))
                    return;
                if (!holders.isEmpty())
                    held << kind + QLatin1Char('/') + id + holders;
            }
        }
        log(QStringLiteral("the server forgets every document of the band%1").arg(held.isEmpty() ? QString() : QStringLiteral(": ") + held.join(", ")));
    }

    bool removeOnServer(const QString &kind, const QString &id, const Json &fields, bool underWork)
    {
        if (!m_cloud->deleteDocument(kSimBand, kind, id))
            return false;
        if (Tracked *entity = tracked(kind, id)) {
            // Deleted again, it came back since: only this deletion's work is owed now.
            entity->removedOnServer = true;
            entity->removedUnderWork = underWork;
        } else if (kind == QLatin1String("songs")) {
            m_discardedCharts.insert(markerOf(textField(fields, "chordproBody"))); // a conflicted copy, and the chart it held
        }
        return true;
    }

    // " under work of d0, d2": the devices whose row of the document holds a save the document
    // lacks, not yet taken by the server; empty when none does.
    QString holdersOfWork(const QString &kind, const QString &id, const Json &document)
    {
        QStringList holders;
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            Repositories &r = m_devices[i]->repositories();
            bool pending = false;
            Json fields;
            const auto take = [&](const auto &states) {
                if (states.empty())
                    return;
                pending = states.front().pendingSync();
                fields = states.front().fields();
            };
            if (kind == QLatin1String("songs"))
                take(awaitTask(r.songSync().statesOf({id})));
            else if (kind == QLatin1String("setlists"))
                take(awaitTask(r.setlistSync().statesOf({id})));
            else
                take(awaitTask(r.noteSync().statesOf({id})));
            const std::vector<const char *> saved = savedFields(kind);
            const Tracked *entity = tracked(kind, id);
            const bool owed = std::any_of(saved.begin(), saved.end(), [&](const char *field) {
                return savedOver(entity, field, markerOf(textField(fields, field)), markerOf(textField(document, field)));
            });
            if (pending && !fields.value("deleted", false) && owed)
                holders << QStringLiteral("d%1").arg(i);
        }
        return holders.isEmpty() ? QString() : QStringLiteral(" under work of ") + holders.join(", ");
    }

    // Whether a device's value of the field is a save made over the document's value, directly or
    // through later saves: work a merge with the document keeps. A save that competes with the
    // document's may lose to it (a chart into a conflicted copy) before the deletion arrives.
    static bool savedOver(const Tracked *entity, const char *field, const QString &held, const QString &stored)
    {
        if (!entity || held == stored)
            return false;
        const auto saves = entity->saves.find(QString::fromLatin1(field));
        if (saves == entity->saves.end())
            return false;
        std::map<QString, const Save *> byId;
        for (const Save &save : saves->second)
            byId.emplace(save.id, &save);
        const auto save = byId.find(held);
        return save != byId.end() && isAncestor(byId, stored, *save->second);
    }

    qint64 pendingRows(SyncDevice &d)
    {
        Repositories &r = d.repositories();
        return qint64(awaitTask(r.songSync().dirtyRows(kSimBand)).rows.size() + awaitTask(r.setlistSync().dirtyRows(kSimBand)).rows.size() +
                      awaitTask(r.noteSync().dirtyRows(kSimBand)).rows.size());
    }

    // Nothing to push, nothing under way, and every device holds what the cloud holds: over a
    // server that answers in real time, a change may still be on its way to a device that is idle.
    bool quiet()
    {
        for (const auto &device : m_devices) {
            const SyncPhase phase = device->status().phase();
            if (pendingRows(*device) > 0 || phase == SyncPhase::syncing || phase == SyncPhase::error)
                return false;
        }
        return divergences().isEmpty();
    }

    void quiesce()
    {
        log(QStringLiteral("faults stop"));
        m_faultsStopped = true;
        for (const auto &device : m_devices) {
            m_cloud->calm(*device);
            device->engines().syncNow();
        }
        int quietRounds = 0;
        for (int round = 0; round < 40 && quietRounds < 2; ++round) {
            passTime(35s);
            quietRounds = quiet() ? quietRounds + 1 : 0;
        }
        if (quietRounds < 2) {
            for (const auto &device : m_devices)
                fail(QStringLiteral("%1 never settled: %2 pending rows, phase %3")
                         .arg(device->network().name())
                         .arg(pendingRows(*device))
                         .arg(int(device->status().phase())));
            for (const QString &line : divergences())
                fail(line);
            return;
        }
        const auto before = snapshot();
        for (const auto &device : m_devices)
            device->engines().syncNow();
        passTime(35s);
        const auto after = snapshot();
        if (after != before)
            fail(QStringLiteral("the last sync-now changed something:\n%1").arg(changedLines(before, after).join(QLatin1Char('\n'))));
    }

    // The lines only one of two snapshots holds: "- " before, "+ " after.
    static QStringList changedLines(const QStringList &before, const QStringList &after)
    {
        const QSet<QString> was(before.begin(), before.end());
        const QSet<QString> is(after.begin(), after.end());
        QStringList lines;
        for (const QString &line : before) {
            if (!is.contains(line))
                lines << QStringLiteral("- ") + line;
        }
        for (const QString &line : after) {
            if (!was.contains(line))
                lines << QStringLiteral("+ ") + line;
        }
        return lines;
    }

    // Every device's rows of the band and the cloud's documents, as text.
    QStringList snapshot()
    {
        QStringList lines;
        for (const QString &kind : kKinds) {
            for (const auto &[id, fields] : m_cloud->documents(kSimBand, kind))
                lines << QStringLiteral("cloud %1/%2 %3").arg(kind, id, fromStdString(fields.dump()));
            for (std::size_t i = 0; i < m_devices.size(); ++i) {
                for (const auto &[id, fields] : localRows(*m_devices[i], kind))
                    lines << QStringLiteral("d%1 %2/%3 %4").arg(i).arg(kind, id, fromStdString(fields.dump()));
            }
        }
        return lines;
    }

    std::map<QString, Json> localRows(SyncDevice &d, const QString &kind)
    {
        const QString bandId = kSimBand;
        auto readIds = [kind, bandId](DbSession &session) {
            QStringList ids;
            session.query(QStringLiteral("SELECT id FROM %1 WHERE band_id = ?").arg(kind), {bandId}, [&](const SqlRow &row) { ids << row.text(0); });
            return ids;
        };
        const QStringList ids = awaitTask(d.library().database->run(std::move(readIds)));
        std::map<QString, Json> rows;
        auto collect = [&](const auto &states) {
            for (const auto &state : states)
                rows.emplace(state.id(), state.fields());
        };
        Repositories &r = d.repositories();
        if (kind == QLatin1String("songs"))
            collect(awaitTask(r.songSync().statesOf(ids)));
        else if (kind == QLatin1String("setlists"))
            collect(awaitTask(r.setlistSync().statesOf(ids)));
        else
            collect(awaitTask(r.noteSync().statesOf(ids)));
        return rows;
    }

    QSet<QString> purgedOn(SyncDevice &d)
    {
        return awaitTask(readPurgeReceipts(d.repositories().settings(), kSimBand, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)));
    }

    static bool visibleTo(const QString &uid, const QString &kind, const Json &fields)
    {
        return kind != QLatin1String("notes") || textField(fields, "ownerUid") == uid || textField(fields, "visibility") == QLatin1String("band");
    }

    void check()
    {
        if (!m_failures.isEmpty())
            return;
        for (const QString &line : divergences())
            fail(line);
        for (const auto &[key, entity] : m_tracked)
            checkSaves(entity);
    }

    // Where a device does not hold what the cloud holds of what it may see, one line each.
    QStringList divergences()
    {
        QStringList lines;
        for (const QString &kind : kKinds) {
            const std::map<QString, Json> cloud = m_cloud->documents(kSimBand, kind);
            for (std::size_t i = 0; i < m_devices.size(); ++i) {
                SyncDevice &d = *m_devices[i];
                std::map<QString, Json> local = localRows(d, kind);
                for (const auto &[id, fields] : cloud) {
                    if (!visibleTo(d.uid(), kind, fields))
                        continue;
                    const auto row = local.find(id);
                    // A tombstone of a row this device purged for good stays away from it.
                    if (row == local.end() && fields.value("deleted", false) && purgedOn(d).contains(id))
                        continue;
                    if (row == local.end())
                        lines << QStringLiteral("d%1 lacks %2/%3").arg(i).arg(kind, id);
                    else if (!jsonDeepEqual(row->second, fields))
                        lines << QStringLiteral("d%1 holds %2/%3 as %4, the cloud as %5")
                                     .arg(i)
                                     .arg(kind, id, fromStdString(row->second.dump()), fromStdString(fields.dump()));
                    if (row != local.end())
                        local.erase(row);
                }
                for (const auto &[id, fields] : local)
                    lines << QStringLiteral("d%1 holds %2/%3 that the cloud has not: %4").arg(i).arg(kind, id, fromStdString(fields.dump()));
            }
        }
        return lines;
    }

    // The final value of the entity's field as the cloud holds it (every device holds the same).
    std::optional<QString> finalMarker(const Tracked &entity, const QString &field)
    {
        const std::map<QString, Json> docs = m_cloud->documents(kSimBand, entity.kind);
        const auto doc = docs.find(entity.id);
        if (doc == docs.end())
            return std::nullopt;
        return markerOf(textField(doc->second, toStdString(field).c_str()));
    }

    static bool isAncestor(const std::map<QString, const Save *> &byId, const QString &ancestor, const Save &save)
    {
        QString parent = save.parent;
        for (int hops = 0; !parent.isEmpty() && hops < 10'000; ++hops) {
            if (parent == ancestor)
                return true;
            const auto it = byId.find(parent);
            if (it == byId.end())
                return false;
            parent = it->second->parent;
        }
        return false;
    }

    void checkSaves(const Tracked &entity)
    {
        // A deletion on the server discards what the server had taken; what a device held that the
        // server never took goes to it again.
        if (entity.removedUnderWork && !entity.deletedEver && !m_cloud->documents(kSimBand, entity.kind).contains(entity.id))
            fail(QStringLiteral("%1/%2 held a save the server never took when the server deleted it, and is gone").arg(entity.kind, entity.id));
        if (entity.removedOnServer)
            return;
        for (const auto &[field, saves] : entity.saves) {
            const std::optional<QString> final = finalMarker(entity, field);
            if (!final) {
                fail(QStringLiteral("%1/%2 is gone from the cloud").arg(entity.kind, entity.id));
                return;
            }
            std::map<QString, const Save *> byId;
            for (const Save &save : saves)
                byId.emplace(save.id, &save);
            if (!byId.contains(*final)) {
                fail(QStringLiteral("%1/%2 %3 ends at %4, which no save wrote").arg(entity.kind, entity.id, field, *final));
                continue;
            }
            const auto concurrent = [&](const Save &a, const Save &b) {
                return a.id != b.id && !isAncestor(byId, a.id, b) && !isAncestor(byId, b.id, a);
            };
            // A value that a later save replaced never comes back.
            for (const Save &save : saves) {
                if (save.parent == *final && save.id != *final)
                    fail(QStringLiteral("%1/%2 %3 is back at %4, which %5 replaced").arg(entity.kind, entity.id, field, *final, save.id));
            }
            // The last save that no other device's save competed with is the final value.
            const Save &last = saves.back();
            const bool competed = std::any_of(saves.begin(), saves.end(), [&](const Save &other) {
                return other.device != last.device && concurrent(other, last);
            });
            if (!competed && *final != last.id)
                fail(QStringLiteral("%1/%2 %3 ends at %4, not at its last save %5").arg(entity.kind, entity.id, field, *final, last.id));
            if (field == QLatin1String("chordproBody") && !entity.deletedEver)
                checkLostCharts(entity, saves, *final);
        }
    }

    // Every chart that lost to a concurrent one is held by a conflicted copy on every device.
    void checkLostCharts(const Tracked &entity, const std::vector<Save> &saves, const QString &final)
    {
        for (const Save &save : saves) {
            const bool replaced = std::any_of(saves.begin(), saves.end(), [&](const Save &other) { return other.parent == save.id; });
            if (replaced || save.id == final || m_discardedCharts.contains(save.id))
                continue;
            for (std::size_t i = 0; i < m_devices.size(); ++i) {
                const std::map<QString, Json> songs = localRows(*m_devices[i], QStringLiteral("songs"));
                const bool held = std::any_of(songs.begin(), songs.end(), [&](const auto &row) {
                    return textField(row.second, "title").endsWith(QLatin1String("(conflicted copy)")) &&
                           markerOf(textField(row.second, "chordproBody")) == save.id;
                });
                if (!held)
                    fail(QStringLiteral("d%1 keeps no conflicted copy of chart %2 of %3, which lost to %4").arg(i).arg(save.id, entity.id, final));
            }
        }
    }

    static constexpr std::chrono::milliseconds kSlice{100};
    static constexpr std::chrono::milliseconds kSettleAfterStop{2000};

    ScheduleRandom m_random;
    std::mt19937_64 m_idRandom;
    int m_steps;
    int m_step = 0;
    int m_saveCount = 0;
    bool m_faultsStopped = false;
    QTemporaryDir m_dir;
    // Declared before the devices, whose libraries it serves to their end.
    OrderedDatabaseWork m_work;
    VirtualClock m_clock{1'700'000'000'000};
    // The devices' networks, which the in-memory cloud scripts.
    MemoryRemoteWorld m_world{m_clock};
    // Declared before the devices, whose engines use it to their end.
    std::unique_ptr<SimulatedCloud> m_cloud;
    std::vector<std::unique_ptr<SyncDevice>> m_devices;
    std::map<QString, Tracked> m_tracked;
    std::map<std::pair<int, QString>, Song> m_editors;
    // Charts whose conflicted copy the server deleted.
    QSet<QString> m_discardedCharts;
    QStringList m_failures;
    QStringList m_log;
};

} // namespace

SyncSimulationOutcome runSyncSimulation(quint64 seed, int steps, SimulationCloud cloud)
{
    Simulation simulation(seed, steps, cloud);
    return simulation.run();
}
