#pragma once

#include "backup/backup_summary.h"

#include <QSet>
#include <optional>
#include <vector>

// The list of a user's stored snapshots, kept beside them as "index.json" (every slot) and
// "legacy.json" (the legacy slots only). Every operation returns a new index.
class SnapshotIndex {
public:
    SnapshotIndex() = default;
    SnapshotIndex(std::vector<DeviceSnapshotSummary> snapshots, std::optional<int> legacyCount);

    const std::vector<DeviceSnapshotSummary> &snapshots() const { return m_snapshots; }
    // Present only when read from a file that declared it.
    std::optional<int> legacyCount() const { return m_legacyCount; }

    QSet<QString> slotIds() const;
    SnapshotIndex legacyOnly() const;
    SnapshotIndex remove(const QString &slotId) const;
    // The summary goes last, in place of any entry of its slot.
    SnapshotIndex upsert(const DeviceSnapshotSummary &summary) const;
    // This index's entries, then the other's entries of slots this one lacks.
    SnapshotIndex mergedWith(const SnapshotIndex &other) const;
    // Whether a reader may skip the legacy archive.
    bool declaresNoLegacy() const;

    QString encode() const;
    // Lenient: text that is not JSON, or not an index, reads as the empty index, and entries
    // that cannot be read are skipped. A time beyond what can be represented fails.
    static SnapshotIndex decode(const QString &text);

private:
    std::vector<DeviceSnapshotSummary> m_snapshots;
    std::optional<int> m_legacyCount;
};
