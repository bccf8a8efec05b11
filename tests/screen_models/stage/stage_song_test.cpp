/*
 * Checks how a stored song, its entry in a set and the values handed to the stage become the
 * chart, key and capo on show. deriveStageChart does this in one call; StageSong keeps the result,
 * takes the set's entry through enterSong and derives again when an update of the song calls for
 * it. The tests compare the chords themselves with the key shown, since the two could drift apart
 * without any error.
 */
#include "screen_models/stage/stage_song.h"

#include "stage_test_songs.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QString kDChart = QStringLiteral("{key: D}\n[D]Down the [G]road [A7]home\n");
const QString kPlainChart = QStringLiteral("[G]Hello [C]world\n");

// Writes the chart out as text and cuts from the first bracket to the next closing one. The chart
// must contain a chord.
QString firstChord(const ChordProSong &chart)
{
    const QString text = chart.toChordPro();
    const qsizetype open = text.indexOf(QLatin1Char('['));
    return text.mid(open + 1, text.indexOf(QLatin1Char(']'), open) - open - 1);
}

} // namespace

// The chords and the key fact must always agree: the key shown is the key the chords are in.
TEST(StageChart, TheKeyShownIsTheKeyTheChordsAreIn)
{
    struct Case {
        const char *name;
        QString chart;
        std::optional<QString> songKey;
        std::optional<SetlistEntry> entry;
        StageHandover handed;
        int offset;
        QString firstChord;
        std::optional<QString> shownKey;
        int capo;
    };
    // An entry decides alone: with one present, the handed steps and capo of {5, 7} count for
    // nothing. From D to E is 2 steps, so the first chord D becomes E. In the Eb case the chord is
    // spelled D# while the key keeps the set's spelling. A transposition towards a key needs a key
    // to start from, so without one the offset stays 0.
    const Case cases[] = {
        {"as stored", kDChart, u"D"_qs, std::nullopt, {}, 0, u"D"_qs, u"D"_qs, 0},
        {"steps handed outside a set move chords and key", kDChart, u"D"_qs, std::nullopt, {2, std::nullopt}, 2, u"E"_qs, u"E"_qs, 0},
        {"a capo alone handed", kDChart, u"D"_qs, std::nullopt, {std::nullopt, 3}, 0, u"D"_qs, u"D"_qs, 3},
        {"a handed capo is clamped", kDChart, u"D"_qs, std::nullopt, {0, 14}, 0, u"D"_qs, u"D"_qs, 11},
        {"in a set the override applies", kDChart, u"D"_qs, stageEntry(u"s"_qs, u"E"_qs), {}, 2, u"E"_qs, u"E"_qs, 0},
        {"in a set handed steps are ignored", kDChart, u"D"_qs, stageEntry(u"s"_qs, u"E"_qs, 2), {5, 7}, 2, u"E"_qs, u"E"_qs, 2},
        {"a key only in the chart's directive still transposes", kDChart, std::nullopt, stageEntry(u"s"_qs, u"E"_qs), {}, 2, u"E"_qs, u"E"_qs, 0},
        {"the set's spelling of the moved key", kDChart, u"D"_qs, stageEntry(u"s"_qs, u"Eb"_qs), {}, 1, u"D#"_qs, u"Eb"_qs, 0},
        {"no key at all: no transposition and no key", kPlainChart, std::nullopt, stageEntry(u"s"_qs, u"A"_qs), {}, 0, u"G"_qs, std::nullopt, 0},
        {"no key, steps handed: chords move, no key", kPlainChart, std::nullopt, std::nullopt, {2, std::nullopt}, 2, u"A"_qs, std::nullopt, 0},
        {"the chart's capo directive in a set", u"{capo: 4}\n"_qs + kPlainChart, u"G"_qs, stageEntry(u"s"_qs), {}, 0, u"G"_qs, u"G"_qs, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StageChart chart = deriveStageChart(stageSong(u"s"_qs, c.chart, c.songKey), c.entry, c.handed);
        EXPECT_EQ(chart.offset, c.offset);
        EXPECT_EQ(firstChord(chart.shown), c.firstChord);
        // The original must stay untransposed whatever the entry or the handover says, so it is
        // compared with a chart derived from neither.
        EXPECT_EQ(firstChord(chart.original), firstChord(deriveStageChart(stageSong(u"s"_qs, c.chart), std::nullopt, {}).shown));
        EXPECT_EQ(chart.shownKey, c.shownKey);
        EXPECT_EQ(chart.capo, c.capo);
    }
}

TEST(StageChart, FactsShowKeyCapoAndTempoInTheAccentWhereTheSetOverridesThem)
{
    const Song song = stageSong(u"s"_qs, u"{key: D}\n{tempo: 90}\n[D]la"_qs);
    const std::optional<SetlistEntry> entry = stageEntry(u"s"_qs, u"E"_qs, 2);
    StageSong stage(song, {});
    // The entry's overrides arrive here; the constructor gets the song and an empty handover.
    stage.enterSong(song, entry);
    const SetlistPlayContext set = stageSet({{song, *entry}}, 0);
    // The second value marks an override by the set. The key and the capo come from the entry,
    // while the tempo of 90 is the chart's own.
    EXPECT_EQ(stage.facts(&set), (std::vector<StageFact>{{u"E"_qs, true}, {u"Capo 2"_qs, true}, {u"90 bpm"_qs, false}}));

    // Outside a set nothing is an override, and a capo of 0 and a missing tempo show nothing.
    StageSong alone(stageSong(u"s"_qs, kDChart), {2, std::nullopt});
    EXPECT_EQ(alone.facts(nullptr), (std::vector<StageFact>{{u"E"_qs, false}}));
}

TEST(StageChart, ARowUpdateDerivesTheChartAgainOnlyForItsTextOrKey)
{
    const Song song = stageSong(u"s"_qs, kDChart, u"D"_qs);
    const std::optional<SetlistEntry> entry = stageEntry(u"s"_qs, u"E"_qs);
    StageSong stage(song, {});
    stage.enterSong(song, entry);

    Song retitled = song.copyWith({.title = u"New title"_qs});
    // The result tells whether the chart was derived again. It is false for a new title, yet the
    // song held by the stage is still replaced.
    EXPECT_FALSE(stage.applySongUpdate(retitled));
    EXPECT_EQ(stage.song().title(), u"New title"_qs);

    // A synced chart edit is shown with the set's override still applied.
    Song edited = retitled.copyWith({.chordproBody = u"{key: D}\n[G]Changed"_qs});
    EXPECT_TRUE(stage.applySongUpdate(edited));
    // The key is still D and the set still asks for E, so the new G moves up 2 to A.
    EXPECT_EQ(firstChord(stage.chart().shown), u"A"_qs);

    // A new key field moves the chart from that key instead.
    EXPECT_TRUE(stage.applySongUpdate(edited.copyWith({.songKey = u"C"_qs})));
    // From C to E is 4 steps. The chart's own directive still says D, which would give 2, so the
    // song's key field comes before it.
    EXPECT_EQ(stage.chart().offset, 4);
    EXPECT_EQ(stage.chart().shownKey, u"E"_qs);
}
