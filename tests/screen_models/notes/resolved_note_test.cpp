/*
 * Checks how stored notes find their place in a chart. Resolving compares each note's saved anchor
 * with the song's present lines and yields a line, an orphan or a note on the whole song.
 * NoteBuckets then sorts the resolved notes against the flattened chart, so a note on a line that
 * is not drawn is still listed. Notes are anchored with lineNote, sometimes against a different
 * song to make an orphan.
 */
#include "screen_models/notes/resolved_note.h"

#include "note_fixtures.h"
#include "screen_models/chart/chart_flattening.h"
#include "screen_models/notes/note_buckets.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QString kResolveChart = QStringLiteral("{sov}\n[G]Capo three here\n{c: watch the bass}\n[C]Break on four\n{eov}\n");

TEST(ResolveNotesForSong, PlacesLineNotesSongNotesAndOrphansInOrder)
{
    const ChordProSong song = parseChordPro(kResolveChart);
    EXPECT_TRUE(resolveNotesForSong({}, song, QStringLiteral("me")).empty());

    // Note "c" is anchored in another song, so its fingerprint matches no line here even though
    // its line number, 0, exists.
    const std::vector<ResolvedNote> resolved = resolveNotesForSong(
        {lineNote("a", song, 2, "x"), songNote("b", "whole song", "you"), lineNote("c", parseChordPro(QStringLiteral("Gone line\n")), 0, "y")}, song,
        QStringLiteral("me"));
    ASSERT_EQ(resolved.size(), 3u);
    EXPECT_EQ(resolved[0].line, 2);
    EXPECT_TRUE(resolved[0].isOwn);
    EXPECT_FALSE(resolved[1].line);
    EXPECT_FALSE(resolved[1].orphan);
    EXPECT_FALSE(resolved[1].isOwn);
    EXPECT_TRUE(resolved[2].orphan) << "its line is not in the chart";
    EXPECT_FALSE(resolved[2].line);
}

TEST(ResolveNotesForSong, KeepsNotesOnTheirLinesThroughTranspositionAndEdits)
{
    const ChordProSong song = parseChordPro(kResolveChart);
    const Note note = lineNote("a", song, 2, "bass");
    EXPECT_EQ(resolveNotesForSong({note}, song.transpose(5), QStringLiteral("me"))[0].line, 2);

    const ChordProSong edited = parseChordPro(QStringLiteral("{sov}\n[G]Capo three here\n[C]Break on three\n{eov}\n"));
    EXPECT_TRUE(resolveNotesForSong({note}, edited, QStringLiteral("me"))[0].orphan);
    const ChordProSong restored = parseChordPro(QStringLiteral("{sov}\nNew first line\nAnd a second\n[G]Capo three here\n[C]Break on four\n{eov}\n"));
    EXPECT_EQ(resolveNotesForSong({note}, restored, QStringLiteral("me"))[0].line, 3) << "back on its line, wherever it moved";
}

TEST(NoteBuckets, ListsNotesOfUndrawnLinesAsUnanchored)
{
    const ChordProSong song = parseChordPro(kResolveChart);
    const auto resolved = resolveNotesForSong(
        {lineNote("a", song, 0, "x"), lineNote("hidden", song, 1, "on the comment"), songNote("s", "song"),
         lineNote("b", song, 0, "second on line 0"), lineNote("gone", parseChordPro(QStringLiteral("Gone\n")), 0, "orphan")},
        song, QStringLiteral("me"));
    const NoteBuckets shown(resolved, flattenChart(song, true));
    ASSERT_TRUE(shown.notesIn(1, 1));
    EXPECT_EQ(shown.unanchoredNotes().size(), 1u);

    const NoteBuckets hidden(resolved, flattenChart(song, false));
    EXPECT_FALSE(hidden.notesIn(1, 1));
    ASSERT_EQ(hidden.unanchoredNotes().size(), 2u);
    // Orphans come before notes of undrawn lines, although "hidden" was given before "gone".
    EXPECT_EQ(hidden.unanchoredNotes()[0].note.id(), QStringLiteral("gone"));
    EXPECT_EQ(hidden.unanchoredNotes()[1].note.id(), QStringLiteral("hidden"));
    ASSERT_EQ(hidden.songNotes().size(), 1u);

    const auto lineZero = hidden.notesIn(0, 2);
    ASSERT_TRUE(lineZero);
    ASSERT_EQ(lineZero->size(), 2u);
    EXPECT_EQ((*lineZero)[1].note.id(), QStringLiteral("b")) << "within a line, in the given order";
    EXPECT_FALSE(hidden.notesIn(2, 2));
}

} // namespace
