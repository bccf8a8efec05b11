/*
 * Checks how a setlist and its song summaries become the numbered lines of a stage sheet, and how
 * those lines are split into pages and sized. The content tests build entries with the fixture
 * helpers, pass them through buildStageSheetContent and compare the result as plain strings, so
 * one failure shows the whole sheet. The layout test skips that step and feeds default items
 * straight to pagination, because only the kind and count of rows matter there. The expected
 * heights are worked out by hand from the page format.
 */
#include "print/stage_sheet_content.h"
#include "print/stage_sheet_layout.h"

#include "stage_sheet_fixture.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Flattens one item to text in the order number, title, tempo, key, duration, with "-" for each
// value that is absent. Every expected string in the tests depends on this order.
QString describe(const StageSheetItem &item)
{
    if (const auto *song = std::get_if<StageSheetSong>(&item))
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(song->number)
            .arg(song->title)
            .arg(song->tempo ? QString::number(*song->tempo) : QStringLiteral("-"))
            .arg(song->key.value_or(QStringLiteral("-")))
            .arg(formatSongDuration(song->durationSeconds));
    if (const auto *pause = std::get_if<StageSheetBreak>(&item))
        return QStringLiteral("break %1 %2").arg(pause->label,
                                                 pause->showSubtotal ? formatSpanDuration(pause->subtotalSeconds, pause->subtotalHasUnknown)
                                                                     : QStringLiteral("none"));
    // An item that is neither a song nor a break must be a subtotal. std::get throws for another
    // alternative, so a new item type needs its own branch above.
    const auto &subtotal = std::get<StageSheetSubtotal>(item);
    return QStringLiteral("subtotal ") + formatSpanDuration(subtotal.seconds, subtotal.hasUnknown);
}

QStringList describe(const StageSheetContent &content)
{
    QStringList out;
    for (const StageSheetItem &item : content.items)
        out << describe(item);
    return out;
}

} // namespace

TEST(StageSheetContent, NumbersSongsInOrderWithTotalsAndUnknownDurations)
{
    const auto songs = byId({summary("a", "Alpha", 200, QStringLiteral("G"), 120), summary("b", "Bravo", 245),
                             summary("c", "Charlie", std::nullopt, QString())});
    // Passed out of order; "gone" was deleted and leaves no row and no number.
    const StageSheetContent content = buildStageSheetContent(
        {songEntry("c", 3), songEntry("gone", 1), songEntry("a", 0, QStringLiteral("Bb"), 98), songEntry("b", 2)},
        QStringLiteral("Friday"), songs);
    // Alpha shows the entry's own 98 and Bb instead of the summary's 120 and G. The known times
    // add up to 200 + 245 = 445 s, or 7 min 25 s, shown as 7 min; the plus marks Charlie's unknown
    // duration.
    EXPECT_EQ(describe(content), QStringList({"1 Alpha 98 Bb 3:20", "2 Bravo - - 4:05", "3 Charlie - - -", "subtotal 7 min+"}));
    EXPECT_EQ(content.name, QStringLiteral("Friday"));
    EXPECT_EQ(content.totalSeconds, 445);
    EXPECT_EQ(content.unknownCount, 1);
    EXPECT_EQ(stageSheetFootnote(content.unknownCount), QStringLiteral("+ 1 song has no duration"));
    EXPECT_EQ(stageSheetFootnote(3), QStringLiteral("+ 3 songs have no duration"));
}

TEST(StageSheetContent, BreaksCarryTheRunningTimeOfThePartBeforeThem)
{
    const auto songs = byId({summary("a", "Alpha", 180, QStringLiteral("E")), summary("b", "Bravo", 240),
                             summary("c", "Charlie", std::nullopt)});
    struct Case {
        const char *name;
        std::vector<SetlistEntry> entries;
        QStringList expected;
    };
    // The running time restarts at each break. "Set break" sums Alpha's 180 s and Charlie's
    // unknown to "3 min+", "Encore" follows it with no song between and shows none, and the
    // closing subtotal counts Bravo alone, without the plus.
    const Case cases[] = {
        {"break first, then two in a row",
         {SetlistEntry::breakEntry("Doors", 0), songEntry("a", 1), songEntry("c", 2), SetlistEntry::breakEntry("Set break", 3),
          SetlistEntry::breakEntry("Encore", 4), songEntry("b", 5)},
         {"break Doors none", "1 Alpha - E 3:00", "2 Charlie - - -", "break Set break 3 min+", "break Encore none",
          "3 Bravo - - 4:00", "subtotal 4 min"}},
        {"break last leaves no subtotal",
         {songEntry("a", 0), songEntry("b", 1), SetlistEntry::breakEntry("End", 2)},
         {"1 Alpha - E 3:00", "2 Bravo - - 4:00", "break End 7 min"}},
        {"only deleted songs after the break",
         {songEntry("a", 0), SetlistEntry::breakEntry("B", 1), songEntry("gone", 2)},
         {"1 Alpha - E 3:00", "break B 3 min"}},
        {"no entries", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(buildStageSheetContent(c.entries, QStringLiteral("Set"), songs)), c.expected) << c.name;
}

TEST(StageSheetContent, FormatsDurations)
{
    // 3725 s is 1 h 2 min 5 s. Leftover seconds are dropped, not rounded, so 3599 s stays at 59
    // min, and the hour form starts at exactly 3600 s.
    EXPECT_EQ(formatSpanDuration(3725, false), QStringLiteral("1:02"));
    EXPECT_EQ(formatSpanDuration(3599, false), QStringLiteral("59 min"));
    EXPECT_EQ(formatSpanDuration(3600, true), QStringLiteral("1:00+"));
    EXPECT_EQ(formatSpanDuration(0, true), QStringLiteral("0 min+"));
    EXPECT_EQ(formatSongDuration(65), QStringLiteral("1:05"));
    EXPECT_EQ(formatSongDuration(600), QStringLiteral("10:00"));
    EXPECT_EQ(formatSongDuration(std::nullopt), QStringLiteral("-"));
}

// A song row is 1.45 times the title size high. That is why 20 rows stop at 23: at 24 points they
// need 696 but only 733.4 - 38.4 = 695 is left.
TEST(StageSheetLayout, PaginatesAtSixteenPointsAndSizesEachPage)
{
    const PrintPageFormat format = printPageFormat();
    // 734.4 - (19.2 + 1 + 6.4) = 707.8 points of room at 16 points; a song row is 23.2 high there.
    EXPECT_DOUBLE_EQ(stageSheetBodyHeight(format, false, 16), 707.8);
    EXPECT_DOUBLE_EQ(stageSheetBodyHeight(format, true, 16), 707.8 - 18.4);
    // With the subtotal this makes 32 items, so the second page gets the 31st song and the
    // subtotal.
    std::vector<StageSheetItem> items(31, StageSheetItem(StageSheetSong{}));
    items.push_back(StageSheetSubtotal{});
    const std::vector<StageSheetPageItems> pages = paginateStageSheet(items, format, false);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 30u); // 30 x 23.2 = 696 fits, a 31st row does not
    EXPECT_EQ(pages[1].size(), 2u);
    // At 17 points the 30 rows would need 739.5, more than the page has, so the size stays at 16.
    EXPECT_EQ(fitStageSheetTitleSize(pages[0], format, false), 16);
    // Two rows would fit at far larger sizes, so this shows that 30 is the upper limit.
    EXPECT_EQ(fitStageSheetTitleSize(pages[1], format, false), 30);
    // 15 rows at 30 points: 652.5 <= 685.4
    EXPECT_EQ(fitStageSheetTitleSize(StageSheetPageItems(15, StageSheetSong{}), format, false), 30);
    // 20 rows: 29 s <= 733.4 - 1.6 s, so s <= 23.97
    EXPECT_EQ(fitStageSheetTitleSize(StageSheetPageItems(20, StageSheetSong{}), format, false), 23);
    // An empty list still gives one page, not zero.
    EXPECT_EQ(paginateStageSheet({}, format, true).size(), 1u);
}
