/*
 * Turns the raw fields of a member document into a BandMemberInfo and sorts such members. Absent
 * and null fields become defaults or none, while a wrong type throws, leaving the caller to decide
 * about the member. memberFromDocument reads both times from the document; memberInfoFromDoc takes
 * them as arguments, so a caller can supply its own.
 */
#include "remote/member_document.h"

#include "records/decode_error.h"

#include <algorithm>

namespace {

std::optional<QString> optionalText(const FieldMap &fields, const QString &key)
{
    const FieldValue *value = findField(fields, key);
    // Tested before the type, or an explicit null would end in the throw below.
    if (!value || value->isNull())
        return std::nullopt;
    // An empty text is returned as it is, so an empty "displayName" does not become "(no name)".
    if (const auto *text = value->get<QString>())
        return *text;
    throw DecodeError(QStringLiteral("Member field \"%1\" is not text: %2").arg(key, describeFieldValue(*value)));
}

} // namespace

std::optional<QDateTime> memberTimeField(const FieldMap &fields, const QString &key)
{
    const FieldValue *value = findField(fields, key);
    if (!value || value->isNull())
        return std::nullopt;
    // Only the timestamp type passes; an integer count of milliseconds throws. A utcMillis of 0
    // gives 1 January 1970, 00:00 UTC.
    if (const auto *time = value->get<FieldTimestamp>())
        return QDateTime::fromMSecsSinceEpoch(time->utcMillis, Qt::UTC);
    throw DecodeError(QStringLiteral("Member field \"%1\" is not a timestamp: %2").arg(key, describeFieldValue(*value)));
}

BandMemberInfo memberInfoFromDoc(const QString &uid, const FieldMap &fields, std::optional<QDateTime> joinedAt,
                                 std::optional<QDateTime> lastSyncedAt)
{
    QStringList previousUids;
    if (const FieldValue *previous = findField(fields, QStringLiteral("previousUids")); previous && !previous->isNull()) {
        const auto *list = previous->get<FieldList>();
        if (!list)
            throw DecodeError(QStringLiteral("Member field \"previousUids\" is not a list: %1").arg(describeFieldValue(*previous)));
        // Unlike a value that is no list, a wrong item is skipped: "a", 7, "b" gives "a", "b".
        for (const FieldValue &item : *list) {
            if (const auto *text = item.get<QString>())
                previousUids << *text;
        }
    }
    return BandMemberInfo({uid, optionalText(fields, QStringLiteral("displayName")).value_or(QStringLiteral("(no name)")),
                           optionalText(fields, QStringLiteral("role")).value_or(QStringLiteral("member")), std::move(joinedAt),
                           std::move(lastSyncedAt), previousUids});
}

BandMemberInfo memberFromDocument(const QString &uid, const FieldMap &fields)
{
    return memberInfoFromDoc(uid, fields, memberTimeField(fields, QStringLiteral("joinedAt")),
                             memberTimeField(fields, QStringLiteral("lastSyncedAt")));
}

void sortMembersByJoinedAt(std::vector<BandMemberInfo> &members)
{
    // Stands in for comparison only; the member still has no join time afterwards. Join times
    // 2024, none, 2019 sort as none, 2019, 2024.
    const QDateTime unknown(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
    std::stable_sort(members.begin(), members.end(), [&](const BandMemberInfo &a, const BandMemberInfo &b) {
        return a.joinedAt().value_or(unknown) < b.joinedAt().value_or(unknown);
    });
}
