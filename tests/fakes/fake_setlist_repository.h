/*
 * Keeps setlists in a map by id and hands the live ones to a single shared stream after each
 * change. create and update check for a scripted failure, validate, log and then store, so a
 * refused write leaves rows, log and stream as they were. softDelete and restore share setDeleted,
 * which flips a flag and keeps the row. Band ids passed to watchAll are ignored, so rows of all
 * bands appear in the same list.
 */
#pragma once

#include "common/clock.h"
#include "common/errors.h"
#include "data/repository/input_limits.h"
#include "data/repository/setlist_repository.h"
#include "fakes/fake_watched.h"

#include <QStringList>
#include <map>
#include <memory>

// A band's setlists in memory: writes check the limits, stamp the clock's time and publish the live
// list (newest change first); a write can be made to fail. Everything completes at once.
class FakeSetlistRepository final : public SetlistRepository {
public:
    explicit FakeSetlistRepository(Clock &clock) : m_clock(clock) {}

    // Soft-deleted rows stay in here too. Editing the map directly publishes nothing; store does
    // both.
    std::map<QString, Setlist> rows;
    // "create <name>", "update <name>", "delete <id>", "restore <id>", in order.
    QStringList writes;
    bool failWrites = false;

    // Stores the row as another device would, and publishes.
    void store(const Setlist &setlist)
    {
        rows.insert_or_assign(setlist.id(), setlist);
        publish();
    }

    Task<std::optional<Setlist>> getById(QString id) override
    {
        const auto it = rows.find(id);
        co_return it == rows.end() ? std::nullopt : std::optional<Setlist>(it->second);
    }
    Task<std::optional<QDateTime>> latestUpdatedAt(QString) override { throw StateError(QStringLiteral("not faked")); }
    WatchedPtr<std::vector<Setlist>> watchAll(QString) override { return m_live; }
    WatchedPtr<std::vector<Setlist>> watchDeleted(QString) override { throw StateError(QStringLiteral("not faked")); }

    Task<Setlist> create(QString bandId, std::vector<SetlistEntry> entries, QString name, QString updatedBy) override
    {
        failIfAsked();
        validateSetlistFields(entries, name);
        // The counter moves only after the checks above have passed, so a failed create uses up no
        // id: the first stored setlist is "set1" even if an earlier attempt threw.
        const Setlist created({.id = QStringLiteral("set%1").arg(++m_nextId), .bandId = bandId, .name = name,
                               .entries = std::move(entries), .updatedAt = now(), .updatedBy = updatedBy});
        writes << QStringLiteral("create ") + name;
        store(created);
        co_return created;
    }
    Task<Setlist> update(Setlist setlist) override
    {
        failIfAsked();
        validateSetlistFields(setlist.entries(), setlist.name());
        // Soft-deleted rows are still in the map, so updating one is accepted.
        if (!rows.contains(setlist.id()))
            throw StateError(QStringLiteral("no such setlist"));
        // Only the time is replaced here; the caller has to set the author in the setlist it
        // passes. The stamped copy is what gets stored and returned.
        const Setlist stamped = setlist.copyWith({.updatedAt = now()});
        writes << QStringLiteral("update ") + setlist.name();
        store(stamped);
        co_return stamped;
    }
    Task<> softDelete(QString id, QString updatedBy) override
    {
        failIfAsked();
        // Logged before the row is looked up, so a delete of an unknown id is recorded although
        // nothing changes.
        writes << QStringLiteral("delete ") + id;
        setDeleted(id, true, updatedBy);
        co_return;
    }
    Task<> restore(QString id, QString updatedBy) override
    {
        failIfAsked();
        writes << QStringLiteral("restore ") + id;
        setDeleted(id, false, updatedBy);
        co_return;
    }
    // Drops the row for good. Neither failWrites nor the writes log applies here, and an unknown
    // id still publishes the list.
    Task<> purge(QString id) override
    {
        rows.erase(id);
        publish();
        co_return;
    }

private:
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(m_clock.nowUtcMillis(), Qt::UTC); }
    void failIfAsked() const
    {
        if (failWrites)
            throw StateError(QStringLiteral("disk full"));
    }
    void setDeleted(const QString &id, bool deleted, const QString &updatedBy)
    {
        const auto it = rows.find(id);
        if (it == rows.end())
            return;
        // Deleting and restoring both stamp the current time, so a restored setlist sorts as
        // freshly changed and does not return to its old place.
        Setlist::Fields fields{it->second.id(), it->second.bandId(), it->second.name(), it->second.entries(), now(), updatedBy, deleted};
        it->second = Setlist(fields);
        publish();
    }
    void publish()
    {
        std::vector<Setlist> live;
        for (const auto &[id, setlist] : rows)
            if (!setlist.deleted())
                live.push_back(setlist);
        // std::sort promises no order among equal times. Two writes made while the clock stands
        // still may come out either way round, so advance the clock where a test depends on the
        // order.
        std::sort(live.begin(), live.end(), [](const Setlist &a, const Setlist &b) { return a.updatedAt() > b.updatedAt(); });
        m_live->publish(std::move(live));
    }

    Clock &m_clock;
    int m_nextId = 0;
    std::shared_ptr<FakeWatched<std::vector<Setlist>>> m_live = std::make_shared<FakeWatched<std::vector<Setlist>>>();
};
