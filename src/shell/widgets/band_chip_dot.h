#pragma once

#include "sync/sync_status_controller.h"

#include <QRgb>
#include <QString>

// The band chip's status dot: grey for a local band, a cloud band without a status, or nobody
// signed in (then with a tooltip); else green when idle, amber syncing or offline, red on error
// or paused.
struct BandChipDot {
    QRgb color;
    QString tooltip; // empty: no tooltip
};
constexpr QRgb kBandDotGrey = 0xFF9E9E9E;
constexpr QRgb kBandDotGreen = 0xFF43A047;
constexpr QRgb kBandDotAmber = 0xFFFFB300;
constexpr QRgb kBandDotRed = 0xFFE53935;
BandChipDot bandChipDot(bool serverBacked, bool hasSyncStatus, bool signedOut, SyncPhase phase);
