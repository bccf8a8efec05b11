#pragma once

#include "common/async/task.h"
#include "common/json.h"

#include <QString>
#include <QStringList>
#include <functional>

// Work a merge discarded on one row: the local fields the merge started from with the fields
// whose local values were discarded, and the cloud document's fields with the fields whose
// values a newer local one replaced.
struct SyncConflict {
    QString rowId;
    Json local;
    QStringList lost;
    Json remote;
    QStringList replaced;
};

// Keeps discarded work somewhere; never fails.
using ConflictHandler = std::function<Task<>(SyncConflict)>;
