/*
 * Builds and reads the JSON a row keeps as its sync base, where agreed fields and records of
 * pushes still without an answer share one object. A row never synced gets its records from
 * recordedPushBase and reads them back through recordedPushes; a synced row uses withSentPush and
 * sentPushes, and agreedVersion strips those again. The readers skip records of the wrong shape
 * instead of throwing. They return pointers into the base they were given, so that base must
 * outlive the result unchanged.
 */
#include "sync/document_map.h"

#include "records/sync_field_maps.h"

DocumentEntry removalEntry(const QString &id)
{
    return DocumentEntry{id, std::nullopt};
}

Json documentFields(const Json &fields)
{
    Json kept = fields;
    if (kept.is_object()) {
        for (const char *record : {kPushedKey, kPushedBeforeKey, kSentKey})
            kept.erase(record);
    }
    return kept;
}

Json recordedPushBase(const Json &pushed, const std::optional<Json> &previous)
{
    Json base{{kPushedKey, pushed}};
    Json before = Json::array();
    for (const Json *earlier : recordedPushes(previous)) {
        // With A recorded as latest and B, C, D before it, pushing E keeps A, B, C and drops D,
        // the oldest. Pushing B again keeps A, C, D, since the earlier equal record is left out.
        if (int(before.size()) < kPushesRecordedBefore && !jsonDeepEqual(*earlier, pushed))
            before.push_back(*earlier);
    }
    if (!before.empty())
        base[kPushedBeforeKey] = std::move(before);
    return base;
}

const Json *recordedPush(const std::optional<Json> &base)
{
    if (!base || !base->is_object())
        return nullptr;
    const auto it = base->find(kPushedKey);
    return it != base->end() && it->is_object() ? &*it : nullptr;
}

std::vector<const Json *> recordedPushes(const std::optional<Json> &base)
{
    std::vector<const Json *> pushes;
    const Json *latest = recordedPush(base);
    if (!latest)
        return pushes;
    pushes.push_back(latest);
    const auto before = base->find(kPushedBeforeKey);
    if (before == base->end() || !before->is_array())
        return pushes;
    for (const Json &earlier : *before) {
        if (earlier.is_object())
            pushes.push_back(&earlier);
    }
    return pushes;
}

Json withSentPush(const Json &base, const QString &run, const Json &pushed)
{
    Json sent = Json::array();
    sent.push_back(Json{{"run", toStdString(run)}, {"fields", pushed}});
    for (const SentPush &earlier : sentPushes(base)) {
        // The new push is already in the list, so the test with <= admits three others, four
        // entries at the most. An earlier push of the same run gives way to the new one.
        if (earlier.run != run && int(sent.size()) <= kPushesRecordedBefore)
            sent.push_back(Json{{"run", toStdString(earlier.run)}, {"fields", *earlier.fields}});
    }
    Json recorded = agreedVersion(base);
    recorded[kSentKey] = std::move(sent);
    return recorded;
}

std::vector<SentPush> sentPushes(const Json &base)
{
    std::vector<SentPush> pushes;
    if (!base.is_object())
        return pushes;
    const auto sent = base.find(kSentKey);
    if (sent == base.end() || !sent->is_array())
        return pushes;
    for (const Json &push : *sent) {
        if (!push.is_object())
            continue;
        const auto run = push.find("run");
        const auto fields = push.find("fields");
        if (run != push.end() && run->is_string() && fields != push.end() && fields->is_object())
            pushes.push_back(SentPush{fromStdString(run->get<std::string>()), &*fields});
    }
    return pushes;
}

Json agreedVersion(const Json &base)
{
    Json version = base;
    if (version.is_object())
        version.erase(kSentKey);
    return version;
}

DocumentList removedSinceSnapshot(const QStringList &knownIds, const QSet<QString> &presentIds)
{
    DocumentList removals;
    for (const QString &id : knownIds) {
        // The result follows knownIds, so an id listed twice there yields two removals.
        if (!presentIds.contains(id))
            removals.push_back(removalEntry(id));
    }
    return removals;
}
