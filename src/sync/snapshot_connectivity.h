#pragma once

#include <QString>

// How fresh one snapshot of the cloud documents is; the sync engine decides offline from it.
struct SnapshotConnectivity {
    // Served from the device's cache, not confirmed by the server.
    bool isFromCache = false;
    // Holds local writes the server has not acknowledged yet.
    bool hasPendingWrites = false;

    bool operator==(const SnapshotConnectivity &) const = default;

    QString toString() const
    {
        return QStringLiteral("SnapshotConnectivity(isFromCache: %1, hasPendingWrites: %2)")
            .arg(isFromCache ? QStringLiteral("true") : QStringLiteral("false"),
                 hasPendingWrites ? QStringLiteral("true") : QStringLiteral("false"));
    }
};
