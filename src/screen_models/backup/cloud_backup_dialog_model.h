#pragma once

#include "backup/backup_summary.h"
#include "backup/cloud_backup_status.h"
#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <memory>
#include <optional>

class CloudBackupService;
struct LibraryRestoreResult;

// What the Cloud Backup dialog shows and does: the status, this device's summary and name loaded
// together, one action at a time with its progress line, and the result of the last one. Every
// answer that comes after the model is gone is dropped.
class CloudBackupDialogModel {
public:
    struct Notice {
        QString text;
        bool error = false;
        bool operator==(const Notice &) const = default;
    };

    struct State {
        bool loading = true;
        std::optional<QString> loadError;
        std::optional<CloudBackupStatus> status;
        std::optional<LibraryBackupSummary> summary;
        std::optional<QString> deviceName;
        bool busy = false;
        std::optional<QString> progressText;
        std::optional<Notice> notice;
        bool editingName = false;
        // Loads that brought content, so views redraw what changed.
        int loads = 0;
        bool operator==(const State &) const;
    };

    CloudBackupDialogModel(CloudBackupService &service, QString userId);
    ~CloudBackupDialogModel();
    CloudBackupDialogModel(const CloudBackupDialogModel &) = delete;
    CloudBackupDialogModel &operator=(const CloudBackupDialogModel &) = delete;

    ValueHolder<State> &state() { return m_state; }
    const QString &userId() const { return m_userId; }

    // Loads the three together; a failure shows its text instead of the content.
    Task<> load();
    // Backs this device up, replacing the snapshot the user agreed to replace, if any.
    Task<> backUp(std::optional<DeviceSnapshotSummary> replacing);
    // The restore's result, or none when it failed (the notice says why).
    Task<std::optional<LibraryRestoreResult>> restore(DeviceSnapshotSummary snapshot);
    Task<> remove(DeviceSnapshotSummary snapshot);

    void startEditingName();
    void cancelEditingName();
    // A blank name changes nothing and ends editing.
    Task<> saveName(QString text);

private:
    Task<> runBackUp(bool hasReplacing, DeviceSnapshotSummary replacing);
    void begin(const QString &progress);
    void end(std::optional<Notice> notice);
    template<typename F>
    void update(F change);

    CloudBackupService &m_service;
    QString m_userId;
    ValueHolder<State> m_state;
    LifeGuard m_life;
};
