/*
 * Checks how a note stays attached to a chart line while the chart is edited. Each line is reduced
 * to a fingerprint, and an anchor stores that fingerprint with its occurrence among equal ones.
 * Resolving looks for the same occurrence first and otherwise for the nearest line with the same
 * text. The fingerprints must therefore come from the chart as it is now, not from the one the
 * anchor was made on.
 */
#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/line_text.h"
#include "chart/chordpro/note_anchor.h"
#include "common/errors.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(NoteAnchors, FingerprintsIgnoreChordsSpacingAndCase)
{
    const ChordProSong song = parseChordPro(
        u"{title: X}\n[G]Hello   [C]world\nhello world\n[G] [C]\n\n{c: Drums  In}\n# skipped\n[Chorus]\n"
        u"{sot}\n  e|--[x]--|\n{eot}\n");
    // Seven lines count. The title and the "#" line give no entry, whereas a line of chords alone
    // and a blank line each give an empty one, which keeps the indices in step with the chart's
    // lines.
    EXPECT_EQ(songLineFingerprints(song),
              (QStringList{"hello world", "hello world", "", "", "drums in", "chorus", "e|-- --|"}));
}

TEST(NoteAnchors, StripChordBrackets)
{
    // Each bracket becomes a space, then runs of whitespace shrink to one and the ends are
    // trimmed. An unclosed "[" is kept as text.
    EXPECT_EQ(stripChordBrackets(u" [G]Hel[C]lo \t wor[ld"), QStringLiteral("Hel lo wor[ld"));
    // A bracket reaches from the first "[" to the next "]", so "[a[b]" goes as a whole and the
    // later "]" stays.
    EXPECT_EQ(stripChordBrackets(u"[a[b] x ]"), QStringLiteral("x ]"));
    EXPECT_EQ(stripChordBrackets(u""), QString());
}

TEST(NoteAnchors, AnchorAndResolve)
{
    const QStringList fingerprints = {"a", "", "a", "b", "a"};
    const NoteAnchor anchor = anchorForLine(fingerprints, 4);
    EXPECT_EQ(anchor.occurrence, 2);
    EXPECT_EQ(anchor.fingerprint, QStringLiteral("a"));
    EXPECT_EQ(resolveNoteAnchor(2, "a", fingerprints, std::nullopt), 4);
    EXPECT_EQ(resolveNoteAnchor(5, "a", fingerprints, 1), 0); // 0 and 2 are both one away
    EXPECT_EQ(resolveNoteAnchor(5, "a", fingerprints, 3), 2);
    // When the occurrence doesn't exist and no nearby line is given, the last match is taken.
    EXPECT_EQ(resolveNoteAnchor(5, "a", fingerprints, std::nullopt), 4);
    EXPECT_EQ(resolveNoteAnchor(-1, "a", fingerprints, 9), 4);
    // Text that no longer appears has no line at all, however close the hint.
    EXPECT_EQ(resolveNoteAnchor(0, "c", fingerprints, 0), std::nullopt);
}

TEST(NoteAnchors, AnIndexOutsideTheChartIsRefused)
{
    const QStringList fingerprints = {"a"};
    EXPECT_THROW(anchorForLine(fingerprints, 1), ArgumentError);
    EXPECT_THROW(anchorForLine(fingerprints, -1), ArgumentError);
    EXPECT_THROW(anchorForLine({}, 0), ArgumentError);
}

TEST(NoteAnchors, ANoteFollowsItsLineThroughEdits)
{
    const QString before = QStringLiteral("{sov}\n[G]Sing it\nLa la\n{eov}\n{soc}\n[C]Sing it\nLa la\n{eoc}\n");
    const QStringList original = songLineFingerprints(parseChordPro(before));
    const qsizetype noted = 3; // "La la" in the chorus
    const NoteAnchor anchor = anchorForLine(original, noted);
    ASSERT_EQ(anchor.occurrence, 1);

    struct Case {
        const char *name;
        QString after;
        std::optional<qsizetype> line;
    };
    const Case cases[] = {
        {"unchanged", before, 3},
        {"transposed and re-spaced", QStringLiteral("{sov}\n[A]Sing it\nLa   la\n{eov}\n{soc}\n[D]Sing it\n[E]La la\n{eoc}\n"), 3},
        {"lines inserted above", QStringLiteral("{title: T}\nIntro line\n\n") + before, 5},
        {"first occurrence removed", QStringLiteral("{soc}\n[C]Sing it\nLa la\n{eoc}\n"), 1},
        {"line rewritten", QStringLiteral("{sov}\nSing it\nLa la\n{eov}\n{soc}\nSing it\nLo lo\n{eoc}\n"), 1},
        {"text gone", QStringLiteral("{sov}\nSomething else\n{eov}\n"), std::nullopt},
    };
    for (const Case &c : cases) {
        const QStringList now = songLineFingerprints(parseChordPro(c.after));
        EXPECT_EQ(resolveNoteAnchor(anchor.occurrence, anchor.fingerprint, now, noted), c.line) << c.name;
    }
}
