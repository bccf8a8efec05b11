#pragma once

#include "sync/sync_status_controller.h"

#include <QString>

// The sync status row of the current cloud band. Held errors show as syncing.
struct SyncStatusRowView {
    enum class Icon { cloudDone, cloudSync, cloudQueue, cloudOff };
    SyncPhase shownPhase;
    Icon icon;
    bool errorColor; // else muted
    QString label;
    QString tooltip;
    bool showsRetry;
};
SyncStatusRowView syncStatusRowView(const SyncStatus &status, bool holdErrors, bool hasRetry);

// What a band row says about its band, the first that applies.
struct BandRowFacts {
    bool current = false;
    bool cloud = false;
    bool unsynced = false;
    bool accessLost = false;
    bool lastSyncFailed = false;
    bool narrow = false;
    QString roleBadge; // "Manager", "Member" or "Contributor" of a cloud band
};
enum class BandRowGlyph { personOff, cloudOffOutline, cloudOffError, cloudDone, smartphone };
QString bandRowSubtitle(const BandRowFacts &facts);
BandRowGlyph bandRowGlyph(const BandRowFacts &facts);
QString bandRowGlyphTooltip(const BandRowFacts &facts, const QString &bandName);
QString accessLostNotice(const QString &bandName);

// The detail pane's status line under the band's name, the first that applies.
struct BandDetailFacts {
    bool cloud = false;
    bool belowMinimumVersion = false;
    bool accessLost = false;
    bool unsynced = false;
    bool hasSyncStatus = false; // the current cloud band
    bool lastSyncFailed = false;
};
enum class BandStatusLine { updateNeeded, accessLost, unsynced, localOnly, syncStatusRow, lastSyncFailed, cloud };
BandStatusLine bandStatusLine(const BandDetailFacts &facts);
// The line's text; empty for the sync status row, which has its own.
QString bandStatusLineText(BandStatusLine line, const QString &bandName);

// The one card of the detail pane.
enum class BandDetailCard { inviteAndSync, rejoin, invite };
BandDetailCard bandDetailCard(const BandDetailFacts &facts);

// The own row's freshness in the member list, by the sync phase.
struct SelfFreshness {
    QString text;
    QString tooltip;
    bool check;
};
SelfFreshness selfFreshness(SyncPhase phase);
// The member list's note while it has no roster.
QString memberListUnavailableNote(bool offline);
