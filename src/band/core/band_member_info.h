#pragma once

#include "common/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One member of a cloud band's roster, as its member document holds it.
class BandMemberInfo {
public:
    struct Fields {
        QString uid;
        QString displayName;
        // As stored: "leader", "member", "contributor" or any other text.
        QString role;
        std::optional<QDateTime> joinedAt;
        std::optional<QDateTime> lastSyncedAt;
        // The member's earlier user ids (an account carried over to a new one).
        QStringList previousUids;
    };

    explicit BandMemberInfo(Fields fields) : m(std::move(fields)) {}

    const QString &uid() const { return m.uid; }
    const QString &displayName() const { return m.displayName; }
    const QString &role() const { return m.role; }
    const std::optional<QDateTime> &joinedAt() const { return m.joinedAt; }
    const std::optional<QDateTime> &lastSyncedAt() const { return m.lastSyncedAt; }
    const QStringList &previousUids() const { return m.previousUids; }

    bool isLeader() const { return m.role == QLatin1String("leader"); }
    bool isContributor() const { return m.role == QLatin1String("contributor"); }

    bool operator==(const BandMemberInfo &other) const
    {
        return m.uid == other.m.uid && m.displayName == other.m.displayName && m.role == other.m.role &&
               m.joinedAt == other.m.joinedAt && m.lastSyncedAt == other.m.lastSyncedAt && m.previousUids == other.m.previousUids;
    }

private:
    Fields m;
};

// A member document's fields as a member: "displayName" absent or null reads as "(no name)",
// "role" absent or null as "member", "previousUids" keeps its texts only. The times are read by
// the store, which knows their encoding.
BandMemberInfo memberInfoFromDoc(const QString &uid, const Json &fields, std::optional<QDateTime> joinedAt,
                                 std::optional<QDateTime> lastSyncedAt);

// Earliest joined first; a member without a joined time counts as joined on 1 January 2000,
// 00:00 local time. Members of the same time keep their order.
void sortMembersByJoinedAt(std::vector<BandMemberInfo> &members);
