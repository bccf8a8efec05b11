#pragma once

#include "common/async/task.h"
#include "data/repository/watched.h"
#include "records/setlist.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The one door to a band's setlists. Every write stamps its time and marks the row pending.
class SetlistRepository {
public:
    virtual ~SetlistRepository() = default;

    // Trashed or not.
    virtual Task<std::optional<Setlist>> getById(QString id) = 0;
    // Of the band's live setlists.
    virtual Task<std::optional<QDateTime>> latestUpdatedAt(QString bandId) = 0;
    // The band's live setlists, most recently changed first.
    virtual WatchedPtr<std::vector<Setlist>> watchAll(QString bandId) = 0;
    // The band's trashed setlists, last trashed first, then by name and id.
    virtual WatchedPtr<std::vector<Setlist>> watchDeleted(QString bandId) = 0;

    // The name is stored as given. Throws InputLimitException before anything is written.
    virtual Task<Setlist> create(QString bandId, std::vector<SetlistEntry> entries, QString name, QString updatedBy) = 0;
    // Throws InputLimitException, or StateError when the setlist no longer exists.
    virtual Task<Setlist> update(Setlist setlist) = 0;
    virtual Task<> softDelete(QString id, QString updatedBy) = 0;
    virtual Task<> restore(QString id, QString updatedBy) = 0;
    // Removes the row for good with its purge receipt, in one transaction.
    virtual Task<> purge(QString id) = 0;
};
