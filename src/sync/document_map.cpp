#include "sync/document_map.h"

namespace {

bool flagIsSet(const Json &document, const char *key)
{
    const auto it = document.find(key);
    return it != document.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

Json removalEntry(const QString &id)
{
    return Json{{kDocumentIdKey, toStdString(id)}, {kRemovedKey, true}};
}

std::optional<QString> documentId(const Json &document)
{
    if (!document.is_object())
        return std::nullopt;
    const auto it = document.find(kDocumentIdKey);
    if (it == document.end() || !it->is_string())
        return std::nullopt;
    return fromStdString(it->get<std::string>());
}

bool isRemoval(const Json &document)
{
    return document.is_object() && flagIsSet(document, kRemovedKey);
}

bool isPendingWriteEcho(const Json &document)
{
    return document.is_object() && flagIsSet(document, kPendingWriteKey);
}

Json documentFields(const Json &document)
{
    Json fields = document;
    fields.erase(kDocumentIdKey);
    fields.erase(kPendingWriteKey);
    fields.erase(kRemovedKey);
    return fields;
}

Json recordedPushBase(const Json &pushed)
{
    return Json{{kPushedKey, pushed}};
}

const Json *recordedPush(const std::optional<Json> &base)
{
    if (!base || !base->is_object())
        return nullptr;
    const auto it = base->find(kPushedKey);
    return it != base->end() && it->is_object() ? &*it : nullptr;
}

DocumentList removedSinceSnapshot(const QStringList &knownIds, const QSet<QString> &presentIds)
{
    DocumentList removals;
    for (const QString &id : knownIds) {
        if (!presentIds.contains(id))
            removals.push_back(removalEntry(id));
    }
    return removals;
}
