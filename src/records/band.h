#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What Band::copyWith may change; id, creation time and the deleted flag carry over.
struct BandChanges {
    std::optional<QString> name;
    std::optional<QString> bandCode;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> updatedBy;
};

// A band; its code is "LOCAL1" while it exists only on this device.
class Band {
public:
    struct Fields {
        QString id;
        QString name;
        QString bandCode;
        QDateTime createdAt;
        QDateTime updatedAt;
        QString updatedBy;
        bool deleted = false;
    };

    explicit Band(Fields fields) : m(std::move(fields)) {}

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    const QString &bandCode() const { return m.bandCode; }
    const QDateTime &createdAt() const { return m.createdAt; }
    const QDateTime &updatedAt() const { return m.updatedAt; }
    const QString &updatedBy() const { return m.updatedBy; }
    bool deleted() const { return m.deleted; }

    Band copyWith(const BandChanges &changes = {}) const;

private:
    Fields m;
};
