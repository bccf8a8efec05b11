#pragma once

#include "firestore/field_value.h"
#include "firestore/proto_codec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

// The requests and responses of the three google.firestore.v1.Firestore calls the system makes
// (Listen, Commit, GetDocument), written and read with the own codec. Fields not named here are
// left at their defaults when writing and skipped when reading. Every decoder fails as a whole
// with ProtoFormatError on bytes that are not a well-formed message.

// The one listen target id the system uses.
inline constexpr qint32 kListenTargetId = 1;

struct FirestoreDocument {
    // The full name, projects/<p>/databases/(default)/documents/<path>.
    QString name;
    FieldMap fields;
    std::optional<FieldTimestamp> updateTime;
    // The update time's message as the server sent it, to the nanosecond: what a precondition names.
    QByteArray updateTimeBytes;

    // The last segment of the name.
    QString id() const;
};

enum class TargetChangeType { noChange, add, remove, current, reset, unknown };

struct TargetChange {
    TargetChangeType type = TargetChangeType::noChange;
    std::vector<qint32> targetIds;
    std::optional<QByteArray> resumeToken;
    std::optional<qint32> causeCode;
    std::optional<QString> causeMessage;

    // Concerns the system's target: no target ids (all targets), or ours among them.
    bool appliesTo() const;
};

struct DocumentChange {
    FirestoreDocument document;
    std::vector<qint32> targetIds;
    std::vector<qint32> removedTargetIds;
};

// A deleted document, or one that no longer matches the target.
struct DocumentGone {
    QString name;
    std::vector<qint32> removedTargetIds;

    QString id() const;
};

struct ExistenceFilter {
    qint64 count = 0;
};

// A response holding none of the fields the system reads.
struct UnknownListenResponse {};

using ListenResponse = std::variant<TargetChange, DocumentChange, DocumentGone, ExistenceFilter, UnknownListenResponse>;

// A commit the server accepted; its response's content is not read.
struct CommitAck {};

struct QueryFilter;

// The documents whose field equals the value.
struct FieldEquals {
    QString fieldPath;
    FieldValue value;
};

// The documents that match at least one of the filters.
struct AnyOf {
    std::vector<QueryFilter> filters;
};

struct QueryFilter {
    std::variant<FieldEquals, AnyOf> kind;
};

// The body of one Value message. Bytes are never written: they fail with an ArgumentError.
void writeValue(ProtoWriter &writer, const FieldValue &value);
// One Value message; the last value field wins, none reads as null.
FieldValue readValue(ProtoReader &reader);
// One entry per map entry under the field number: key as field 1, Value as field 2.
void writeFieldEntries(ProtoWriter &writer, int field, const FieldMap &map);
// One map entry into the map; an entry without a key is dropped, one without a value is null.
void readFieldEntry(ProtoReader &reader, FieldMap &map);
// A google.protobuf.Timestamp; the epoch is an empty message.
void writeTimestamp(ProtoWriter &writer, FieldTimestamp time);
// Sub-millisecond digits are dropped; more than 100,000,000 days from the epoch fails.
FieldTimestamp readTimestamp(ProtoReader &reader);

// A key made of letters, digits and underscores, not starting with a digit, stays as it is;
// any other key becomes one back-quoted segment (\ doubled, ` escaped), never a nested path.
QString quoteFieldPath(const QString &key);

// A ListenRequest adding the query target: the collection under the parent document, with the
// filter when given; a resume token only when given and not empty.
QByteArray encodeAddQueryTarget(const QString &collectionId, const QString &database, const QString &parentName,
                                const std::optional<QByteArray> &resumeToken, const std::optional<QueryFilter> &filter);
// A CommitRequest that merges the fields into the document, creating it when missing: the mask
// holds exactly the map's top-level keys.
// With an update time (a document's updateTimeBytes), the write lands only while the document
// still has it, else the server answers FAILED_PRECONDITION; with an empty one, only while no
// document stands, else the server answers ALREADY_EXISTS or FAILED_PRECONDITION.
QByteArray encodeMergeCommit(const QString &database, const QString &documentName, const FieldMap &fields,
                             const std::optional<QByteArray> &onUpdateTime = std::nullopt);
// A CommitRequest that updates an existing document (the server refuses it with NOT_FOUND when
// missing): the fields, and each server-timestamp field set to the server's request time.
QByteArray encodeUpdateCommit(const QString &database, const QString &documentName, const FieldMap &fields = {},
                              const QStringList &serverTimestampFields = {});
// A CommitRequest that deletes the document; a missing document is no error.
QByteArray encodeDeleteCommit(const QString &database, const QString &documentName);
QByteArray encodeGetDocumentRequest(const QString &documentName);

// The first of target_change, document_change, document_delete, filter and document_remove
// decides the response.
ListenResponse decodeListenResponse(QByteArrayView bytes);
FirestoreDocument readDocument(ProtoReader &reader);
// The response of GetDocument.
FirestoreDocument decodeDocument(QByteArrayView bytes);
CommitAck decodeCommitResponse(QByteArrayView bytes);
