/*
 * Builds play contexts from sets written as short strings and checks which songs stay playable,
 * where break labels land and what position a context opens at. setOf turns the strings into
 * entries, buildAt passes them to buildSetlistPlayContext with a fixed song lookup, and songsOf
 * and labelsOf flatten the result into string lists that compare and print easily. The last test
 * follows a changed entry from one context copy to another, since copies share their entries but
 * not their position.
 */
#include "screen_models/setlist/setlist_play_context.h"

#include "screens/setlist/setlist_test_records.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// "A" is a song that loads, "B-" one that does not, "|L" a break labelled L.
std::vector<SetlistEntry> setOf(const QStringList &items)
{
    // The size is read before the entry is added, so an entry's order equals its index: in "A",
    // "|X", "B" the orders are 0, 1 and 2.
    std::vector<SetlistEntry> entries;
    for (const QString &item : items)
        entries.push_back(item.startsWith(QLatin1Char('|')) ? breakAt(item.mid(1), entries.size())
                                                            : songEntry(item, static_cast<qint64>(entries.size())));
    return entries;
}

std::optional<SetlistPlayBuild> buildAt(const std::vector<SetlistEntry> &entries, int requested)
{
    // Static because the lookup returns pointers into this map, which must outlive the call; it
    // also lets the lambda use the map without a capture. "B-" has no key here, so it comes back
    // as nullptr, the sign of a song that did not load.
    static const std::map<QString, Song> loaded = {{QStringLiteral("A"), testSong(QStringLiteral("A"))},
                                                   {QStringLiteral("B"), testSong(QStringLiteral("B"))},
                                                   {QStringLiteral("C"), testSong(QStringLiteral("C"))}};
    return buildSetlistPlayContext(
        entries,
        [](const QString &id) -> const Song * {
            const auto it = loaded.find(id);
            return it == loaded.end() ? nullptr : &it->second;
        },
        requested, {});
}

QStringList labelsOf(const SetlistPlayContext &context)
{
    QStringList labels;
    for (const std::optional<QString> &label : context.breakLabels())
        labels << label.value_or(QStringLiteral("-"));
    return labels;
}

QStringList songsOf(const SetlistPlayContext &context)
{
    QStringList ids;
    for (const SetlistPlayEntry &entry : context.entries())
        ids << entry.song.id();
    return ids;
}

TEST(SetlistPlayContext, BreaksBecomeTheLabelAfterThePlayableSongBeforeThem)
{
    struct Case {
        QStringList set;
        QStringList songs;
        QStringList labels; // "-" for none
    };
    // In the first set, L1 has no playable song before it and is dropped. L3 replaces L2 after A,
    // and the skipped B- does not take the label away from A. L4 follows the last playable song,
    // where no next song exists to announce, so C has none.
    const Case cases[] = {
        {{"|L1", "A", "|L2", "|L3", "B-", "C", "|L4"}, {"A", "C"}, {"L3", "-"}},
        {{"A", "|X", "B-", "B"}, {"A", "B"}, {"X", "-"}},
        {{"A", "|X", "|Y", "B"}, {"A", "B"}, {"Y", "-"}},
        {{"|Intro", "A", "B"}, {"A", "B"}, {"-", "-"}},
        {{"A", "B", "|Encore"}, {"A", "B"}, {"-", "-"}},
    };
    for (const Case &c : cases) {
        // The requested position counts breaks too: with "|L1" in front, A is entry 1, not 0.
        const std::optional<SetlistPlayBuild> built = buildAt(setOf(c.set), static_cast<int>(c.set.indexOf(QStringLiteral("A"))));
        ASSERT_TRUE(built) << c.set.join(' ').toStdString();
        EXPECT_EQ(songsOf(built->context), c.songs) << c.set.join(' ').toStdString();
        EXPECT_EQ(labelsOf(built->context), c.labels) << c.set.join(' ').toStdString();
    }
}

TEST(SetlistPlayContext, OpensOnlyOnASongThatLoaded)
{
    const std::vector<SetlistEntry> set = setOf({"|L1", "A", "|L2", "|L3", "B-", "C", "|L4"});
    // Entries 0, 2, 3 and 6 are breaks and 4 is the song that did not load; such a request gives
    // no build at all instead of moving to a neighbour.
    for (int requested : {0, 2, 3, 4, 6})
        EXPECT_FALSE(buildAt(set, requested)) << "entry " << requested;

    // Entry 5 is C, the second playable song, so the context index is 1. entryIndexes leads back
    // from play positions to set positions: 0 to 1 and 1 to 5.
    const std::optional<SetlistPlayBuild> atC = buildAt(set, 5);
    ASSERT_TRUE(atC);
    EXPECT_EQ(atC->context.index(), 1);
    EXPECT_EQ(atC->context.current().song.id(), QStringLiteral("C"));
    EXPECT_EQ(atC->entryIndexes, (std::vector<int>{1, 5}));
    EXPECT_EQ(atC->context.upcomingBreakLabel(), std::nullopt) << "no label after the last song";
    EXPECT_EQ(atC->context.atIndex(0).upcomingBreakLabel(), QStringLiteral("L3"));
}

TEST(SetlistPlayContext, AReplacedEntryReachesEveryCopy)
{
    const std::optional<SetlistPlayBuild> built = buildAt(setOf({"A", "|Set 2", "B"}), 0);
    ASSERT_TRUE(built);
    // Taken before the change, so the test shows that an existing copy is updated, not just one
    // made afterwards.
    const SetlistPlayContext atB = built->context.atIndex(1);
    const SetlistEntry transposed = songEntry(QStringLiteral("A")).copyWith({.keyOverride = QStringLiteral("C")});

    // The change is sent through the copy at B but names position 0, so the entry to replace comes
    // from the argument and not from the copy's own index. The task must finish before the other
    // copy is read.
    awaitTask(atB.onEntryChanged()(0, transposed));

    EXPECT_EQ(built->context.current().entry.keyOverride(), QStringLiteral("C")) << "the copy the page holds sees it";
    EXPECT_EQ(built->context.current().song.id(), QStringLiteral("A")) << "the song stays";
    EXPECT_EQ(atB.index(), 1);
    EXPECT_EQ(built->context.index(), 0) << "each copy keeps its own position";
}

} // namespace
