#pragma once

#include "records/setlist_entry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What Setlist::copyWith may change; id, band and the deleted flag always carry over.
struct SetlistChanges {
    std::optional<QString> name;
    std::optional<std::vector<SetlistEntry>> entries;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> updatedBy;
};

// A band's setlist: entries in playing order.
class Setlist {
public:
    struct Fields {
        QString id;
        QString bandId;
        QString name;
        std::vector<SetlistEntry> entries;
        QDateTime updatedAt;
        QString updatedBy;
        bool deleted = false;
    };

    explicit Setlist(Fields fields) : m(std::move(fields)) {}

    const QString &id() const { return m.id; }
    const QString &bandId() const { return m.bandId; }
    const QString &name() const { return m.name; }
    const std::vector<SetlistEntry> &entries() const { return m.entries; }
    const QDateTime &updatedAt() const { return m.updatedAt; }
    const QString &updatedBy() const { return m.updatedBy; }
    bool deleted() const { return m.deleted; }

    Setlist copyWith(const SetlistChanges &changes = {}) const;

private:
    Fields m;
};

// One entry per song id, numbered from start on, without overrides.
std::vector<SetlistEntry> newSetlistEntriesAfter(qint64 start, const QStringList &songIds);

// The entries, then the songs; numbering continues from the number of entries.
std::vector<SetlistEntry> appendSongsToSetlist(const std::vector<SetlistEntry> &entries, const QStringList &songIds);
