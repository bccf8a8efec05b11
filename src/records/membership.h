/*
 * Holds a membership as a value with getters and no setters: it is built from a filled Fields, and
 * copyWith makes a new object for a change.
 */
#pragma once

#include "records/membership_role.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What Membership::copyWith may change; id, band, user and the deleted flag carry over.
struct MembershipChanges {
    // An empty optional keeps the name, while an empty string is a real change and blanks it.
    std::optional<QString> displayName;
    std::optional<MembershipRole> role;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> updatedBy;
};

// A user's place in a band.
class Membership {
public:
    struct Fields {
        QString id;
        QString bandId;
        QString userId;
        QString displayName;
        // A Fields filled without a role gives a plain member.
        MembershipRole role = MembershipRole::Member;
        QDateTime updatedAt;
        QString updatedBy;
        // copyWith cannot alter this mark; changing it takes a Membership built from Fields.
        bool deleted = false;
    };

    explicit Membership(Fields fields) : m(std::move(fields)) {}

    const QString &id() const { return m.id; }
    const QString &bandId() const { return m.bandId; }
    const QString &userId() const { return m.userId; }
    const QString &displayName() const { return m.displayName; }
    MembershipRole role() const { return m.role; }
    const QDateTime &updatedAt() const { return m.updatedAt; }
    const QString &updatedBy() const { return m.updatedBy; }
    bool deleted() const { return m.deleted; }

    Membership copyWith(const MembershipChanges &changes = {}) const;

private:
    Fields m;
};
