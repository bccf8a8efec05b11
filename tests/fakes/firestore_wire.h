#pragma once

#include "firestore/firestore_messages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The other side of the Firestore messages: what a server reads from the system's requests and
// writes in its responses, over the system's own ProtoWriter and ProtoReader.

struct ListenRequestFields {
    QString database;
    bool hasAddTarget = false;
    QString parent;
    QStringList collectionIds;
    bool allDescendants = false;
    std::optional<QueryFilter> filter;
    std::optional<QByteArray> resumeToken;
    std::optional<qint32> targetId;
    // Fields the system never sends: their numbers, so a test can assert they are absent.
    std::vector<int> otherFields;
};
ListenRequestFields decodeListenRequest(QByteArrayView bytes);

struct CommitWriteFields {
    std::optional<FirestoreDocument> update;
    std::optional<QString> deleteName;
    // None: no mask was sent; present and empty: an empty mask.
    std::optional<QStringList> maskPaths;
    std::optional<bool> exists;
    std::optional<FieldTimestamp> updateTime;
    // The fields set to the server's request time.
    QStringList requestTimeFields;
};

struct CommitRequestFields {
    QString database;
    std::vector<CommitWriteFields> writes;
};
CommitRequestFields decodeCommitRequest(QByteArrayView bytes);

// The document name of a GetDocumentRequest.
QString decodeGetDocumentRequest(QByteArrayView bytes);

// The key a mask path names: a back-quoted segment unescaped, a plain one as it is.
QString unquoteFieldPath(const QString &path);

void writeDocument(ProtoWriter &writer, const FirestoreDocument &document);
QByteArray encodeDocument(const FirestoreDocument &document);

struct TargetChangeCause {
    qint32 code = 0;
    QString message;
};
QByteArray encodeTargetChangeResponse(TargetChangeType type, const std::vector<qint32> &targetIds = {},
                                      const std::optional<QByteArray> &resumeToken = {}, const std::optional<TargetChangeCause> &cause = {});
QByteArray encodeDocumentChangeResponse(const FirestoreDocument &document, const std::vector<qint32> &targetIds,
                                        const std::vector<qint32> &removedTargetIds = {});
// DocumentDelete (field 4) or DocumentRemove (field 6); the removed target ids packed or one per tag.
QByteArray encodeDocumentGoneResponse(bool deleted, const QString &name, const std::vector<qint32> &removedTargetIds, bool packed = true);
QByteArray encodeExistenceFilterResponse(qint32 count);
