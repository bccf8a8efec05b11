#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

inline const QString kAccountSlot = QStringLiteral("account");

// What one backup of the library holds.
struct LibraryBackupSummary {
    QStringList bandNames;
    int songCount = 0;
    int setlistCount = 0;
    int noteCount = 0;
    // Counted on this device only; never stored in the index.
    int syncedBandCount = 0;
    int localOnlySongCount = 0;
    // Files a cloud backup does not carry; the counts only report them.
    int pdfChartCount = 0;
    int songArtCount = 0;

    bool isEmpty() const
    {
        return songCount == 0 && setlistCount == 0 && noteCount == 0 && pdfChartCount == 0 && songArtCount == 0;
    }
    bool operator==(const LibraryBackupSummary &) const = default;
};

// One stored snapshot: "account", the current backup of the account, or a legacy device slot.
struct DeviceSnapshotSummary {
    QString slotId;
    QString deviceId;
    QString deviceName;
    QDateTime backedUpAt;
    LibraryBackupSummary library;

    bool operator==(const DeviceSnapshotSummary &) const = default;
};
