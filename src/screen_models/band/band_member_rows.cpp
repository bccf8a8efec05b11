/*
 * Builds the rows of the Members card from the roster. memberRowViews first counts the display
 * names, then fills one row per member in a second pass and has tellFreshness choose how that row
 * reports its last sync. The current time is passed in, so that all rows are measured against the
 * same moment.
 */
#include "screen_models/band/band_member_rows.h"

#include "screen_models/band/band_card_labels.h"

#include <QHash>

namespace {

void tellFreshness(MemberRowView &row, const BandMemberInfo &member, const MemberRowsContext &context, const QDateTime &now)
{
    // Tested before latestContentChangeKnown, so that the own row can tell its freshness without
    // it. The texts stay empty because this row follows the sync status.
    if (context.uid && member.uid() == *context.uid && context.ownSyncStatus && context.activelySyncing) {
        row.freshness = MemberFreshness::ownSyncStatus;
        return;
    }
    if (!context.latestContentChangeKnown)
        return;
    // Without active syncing a row gives just a date, and a member with no recorded sync keeps
    // MemberFreshness::none.
    if (!context.activelySyncing) {
        if (!member.lastSyncedAt())
            return;
        const QString date = isoDate(*member.lastSyncedAt());
        row.freshness = MemberFreshness::syncedOn;
        row.freshnessText = QStringLiteral("Synced ") + date;
        row.freshnessTooltip = member.displayName() + QStringLiteral("'s devices last synced the band library on ") + date + QLatin1Char('.');
        return;
    }
    row.freshness = MemberFreshness::relative;
    row.upToDate = memberIsUpToDate(member.lastSyncedAt(), context.latestContentChange, now);
    row.freshnessText = memberSyncFreshnessLabel(member.lastSyncedAt(), context.latestContentChange, now);
    row.freshnessTooltip = freshnessTooltip(member, context.latestContentChange, now);
}

} // namespace

std::vector<MemberRowView> memberRowViews(const std::vector<BandMemberInfo> &roster, const MemberRowsContext &context,
                                          const QDateTime &now)
{
    // Counting ahead of the row loop lets the first of two namesakes be marked too: for Ann, Bob,
    // Ann both Ann rows get a disambiguator. Names must match exactly, including case.
    QHash<QString, int> sameName;
    for (const BandMemberInfo &member : roster)
        ++sameName[member.displayName()];
    std::vector<MemberRowView> rows;
    rows.reserve(roster.size());
    for (const BandMemberInfo &member : roster) {
        MemberRowView row;
        row.name = member.displayName();
        row.tooltip = memberRowTooltip(member);
        if (sameName.value(member.displayName()) > 1)
            row.disambiguator = memberDisambiguator(member);
        tellFreshness(row, member, context, now);
        row.memberButtons = context.manager && !member.isLeader();
        rows.push_back(std::move(row));
    }
    return rows;
}
