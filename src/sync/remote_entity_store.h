#pragma once

#include "common/async/task.h"
#include "common/json.h"
#include "common/observable/stream.h"
#include "sync/document_map.h"
#include "sync/snapshot_connectivity.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

// A document read from the server: its fields and the version of its last write there.
struct RemoteDocument {
    Json fields;
    // Opaque: named by a push that must land only on this version.
    QByteArray version;
};

// The version a push names to land only where no document stands: no document holds it.
inline const QByteArray kNoDocument;

// A push that named a version the document no longer holds: another write landed since it was
// read, and nothing was written.
class RemoteVersionChanged : public std::runtime_error {
public:
    explicit RemoteVersionChanged(const QString &rowId)
        : std::runtime_error(("FAILED_PRECONDITION: document " + rowId + " changed since it was read").toStdString())
    {
    }
};

// The cloud half of one synced kind (songs, setlists or notes) of a band, under
// bands/<band id>/<kind>/<row id>. Implemented by each cloud back end.
class RemoteEntityStore {
public:
    virtual ~RemoteEntityStore() = default;

    // Names the store in log lines.
    virtual QString storeName() const = 0;

    // The first list of a subscription is the whole set of the kind's documents this device may
    // read; each later list holds only what changed (whole documents, and removal entries). A
    // list may be empty. Listen failures arrive as stream errors.
    virtual Stream<DocumentList> watchAll(QString bandId) = 0;
    // One value per snapshot of the same documents, also for snapshots that change only in
    // freshness.
    virtual Stream<SnapshotConnectivity> watchConnectivity(QString bandId) = 0;

    // Reads the document from the server, never from a cache, or none when it does not exist. A
    // push reads first, so that it never writes over a version it has not merged.
    virtual Task<std::optional<RemoteDocument>> fetchDocument(QString bandId, QString rowId) = 0;
    // Writes the fields into the document as a merge: fields not named stay; a missing document
    // is created. With a version, the write lands only while the document still holds that
    // version (with kNoDocument, only while no document stands), else it fails with
    // RemoteVersionChanged. Fails with the server's error (a refused write, for instance).
    virtual Task<> pushFields(QString bandId, QString rowId, Json fields, std::optional<QByteArray> onVersion) = 0;
    // Reads the document from the server, never from a cache: its fields when they carry the
    // pushed write (matchesPushedWrite), none when the document is missing or holds another write.
    virtual Task<std::optional<Json>> confirmWrite(QString bandId, QString rowId, Json pushedUpdatedAt,
                                                   std::optional<QString> pushedUpdatedBy) = 0;
};
