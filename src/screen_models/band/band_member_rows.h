#pragma once

#include "band_rules/band_member_info.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// What the Members card knows besides the roster.
struct MemberRowsContext {
    bool manager = false;
    std::optional<QString> uid;
    bool ownSyncStatus = false; // the current band's sync status is at hand
    bool activelySyncing = true; // false below the minimum version: dates instead of freshness
    std::optional<QDateTime> latestContentChange;
    bool latestContentChangeKnown = false; // false: only the own row tells its freshness
};

// How a row tells how fresh the member's devices are.
enum class MemberFreshness {
    none,
    ownSyncStatus, // the own row while syncing: it follows the sync status
    syncedOn,      // "Synced <date>"
    relative,      // "Up to date", "Last synced 2 days ago", with a check when up to date
};

// One row of the Members card, in the roster's order.
struct MemberRowView {
    QString name;
    QString tooltip;
    std::optional<QString> disambiguator; // only when another member has the same name
    MemberFreshness freshness = MemberFreshness::none;
    bool upToDate = false;
    QString freshnessText;
    QString freshnessTooltip;
    bool memberButtons = false; // the contributor toggle and the removal: a manager's, never on a leader
    bool operator==(const MemberRowView &) const = default;
};

std::vector<MemberRowView> memberRowViews(const std::vector<BandMemberInfo> &roster, const MemberRowsContext &context,
                                          const QDateTime &now);
