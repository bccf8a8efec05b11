/*
 * Checks the in-memory list behind a setlist's page: moving, removing, inserting and appending
 * entries, the limits on them, and merging a list that comes from elsewhere. Opening sorts by
 * order but keeps the stored numbers; an edit renumbers the entries from 0 without gaps. Each row
 * also carries a key that is separate from its position, so a row can be followed across moves and
 * merges. An edit that would pass a limit throws and leaves the list as it was.
 */
#include "screen_models/setlist/setlist_entries_editor.h"

#include "data/repository/input_limits.h"
#include "screens/setlist/setlist_test_records.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// "id:order" per entry, breaks as "|label:order".
QStringList describe(const SetlistEntriesEditor &editor)
{
    QStringList out;
    for (const EditableEntry &row : editor.rows()) {
        const SetlistEntry &entry = row.entry;
        out << (entry.isBreak() ? QStringLiteral("|") + entry.breakLabel() : entry.songId()) + QLatin1Char(':') +
                   QString::number(entry.order());
    }
    return out;
}

// Row keys in list order, for comparing which rows are still the same after a change.
QStringList keysOf(const SetlistEntriesEditor &editor)
{
    QStringList keys;
    for (const EditableEntry &row : editor.rows())
        keys << row.rowKey;
    return keys;
}

TEST(SetlistEntriesEditor, OpensInOrderAndRenumbersAfterEveryMove)
{
    // The entries come in unsorted and with gaps: 7, 2, 5 opens as 2, 5, 7.
    SetlistEntriesEditor editor({songEntry("c", 7), songEntry("a", 2), breakAt("Set 2", 5)});
    EXPECT_EQ(describe(editor), QStringList({"a:2", "|Set 2:5", "c:7"})) << "sorted by order, orders kept until an edit";
    const QStringList keys = keysOf(editor);

    // The second argument is the index the entry ends up at: c goes from 2 to 0 and the others
    // move down by one.
    EXPECT_TRUE(editor.reorder(2, 0));
    EXPECT_EQ(describe(editor), QStringList({"c:0", "a:1", "|Set 2:2"}));
    EXPECT_EQ(keysOf(editor), QStringList({keys[2], keys[0], keys[1]})) << "rows keep their keys across a move";

    EXPECT_FALSE(editor.reorder(0, -1)) << "Ctrl+Up on the first entry";
    EXPECT_FALSE(editor.reorder(2, 3)) << "Ctrl+Down on the last entry";

    editor.removeAt(1);
    // An index past the end is ignored, so the list is the same as after the removal before it.
    editor.removeAt(9);
    EXPECT_EQ(describe(editor), QStringList({"c:0", "|Set 2:1"}));

    // With the first entry highlighted the break goes to position 1, between c and Set 2; the
    // appended songs then continue the numbering at 3.
    editor.insertBreak(editor.breakPosition(0), QStringLiteral("Encore"), QStringLiteral("Gig"));
    editor.appendSongs({"d", "e"}, QStringLiteral("Gig"));
    EXPECT_EQ(describe(editor), QStringList({"c:0", "|Encore:1", "|Set 2:2", "d:3", "e:4"}));
}

TEST(SetlistEntriesEditor, OffersSet1OnlyAtTheTopOfAnEmptySet)
{
    // Index 0 is asked for though no entry exists; the position must then be 0 and not 1, which
    // would lie past the end.
    const SetlistEntriesEditor empty({});
    EXPECT_EQ(empty.breakPosition(0), 0);
    EXPECT_EQ(SetlistEntriesEditor::offeredBreakLabel(empty.breakPosition(0)), QStringLiteral("Set 1"));
    const SetlistEntriesEditor two({songEntry("a", 0), songEntry("b", 1)});
    EXPECT_EQ(two.breakPosition(0), 1) << "after the highlighted entry";
    EXPECT_EQ(two.breakPosition(1), 2);
    EXPECT_EQ(SetlistEntriesEditor::offeredBreakLabel(two.breakPosition(1)), QStringLiteral("Set 2"));
}

TEST(SetlistEntriesEditor, RejectsWhatWouldPassALimitAndChangesNothing)
{
    // 199 entries are one short of the limit of 200, so adding one is the last accepted step and
    // adding two would make 201.
    std::vector<SetlistEntry> full;
    for (int i = 0; i < 199; ++i)
        full.push_back(songEntry(QStringLiteral("s%1").arg(i), i));
    struct Case {
        const char *what;
        std::function<void(SetlistEntriesEditor &)> edit;
        const char *message; // none: accepted
    };
    const Case cases[] = {
        {"one song onto 199", [](SetlistEntriesEditor &e) { e.appendSongs({"x"}, QStringLiteral("Gig")); }, nullptr},
        {"one break onto 199", [](SetlistEntriesEditor &e) { e.insertBreak(3, QStringLiteral("Set 2"), QStringLiteral("Gig")); }, nullptr},
        {"two songs onto 199", [](SetlistEntriesEditor &e) { e.appendSongs({"x", "y"}, QStringLiteral("Gig")); },
         "Too many setlist entries. Limit is 200 items."},
        {"a 41-character label", [](SetlistEntriesEditor &e) { e.insertBreak(0, QString(41, QLatin1Char('x')), QStringLiteral("Gig")); },
         "Break label is too long. Limit is 40 characters."},
    };
    for (const Case &c : cases) {
        SetlistEntriesEditor editor(full);
        const QStringList before = describe(editor);
        try {
            c.edit(editor);
            // Reached when nothing was thrown; a case that expects a message fails here.
            EXPECT_EQ(c.message, nullptr) << c.what;
            EXPECT_EQ(editor.count(), 200) << c.what;
        } catch (const InputLimitException &limit) {
            // A case that should have been accepted is compared with "accepted", which the limit's
            // message does not match, so an unwanted exception fails too.
            EXPECT_EQ(limit.message(), QString::fromUtf8(c.message ? c.message : "accepted")) << c.what;
            // A rejected edit is all or nothing: of two songs onto 199, not even the first may be
            // added.
            EXPECT_EQ(describe(editor), before) << c.what;
        }
    }
}

TEST(SetlistEntriesEditor, AdoptedEntriesKeepTheRowsOfUnchangedEntries)
{
    SetlistEntriesEditor editor({songEntry("a", 0), songEntry("b", 1)});
    const QStringList keys = keysOf(editor);

    // The incoming list is unsorted and is put in order first. An entry is matched by its content
    // without its order: b moves from 1 to 2 and keeps its key, while the changed override on a
    // makes it count as another entry.
    editor.adopt({songEntry("b", 2), songEntry("new", 0), songEntry("a", 1).copyWith({.keyOverride = QStringLiteral("D")})});

    EXPECT_EQ(describe(editor), QStringList({"new:0", "a:1", "b:2"}));
    const QStringList adopted = keysOf(editor);
    EXPECT_EQ(adopted[2], keys[1]) << "b only moved";
    EXPECT_FALSE(keys.contains(adopted[0]));
    EXPECT_FALSE(keys.contains(adopted[1])) << "a changed its override: a new row";
}

} // namespace
