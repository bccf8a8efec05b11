/*
 * Checks the model behind the list of setlists: sorting and filtering, the song count and first
 * song of each set, the unread mark and the name offered for a copy. Setlists, songs and read
 * state are set separately, and the answers are worked out from whatever was set last. The first
 * song is looked up among the songs set and is cached, so a new song list has to drop the cache.
 * The song count and the copy's name need no model and are static.
 */
#include "screen_models/setlist/setlist_list_model.h"

#include "screens/setlist/setlist_test_records.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The last argument is an offset in seconds from a fixed moment, so tests can tell updates apart
// by small numbers.
Setlist listOf(const QString &id, const QString &name, std::vector<SetlistEntry> entries, qint64 updatedSeconds = 0)
{
    return Setlist({.id = id,
                    .bandId = QStringLiteral("band"),
                    .name = name,
                    .entries = std::move(entries),
                    .updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + updatedSeconds, Qt::UTC)});
}

QStringList namesOf(const std::vector<Setlist> &setlists)
{
    QStringList names;
    for (const Setlist &setlist : setlists)
        names << setlist.name();
    return names;
}

TEST(SetlistListModel, SortsByTitleOrRecentAndFiltersByName)
{
    SetlistListModel model;
    EXPECT_FALSE(model.hasSetlists());
    // Sorting by title ignores case: compared by character code, "gig" would come after "Second
    // set". The times 30, 10 and 20 give a different order for the sort by recent.
    model.setSetlists({listOf("1", "gig", {}, 30), listOf("2", "Second set", {}, 10), listOf("3", "Acoustic", {}, 20)});

    EXPECT_EQ(namesOf(model.visibleSetlists({})), QStringList({"Acoustic", "gig", "Second set"}));
    EXPECT_EQ(namesOf(model.visibleSetlists(QStringLiteral("set"))), QStringList({"Second set"}))
        << "the frame lower-cases a search for SET";
    EXPECT_EQ(model.sort().nextTooltip(), QStringLiteral("Sort by Recent"));

    model.cycleSort();
    EXPECT_EQ(model.sort().current().label, QStringLiteral("Recent"));
    EXPECT_EQ(namesOf(model.visibleSetlists({})), QStringList({"gig", "Acoustic", "Second set"}));

    // The chosen sort outlives a new list of setlists, and the newest update, 90, comes before 30.
    model.setSetlists({listOf("2", "Second set", {}, 90), listOf("1", "gig", {}, 30)});
    EXPECT_EQ(namesOf(model.visibleSetlists({})), QStringList({"Second set", "gig"})) << "the set just edited comes first";
}

TEST(SetlistListModel, CountsSongsAndFindsTheFirstByOrder)
{
    SetlistListModel model;
    model.setSongs({testSong(QStringLiteral("a")).toSummary(), testSong(QStringLiteral("b")).toSummary()});
    // By order the break comes first, then "gone" at 1, then b at 3. "gone" is therefore the first
    // song, though b is listed before it, and it is not among the songs set.
    const Setlist deletedFirst = listOf("1", "x", {songEntry("b", 3), songEntry("gone", 1), breakAt("Set 2", 0)});
    // Here a with order 2 comes before b with order 5, whatever their places in the vector.
    const Setlist reordered = listOf("2", "y", {songEntry("b", 5), breakAt("Set 2", 0), songEntry("a", 2)});
    const Setlist breaksOnly = listOf("3", "z", {breakAt("Set 1", 0), breakAt("Set 2", 1)});
    const Setlist one = listOf("4", "w", {songEntry("a", 0)});

    EXPECT_EQ(model.firstSong(deletedFirst), nullptr) << "a deleted first song gives generated art; later songs are not tried";
    ASSERT_NE(model.firstSong(reordered), nullptr);
    EXPECT_EQ(model.firstSong(reordered)->id(), QStringLiteral("a"));
    EXPECT_EQ(model.firstSong(breaksOnly), nullptr);
    // The count goes by entries, so the deleted song is included and the break is not.
    EXPECT_EQ(SetlistListModel::songCountText(deletedFirst), QStringLiteral("2 songs"));
    EXPECT_EQ(SetlistListModel::songCountText(breaksOnly), QStringLiteral("0 songs"));
    EXPECT_EQ(SetlistListModel::songCountText(one), QStringLiteral("1 song"));

    model.setSongs({testSong(QStringLiteral("gone")).toSummary()});
    ASSERT_NE(model.firstSong(deletedFirst), nullptr) << "a new song list drops the cached first songs";
    EXPECT_EQ(model.firstSong(deletedFirst)->id(), QStringLiteral("gone"));
}

TEST(SetlistListModel, UnreadFollowsTheReadState)
{
    SetlistListModel model;
    const Setlist setlist = listOf("1", "gig", {}, 50);
    EXPECT_TRUE(model.isUnread(setlist)) << "never viewed";
    // The read state holds, per setlist id, the update time that was last seen. A set stamped 50
    // is read when 50 was seen, and one stamped 51 is unread again.
    model.setReadState(SetlistReadState({{QStringLiteral("1"), setlist.updatedAt()}}));
    EXPECT_FALSE(model.isUnread(setlist));
    EXPECT_TRUE(model.isUnread(listOf("1", "gig", {}, 51))) << "changed after it was viewed";
}

TEST(SetlistListModel, DuplicateNameNeverSplitsACharacter)
{
    // Lengths here are in UTF-16 units, so this one character takes two and a plain cut could
    // leave half of it.
    const QString pair = QString::fromUtf8("\xF0\x9F\x8E\xB8"); // a guitar, two UTF-16 units
    struct Case {
        QString name;
        QString offered;
    };
    // The name is cut so that it fits in 120 units with " copy", which leaves 115. After 114
    // letters the pair would take units 115 and 116, so it is dropped whole; after 113 it ends
    // exactly at 115 and stays. The last case has no tail but is 116 units long, so it is cut as
    // well.
    const Case cases[] = {
        {QStringLiteral("Friday"), QStringLiteral("Friday copy")},
        {QString(120, QLatin1Char('n')), QString(115, QLatin1Char('n')) + QStringLiteral(" copy")},
        {QString(114, QLatin1Char('n')) + pair + QStringLiteral("tail"), QString(114, QLatin1Char('n')) + QStringLiteral(" copy")},
        {QString(113, QLatin1Char('n')) + pair + QStringLiteral("tail"), QString(113, QLatin1Char('n')) + pair + QStringLiteral(" copy")},
        {QString(114, QLatin1Char('n')) + pair, QString(114, QLatin1Char('n')) + QStringLiteral(" copy")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SetlistListModel::duplicateDefaultName(c.name), c.offered) << c.name.size();
}

} // namespace
