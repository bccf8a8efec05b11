/*
 * Turns a member document's JSON into a roster entry and puts a roster in joining order. Fields
 * are read leniently: one that is missing or of the wrong type gives a fallback or is dropped, and
 * nothing is thrown for it. The two times come in already decoded and are passed through
 * unchanged.
 */
#include "band/core/band_member_info.h"

#include <algorithm>

namespace {

QString textField(const Json &fields, const char *key, const QString &fallback)
{
    if (!fields.is_object())
        return fallback;
    const auto it = fields.find(key);
    // A value of another type, such as a number, takes the fallback too, but an empty string is
    // text and is kept.
    return it != fields.end() && it->is_string() ? fromStdString(it->get<std::string>()) : fallback;
}

QStringList textItems(const Json &fields, const char *key)
{
    QStringList items;
    if (!fields.is_object())
        return items;
    const auto it = fields.find(key);
    if (it == fields.end() || !it->is_array())
        return items;
    for (const Json &item : *it) {
        // Skips single items, not the whole list: ["a", 5, "b"] gives "a" and "b".
        if (item.is_string())
            items << fromStdString(item.get<std::string>());
    }
    return items;
}

} // namespace

BandMemberInfo memberInfoFromDoc(const QString &uid, const Json &fields, std::optional<QDateTime> joinedAt,
                                 std::optional<QDateTime> lastSyncedAt)
{
    return BandMemberInfo({.uid = uid,
                           .displayName = textField(fields, "displayName", QStringLiteral("(no name)")),
                           .role = textField(fields, "role", QStringLiteral("member")),
                           .joinedAt = std::move(joinedAt),
                           .lastSyncedAt = std::move(lastSyncedAt),
                           .previousUids = textItems(fields, "previousUids")});
}

void sortMembersByJoinedAt(std::vector<BandMemberInfo> &members)
{
    const QDateTime unknown(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
    std::stable_sort(members.begin(), members.end(), [&](const BandMemberInfo &a, const BandMemberInfo &b) {
        return a.joinedAt().value_or(unknown) < b.joinedAt().value_or(unknown);
    });
}
