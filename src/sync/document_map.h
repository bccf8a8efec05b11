#pragma once

#include "common/json.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One document as a listen delivers it: its id and the listen's own marks stand beside its fields,
// never among them, so that no field a document holds reads as a mark or replaces its id.
struct DocumentEntry {
    QString id;
    // The document's sync field map; none for a removal (deleted, or no longer matching).
    std::optional<Json> fields;
    // This device's own write, not yet acknowledged by the server.
    bool pendingWrite = false;
};
using DocumentList = std::vector<DocumentEntry>;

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
DocumentEntry removalEntry(const QString &id);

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

// The fields of a document as a row's base may hold them: all but those named as the base's own
// records above, which no synced kind has among its fields.
Json documentFields(const Json &fields);

// The base that records a whole-row push of a row never synced, with the pushes `previous` records
// when it is such a base; the fields of its latest push, inside it (none for any other base); and
// every push it records, latest first.
Json recordedPushBase(const Json &pushed, const std::optional<Json> &previous = std::nullopt);
const Json *recordedPush(const std::optional<Json> &base);
std::vector<const Json *> recordedPushes(const std::optional<Json> &base);

// A removal entry for every known id (in the given order) that is not present.
DocumentList removedSinceSnapshot(const QStringList &knownIds, const QSet<QString> &presentIds);
