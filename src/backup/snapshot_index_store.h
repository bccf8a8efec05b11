#pragma once

#include "backup/snapshot_index.h"
#include "common/async/task.h"

#include <functional>
#include <optional>

// The index of one user's backup folder over the storage's own object reads and writes. It
// keeps nothing between calls: every operation reads both files afresh. Nothing guards two
// devices rewriting the index at once; one of their changes to it can be lost.
class SnapshotIndexStore {
public:
    // The object's text, or nothing when there is no such object.
    using Reader = std::function<Task<std::optional<QString>>(QString objectName)>;
    using Writer = std::function<Task<>(QString objectName, QString text)>;

    SnapshotIndexStore(QString userId, Reader reader, Writer writer);

    // "index.json", merged with the legacy archive unless it declares there is none.
    Task<SnapshotIndex> read();
    Task<> upsert(DeviceSnapshotSummary summary);
    Task<> remove(QString slotId);
    // For a slot whose snapshot turned out to be gone: drops it, except "account"; a failure
    // is logged, not passed on.
    Task<> forgetMissingSlot(QString slotId);

private:
    Task<SnapshotIndex> readFile(QString name);
    Task<> rewrite(std::function<SnapshotIndex(const SnapshotIndex &)> change);

    QString m_userId;
    Reader m_reader;
    Writer m_writer;
};
