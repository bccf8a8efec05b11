/*
 * Chooses the dot by precedence: missing sync first, then sign-out, then the phase, so a
 * signed-out cloud band stays grey even when its phase is error.
 */
#include "shell/widgets/band_chip_dot.h"

BandChipDot bandChipDot(bool serverBacked, bool hasSyncStatus, bool signedOut, SyncPhase phase)
{
    if (!serverBacked || !hasSyncStatus)
        return {kBandDotGrey, QString()};
    if (signedOut)
        return {kBandDotGrey, QStringLiteral("Sync paused - not signed in")};
    switch (phase) {
    case SyncPhase::idle:
        return {kBandDotGreen, QString()};
    case SyncPhase::syncing:
    case SyncPhase::offline:
        return {kBandDotAmber, QString()};
    case SyncPhase::error:
    case SyncPhase::paused:
        break;
    }
    // Error and paused leave the switch to end here, as would a phase without a case of its own.
    return {kBandDotRed, QString()};
}
