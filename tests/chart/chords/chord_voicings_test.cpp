/*
 * Takes chords, parsed from their symbols or built by hand, to guitar, ukulele, bass and piano
 * voicings. Each resolver gives an empty optional when it has nothing to show. Guitar and ukulele
 * shapes exist for fewer qualities than bass and piano layouts, which mark the chord's notes
 * themselves. A slash bass can change a guitar shape and is carried by the bass and piano layouts,
 * while the ukulele shape of C/E is that of C.
 */
#include "chart/chords/chord_voicings.h"
#include "chart/chords/tunings.h"
#include "muted_string.h"
#include "support/qt_printers.h"
#include "voicing_printers.h"
#include <gtest/gtest.h>

namespace {

std::optional<GuitarShape> guitar(const char *token)
{
    return resolveGuitarShape(Chord::parse(QString::fromUtf8(token)));
}

TEST(ChordVoicings, GuitarShapesOfWrittenChords)
{
    // Frets run from string 6, the low E, to string 1. C/E has a shape of its own with the low E
    // open, while C/F# has none and falls back to plain C.
    EXPECT_EQ(guitar("C/E"), GuitarShape({0, 3, 2, 0, 1, 0}, 1));
    EXPECT_EQ(guitar("C/F#"), GuitarShape({x, 3, 2, 0, 1, 0}, 1));
    EXPECT_EQ(guitar("Cmaj7/B"), GuitarShape({x, 3, 2, 0, 0, 0}, 1));
    EXPECT_EQ(guitar("CM7"), guitar("Cmaj7"));
    EXPECT_EQ(guitar("Am7"), guitar("Amin7"));
    // The barre reads as fret 1, from string 5 to string 2.
    EXPECT_EQ(guitar("Bb"), GuitarShape({x, 1, 3, 3, 3, x}, 1, {{1, 5, 2}}));
    EXPECT_EQ(guitar("A#"), guitar("Bb"));
    EXPECT_EQ(guitar("B\u266D"), guitar("Bb"));
    // Gb and F# are the same pitch class, 6, and with no shape for this bass the plain chord is
    // used.
    EXPECT_EQ(guitar("Gb/Bb"), guitar("F#"));
    EXPECT_EQ(guitar("Edim7"), GuitarShape({x, 7, 8, 6, 8, x}, 6));
    EXPECT_EQ(guitar("Adim7"), GuitarShape({x, 12, 13, 11, 13, x}, 11));
    EXPECT_EQ(guitar("D/F#"), GuitarShape({2, 0, 0, 2, 3, 2}, 1));
}

TEST(ChordVoicings, ChordsWithoutAVoicing)
{
    for (const char *token : {"Cdim", "C11", "C7#9", "N.C.", "x", "Cxyz", "C/x", "H7"}) {
        SCOPED_TRACE(token);
        const Chord chord = Chord::parse(QString::fromUtf8(token));
        EXPECT_EQ(resolveGuitarShape(chord), std::nullopt);
        EXPECT_EQ(resolveUkuleleShape(chord), std::nullopt);
        EXPECT_EQ(resolveUkuleleBaritoneShape(chord), std::nullopt);
    }
    // This list is shorter because a chord without a fretted shape, such as Cdim, still has known
    // intervals to lay out; these three have no readable root or quality.
    for (const char *token : {"N.C.", "Cxyz", "C/x"}) {
        SCOPED_TRACE(token);
        const Chord chord = Chord::parse(QString::fromUtf8(token));
        EXPECT_EQ(resolveBassLayout(chord, kFourStringBassTuning), std::nullopt);
        EXPECT_EQ(resolvePianoLayout(chord), std::nullopt);
    }
}

// Parsing turns H7 into raw text, so a chord with such a note name has to be built through the
// constructor.
TEST(ChordVoicings, UnknownNoteNamesInABuiltChord)
{
    // A root outside the note table has no voicing; a bass outside it counts as no bass.
    const Chord unknownRoot("H", QString("H"), "", std::nullopt, false);
    EXPECT_EQ(resolveGuitarShape(unknownRoot), std::nullopt);
    EXPECT_EQ(resolvePianoLayout(unknownRoot), std::nullopt);
    const Chord unknownBass("C/H", QString("C"), "", QString("H"), false);
    EXPECT_EQ(resolveGuitarShape(unknownBass), guitar("C"));
    ASSERT_TRUE(resolvePianoLayout(unknownBass));
    EXPECT_EQ(resolvePianoLayout(unknownBass)->bassPitchClass(), std::nullopt);
}

TEST(ChordVoicings, UkuleleShapesOfWrittenChords)
{
    const auto standard = [](const char *token) { return resolveUkuleleShape(Chord::parse(QString::fromUtf8(token))); };
    const auto baritone = [](const char *token) {
        return resolveUkuleleBaritoneShape(Chord::parse(QString::fromUtf8(token)));
    };
    EXPECT_EQ(standard("C"), UkuleleShape({0, 0, 0, 3}, 1, kStandardUkuleleTuning));
    EXPECT_EQ(standard("C/E"), standard("C"));
    EXPECT_EQ(standard("Bdim7"), UkuleleShape({1, 2, 1, 2}, 1, kStandardUkuleleTuning));
    EXPECT_EQ(standard("Asus2"), UkuleleShape({2, 4, 5, 2}, 2, kStandardUkuleleTuning));
    // Baritone strings are tuned a fourth below the standard ones, so the frets of a standard C
    // sound a G here.
    EXPECT_EQ(baritone("G"), UkuleleShape({0, 0, 0, 3}, 1, kBaritoneUkuleleTuning));
    EXPECT_EQ(baritone("D"), UkuleleShape({0, 2, 3, 2}, 1, kBaritoneUkuleleTuning));
}

TEST(ChordVoicings, BassAndPianoLayoutsOfWrittenChords)
{
    const auto c = resolveBassLayout(Chord::parse(u"C"), kFourStringBassTuning);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->positions().size(), 5u);
    const auto overD = resolveBassLayout(Chord::parse(u"C/D"), kFourStringBassTuning);
    ASSERT_TRUE(overD);
    EXPECT_EQ(overD->bassPitchClass(), 2);
    EXPECT_EQ(resolveBassLayout(Chord::parse(u"C/E"), kFourStringBassTuning)->bassPitchClass(), 4);

    const auto am7 = resolvePianoLayout(Chord::parse(u"Am7"));
    ASSERT_TRUE(am7);
    EXPECT_EQ(am7->pitchClasses(), (std::vector<int>{9, 0, 4, 7}));
    EXPECT_EQ(am7->bassPitchClass(), std::nullopt);
    // From Eb (3) the minor triad is 3, 6 and 10; Gb is both its third and the bass, and is
    // recorded in both places.
    EXPECT_EQ(resolvePianoLayout(Chord::parse(u"Ebm/Gb")), PianoLayout({3, 6, 10}, 6));
}

} // namespace
