#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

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

