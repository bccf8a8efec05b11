/*
 * Checks what each row of the member card says for different facts about the card. One fixed
 * roster is run through several contexts, and each row is flattened into a short text, so a whole
 * card can be compared as a list of strings. The contexts are copies of the manager's with one
 * fact changed, which makes every difference from the first case the effect of that fact.
 */
#include "screen_models/band/band_member_rows.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kRowsNow = QDateTime(QDate(2026, 3, 12), QTime(18, 0), Qt::UTC);

// Hours are counted back from the fixed moment; no value leaves the member as never synced.
BandMemberInfo rowMember(const QString &uid, const QString &name, const QString &role, std::optional<qint64> syncedHoursAgo)
{
    std::optional<QDateTime> synced;
    if (syncedHoursAgo)
        synced = kRowsNow.addSecs(-3600 * *syncedHoursAgo);
    return BandMemberInfo({.uid = uid, .displayName = name, .role = role, .joinedAt = std::nullopt, .lastSyncedAt = synced});
}

// The leader (this device's user), two members named alike, one of them never synced.
const std::vector<BandMemberInfo> kRowsRoster = {rowMember("uid-me", "Me", "leader", 1), rowMember("uid-sam001", "Sam", "member", 50),
                                                 rowMember("uid-sam002", "Sam", "contributor", std::nullopt)};

// Each row as "name[/disambiguator] freshness-kind:text[ check][ buttons]".
QStringList rowsOf(const MemberRowsContext &context)
{
    QStringList shown;
    for (const MemberRowView &row : memberRowViews(kRowsRoster, context, kRowsNow)) {
        // Indexed by the numeric value of the freshness kind, so the names must stay in the order
        // of the enumerators and cover each of them.
        static const char *const kinds[] = {"none", "own", "syncedOn", "relative"};
        QString line = row.name + (row.disambiguator ? QStringLiteral("/") + *row.disambiguator : QString()) + QLatin1Char(' ')
                       + QString::fromLatin1(kinds[static_cast<int>(row.freshness)]);
        if (!row.freshnessText.isEmpty())
            line += QLatin1Char(':') + row.freshnessText;
        if (row.upToDate)
            line += QStringLiteral(" check");
        if (row.memberButtons)
            line += QStringLiteral(" buttons");
        shown << line;
    }
    return shown;
}

} // namespace

TEST(BandMemberRows, WhatEachRowTellsByTheCardsFacts)
{
    // The change lies 2 hours back, between the sync of "Me" 1 hour ago and that of the first Sam
    // 50 hours ago, so one is up to date and the other behind.
    const MemberRowsContext manager{.manager = true, .uid = QStringLiteral("uid-me"), .ownSyncStatus = true,
                                    .latestContentChange = kRowsNow.addSecs(-2 * 3600), .latestContentChangeKnown = true};
    struct Case {
        const char *name;
        MemberRowsContext context;
        QStringList rows;
    };
    MemberRowsContext memberDevice = manager;
    memberDevice.manager = false;
    MemberRowsContext unknownChange = manager;
    // The time of the change stays set, which shows that the known flag alone decides whether
    // freshness can be judged.
    unknownChange.latestContentChangeKnown = false;
    MemberRowsContext noStatus = manager;
    // Without a status of its own to show, the user's row is judged like the others: synced after
    // the last change, so it gets the check.
    noStatus.ownSyncStatus = false;
    MemberRowsContext belowMinimum = manager;
    belowMinimum.activelySyncing = false;
    // Both Sams carry the end of their uid because their names are equal, and "Me" does not.
    // Buttons appear for a manager only, and not on the manager's own row. Below the minimum
    // version the rows give a plain date: 50 hours before 18:00 on 12 March is 10 March, and a
    // member who never synced gets no text.
    const Case cases[] = {
        {"a manager", manager,
         {"Me own", "Sam/...sam001 relative:Last synced 2 days ago buttons", "Sam/...sam002 relative:No sync info yet buttons"}},
        {"a member device", memberDevice,
         {"Me own", "Sam/...sam001 relative:Last synced 2 days ago", "Sam/...sam002 relative:No sync info yet"}},
        {"the latest change unknown", unknownChange, {"Me own", "Sam/...sam001 none buttons", "Sam/...sam002 none buttons"}},
        {"no sync status of the band", noStatus,
         {"Me relative:Up to date check", "Sam/...sam001 relative:Last synced 2 days ago buttons",
          "Sam/...sam002 relative:No sync info yet buttons"}},
        {"below the minimum version", belowMinimum,
         {"Me syncedOn:Synced 2026-03-12", "Sam/...sam001 syncedOn:Synced 2026-03-10 buttons", "Sam/...sam002 none buttons"}},
    };
    for (const Case &c : cases) {
        // Names the case in a failure message, as the row texts alone do not tell which context
        // was used.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsOf(c.context), c.rows);
    }
}
