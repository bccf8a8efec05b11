/*
 * Works out the allowed notes from the intervals of a quality and holds the guitar, ukulele, bass
 * and piano results against that set. The loops combine the canonical qualities with twelve roots
 * and thirteen bass choices. Guitar and ukulele shapes may leave chord tones out but may add none,
 * while bass and piano marks must equal their expected set. A separate test looks up each curated
 * row by its own chord and expects that very row back.
 */
#include "chart/chords/bass_layout.h"
#include "chart/chords/chord_quality.h"
#include "chart/chords/guitar_voicings.h"
#include "chart/chords/piano_layout.h"
#include "chart/chords/pitch_class_math.h"
#include "chart/chords/tunings.h"
#include "chart/chords/ukulele_voicings.h"
#include "support/qt_printers.h"
#include "voicing_printers.h"
#include <QSet>
#include <gtest/gtest.h>

// Every quality over every root (and every slash bass) on every instrument: nothing crashes,
// and every note a shape frets or opens sounds a chord tone or the slash bass.

namespace {

// The tests demand a shape for every canonical quality not listed here and none for those listed,
// so a quality that gains a form has to leave this set.
const QSet<QString> kQualitiesWithoutShapes{"dim", "69", "7#9", "11", "maj11", "min11", "maj13", "min13", "minmaj7"};

// The quality must be one that intervalsFor knows, as the result is dereferenced at once. Sums are
// wrapped, so interval 4 over root 9 gives 13 and is stored as 1. The bass goes in as it is and
// must already lie in 0 to 11.
QSet<int> soundingPitchClasses(int root, const QString &quality, std::optional<int> bass)
{
    QSet<int> pitchClasses;
    const std::vector<int> intervals = *intervalsFor(quality);
    for (int interval : intervals)
        pitchClasses.insert(wrapPitchClass(root + interval));
    if (bass)
        pitchClasses.insert(*bass);
    return pitchClasses;
}

template <std::size_t Strings>
void expectFrettedNotesInChord(const FretList<Strings> &frets, const std::array<int, Strings> &tuning,
                               const QSet<int> &allowed, int baseFret)
{
    // Muted strings have no note to check. For the others the open string plus the fret gives the
    // note: fret 3 on an E string is 4 + 3 = 7, a G. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    for (std::size_t i = 0; i < Strings; ++i) {
        if (!frets[i])
            continue;
        ASSERT_GE(*frets[i], 0);
        EXPECT_TRUE(allowed.contains(wrapPitchClass(tuning[i] + *frets[i]))) << "string index " << i;
    }
    EXPECT_GE(baseFret, 1);
}

// Gives nullopt first, for the chord without a slash bass, then 0 to 11. In the trace messages
// nullopt appears as -1.
std::vector<std::optional<int>> basesToTry()
{
    std::vector<std::optional<int>> bases{std::nullopt};
    for (int bass = 0; bass < 12; ++bass)
        bases.push_back(bass);
    return bases;
}

TEST(VoicingCoverage, GuitarShapesSoundTheChord)
{
    for (const QString &quality : canonicalQualities()) {
        for (int root = 0; root < 12; ++root) {
            for (const std::optional<int> bass : basesToTry()) {
                SCOPED_TRACE(testing::Message() << "guitar " << root << " " << quality.toStdString() << " bass "
                                                << bass.value_or(-1));
                const auto shape = resolveGuitarShapeFor(root, quality, bass);
                // Whether there is a shape depends on the quality alone, so a slash bass without a
                // voicing of its own must still give one.
                ASSERT_EQ(shape.has_value(), !kQualitiesWithoutShapes.contains(quality));
                if (shape) {
                    expectFrettedNotesInChord(shape->frets(), kStandardGuitarTuning,
                                              soundingPitchClasses(root, quality, bass), shape->baseFret());
                    EXPECT_GE(shape->fretRows(), 4);
                    EXPECT_LE(shape->fretRows(), 5);
                }
            }
        }
    }
}

TEST(VoicingCoverage, UkuleleShapesSoundTheChordInBothTunings)
{
    for (const QString &quality : canonicalQualities()) {
        for (int root = 0; root < 12; ++root) {
            for (const std::optional<int> bass : basesToTry()) {
                SCOPED_TRACE(testing::Message() << "ukulele " << root << " " << quality.toStdString() << " bass "
                                                << bass.value_or(-1));
                const QSet<int> allowed = soundingPitchClasses(root, quality, bass);
                const auto standard = resolveUkuleleShapeFor(root, quality, bass);
                const auto baritone = resolveUkuleleBaritoneShapeFor(root, quality, bass);
                ASSERT_EQ(standard.has_value(), !kQualitiesWithoutShapes.contains(quality));
                // This equality is what allows the block below to dereference baritone after
                // testing only standard.
                ASSERT_EQ(baritone.has_value(), standard.has_value());
                if (standard) {
                    EXPECT_EQ(standard->tuning(), kStandardUkuleleTuning);
                    expectFrettedNotesInChord(standard->frets(), kStandardUkuleleTuning, allowed,
                                              standard->baseFret());
                    EXPECT_EQ(baritone->tuning(), kBaritoneUkuleleTuning);
                    expectFrettedNotesInChord(baritone->frets(), kBaritoneUkuleleTuning, allowed,
                                              baritone->baseFret());
                }
            }
        }
    }
}

TEST(VoicingCoverage, CuratedRowsAreWhatTheirChordsResolveTo)
{
    for (const CuratedGuitarShape &row : curatedGuitarShapes()) {
        const auto shape = resolveGuitarShapeFor(row.rootPitchClass(), row.quality(), row.bassPitchClass());
        // An empty result compares unequal to the row's shape, so a failed lookup is reported
        // without being dereferenced. Two rows for the same chord with different shapes would fail
        // here too, since the lookup can return only one of them.
        EXPECT_EQ(shape, row.shape()) << row.rootPitchClass() << " " << row.quality().toStdString();
        expectFrettedNotesInChord(row.shape().frets(), kStandardGuitarTuning,
                                  soundingPitchClasses(row.rootPitchClass(), row.quality(), row.bassPitchClass()),
                                  row.shape().baseFret());
    }
    // Ukulele rows are looked up without a bass, as they carry only a root and a quality.
    for (const CuratedUkuleleShape &row : curatedUkuleleShapes()) {
        EXPECT_EQ(resolveUkuleleShapeFor(row.rootPitchClass(), row.quality(), std::nullopt), row.shape())
            << row.rootPitchClass() << " " << row.quality().toStdString();
    }
    // The loops above would not notice a row that went missing, so the counts are pinned; adding
    // or removing a row means changing them.
    EXPECT_EQ(curatedGuitarShapes().size(), 42u);
    EXPECT_EQ(curatedUkuleleShapes().size(), 38u);
}

TEST(VoicingCoverage, BassAndPianoMarkOnlyChordTones)
{
    // The tunings are copied into vectors because arrays of 4, 5 and 6 strings are different types
    // and could not share one loop.
    const std::vector<std::vector<int>> tunings{{kFourStringBassTuning.begin(), kFourStringBassTuning.end()},
                                                {kFiveStringBassTuning.begin(), kFiveStringBassTuning.end()},
                                                {kSixStringBassTuning.begin(), kSixStringBassTuning.end()}};
    for (const QString &quality : canonicalQualities()) {
        const std::vector<int> intervals = *intervalsFor(quality);
        for (int root = 0; root < 12; ++root) {
            for (const std::optional<int> bass : basesToTry()) {
                SCOPED_TRACE(testing::Message() << root << " " << quality.toStdString() << " bass "
                                                << bass.value_or(-1));
                const QSet<int> allowed = soundingPitchClasses(root, quality, bass);
                for (const std::vector<int> &tuning : tunings) {
                    const BassLayout layout = resolveBassLayoutFor(root, intervals, bass, tuning);
                    // A set, because the same note can be marked on several strings. On E A D G,
                    // frets 0 to 4 reach 4 to 8, 9 to 1, 2 to 6 and 7 to 11, so no pitch class is
                    // out of reach.
                    QSet<int> marked;
                    for (const BassFretPosition &position : layout.positions()) {
                        // Checked before the string number is used as an index into the tuning.
                        ASSERT_LT(position.string, int(tuning.size()));
                        ASSERT_LE(position.fret, 4);
                        marked.insert(wrapPitchClass(tuning[position.string] + position.fret));
                    }
                    // Five frets per string cover the whole octave once the strings are a fourth apart.
                    EXPECT_EQ(marked, allowed);
                }
                const PianoLayout piano = resolvePianoLayoutFor(root, intervals, bass);
                // The piano layout keeps the slash bass apart from the chord tones, so the
                // expected set is built without it and the bass is compared separately.
                EXPECT_EQ(QSet<int>(piano.pitchClasses().begin(), piano.pitchClasses().end()),
                          soundingPitchClasses(root, quality, std::nullopt));
                EXPECT_EQ(piano.bassPitchClass(), bass);
            }
        }
    }
}

} // namespace
