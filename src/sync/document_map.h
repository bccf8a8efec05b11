#pragma once

#include "common/json.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A document map is the sync field map of one cloud document plus its "id". A document that
// carries this device's own write, not yet acknowledged by the server, is marked
// "__pendingWrite": true; a removal is a map of only "id" and "__removed": true.
using DocumentList = std::vector<Json>;

inline constexpr const char *kDocumentIdKey = "id";
inline constexpr const char *kPendingWriteKey = "__pendingWrite";
inline constexpr const char *kRemovedKey = "__removed";
// A row never synced whose whole-row push is under way, or ended without an answer, stores as its
// base only {"__pushed": the fields pushed}: the document, once it exists, holds them or a later
// write over them. No sync field is in it, so the row still pushes whole and counts as unsynced.
inline constexpr const char *kPushedKey = "__pushed";
// A push recorded over the record of an earlier one keeps that one too (the latest few, newest
// first): the earlier push may still land after the later one read no document, as a push a
// stopped engine had sent does, and its document is this row's own older version.
inline constexpr const char *kPushedBeforeKey = "__pushedBefore";
inline constexpr int kPushesRecordedBefore = 3;

// The removal entry of a document.
Json removalEntry(const QString &id);

// A synced row whose push is under way keeps, beside the version it agreed on, the pushes whose
// answer it may never see, each with the engine run that sent it, newest first:
// "__sent": [{"run": ..., "fields": the fields pushed}, ...]. A push a stopped engine had sent may
// land after the engines started again, and a document written over it since must meet it as its
// base, not the older version. Only another run's pushes are kept beside a new one.
inline constexpr const char *kSentKey = "__sent";

struct SentPush {
    QString run;
    const Json *fields = nullptr;
};

// The agreed base with the push `run` sends recorded, and the pushes of other runs it records.
Json withSentPush(const Json &base, const QString &run, const Json &pushed);
// The pushes an agreed base records, newest first.
std::vector<SentPush> sentPushes(const Json &base);
// The agreed version alone, without the pushes it records.
Json agreedVersion(const Json &base);

// The document's "id" when it is text.
std::optional<QString> documentId(const Json &document);
bool isRemoval(const Json &document);
bool isPendingWriteEcho(const Json &document);

// The document's sync field map: every key but "id" and the two markers.
Json documentFields(const Json &document);

// The base that records a whole-row push of a row never synced, with the pushes `previous` records
// when it is such a base; the fields of its latest push, inside it (none for any other base); and
// every push it records, latest first.
Json recordedPushBase(const Json &pushed, const std::optional<Json> &previous = std::nullopt);
const Json *recordedPush(const std::optional<Json> &base);
std::vector<const Json *> recordedPushes(const std::optional<Json> &base);

// A removal entry for every known id (in the given order) that is not present.
DocumentList removedSinceSnapshot(const QStringList &knownIds, const QSet<QString> &presentIds);
