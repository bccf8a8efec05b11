/*
 * Checks how one setlist entry's capo, key and tempo overrides are edited and how they are shown
 * in the entry's metadata line. The model starts from an entry and its song's summary, is stepped
 * up and down, and gives back a changed entry through result, which also takes the text of the
 * tempo field. Throughout, "no override" is a state of its own, distinct from an override of 0.
 * The metadata line is a free function over the same two inputs, so it is tested without the
 * model.
 */
#include "screen_models/setlist/entry_override_model.h"

#include "screen_models/setlist/entry_metadata_line.h"
#include "screens/setlist/setlist_test_records.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Goes through a full song and toSummary, so the tests get a summary built by the real conversion.
SongSummary summary(std::optional<QString> key, std::optional<qint64> tempo = std::nullopt)
{
    return testSong(QStringLiteral("s"), std::move(key), tempo).toSummary();
}

TEST(EntryOverrideModel, CapoStepsFromSongDefaultThroughFret11)
{
    EntryOverrideModel model(songEntry("s"), summary(QStringLiteral("G")));
    EXPECT_EQ(model.capoValueText(), QStringLiteral("Song default"));
    EXPECT_FALSE(model.canCapoDown());
    model.capoUp();
    EXPECT_EQ(model.capoValueText(), QStringLiteral("Capo 0"));
    // Fourteen steps from Capo 0 would reach 14; the surplus ones have no effect and the value
    // stays at 11.
    for (int i = 0; i < 14; ++i)
        model.capoUp();
    EXPECT_EQ(model.capoValueText(), QStringLiteral("Capo 11"));
    EXPECT_FALSE(model.canCapoUp());
    model.capoDown();
    EXPECT_EQ(model.capoValueText(), QStringLiteral("Capo 10"));

    // Capo 0 is a real override, so one more step down is needed to clear it, and the result then
    // carries none.
    EntryOverrideModel atZero(songEntry("s").copyWith({.capoOverride = 0}), summary(QStringLiteral("G")));
    atZero.capoDown();
    EXPECT_EQ(atZero.capoValueText(), QStringLiteral("Song default")) << "down from Capo 0";
    EXPECT_EQ(atZero.result({}).capoOverride(), std::nullopt);

    const EntryOverrideModel tooHigh(songEntry("s").copyWith({.capoOverride = 30}), summary(QStringLiteral("G")));
    EXPECT_EQ(tooHigh.capoValueText(), QStringLiteral("Capo 11")) << "a stored fret is kept on the neck";
}

TEST(EntryOverrideModel, KeyStepsFromTheSongsKey)
{
    // A is two semitones above G, so the offset starts at 2. Two steps down reach 0, which is the
    // song's own key and is saved as no override; a third gives -1, spelled F#.
    EntryOverrideModel model(songEntry("s").copyWith({.keyOverride = QStringLiteral("A")}), summary(QStringLiteral("G")));
    EXPECT_EQ(model.keyOffset(), 2);
    EXPECT_EQ(model.keyValueText(), QStringLiteral("G → A"));
    EXPECT_EQ(model.keyHint(), QStringLiteral("Song default: G"));
    model.stepKey(-1);
    model.stepKey(-1);
    EXPECT_EQ(model.keyValueText(), QStringLiteral("Song default"));
    EXPECT_EQ(model.result({}).keyOverride(), std::nullopt);
    model.stepKey(-1);
    EXPECT_EQ(model.result({}).keyOverride(), QStringLiteral("F#"));

    // Without a song key there is nothing to count an offset from, so stepping is off and the
    // stored C is not shown. The order of 4 must come through the save unchanged.
    EntryOverrideModel keyless(songEntry("s", 4).copyWith({.keyOverride = QStringLiteral("C")}), summary(QStringLiteral("")));
    EXPECT_EQ(keyless.keyValueText(), QStringLiteral("—"));
    EXPECT_EQ(keyless.keyHint(), QStringLiteral("Set the song's key first"));
    EXPECT_FALSE(keyless.canStepKey());
    const SetlistEntry saved = keyless.result({});
    EXPECT_EQ(saved.keyOverride(), std::nullopt) << "a keyless song's save clears the key override";
    EXPECT_EQ(saved.order(), 4);
}

TEST(EntryOverrideModel, TempoFieldOfZeroCannotBeSaved)
{
    struct Case {
        const char *text;
        bool accepted;
        std::optional<qint64> tempo;
    };
    // Blank text clears the override and surrounding spaces are ignored. "12a" is accepted but
    // yields no override, while "0" and "000" are refused.
    const Case cases[] = {
        {"", true, std::nullopt}, {" 96 ", true, 96}, {"0", false, 0}, {"000", false, 0}, {"12a", true, std::nullopt},
    };
    const EntryOverrideModel model(songEntry("s"), summary(QStringLiteral("G"), 120));
    for (const Case &c : cases) {
        EXPECT_EQ(EntryOverrideModel::acceptsTempoText(QString::fromUtf8(c.text)), c.accepted) << c.text;
        // The result does not repeat the check: for "0" it carries an override of 0, so
        // acceptsTempoText has to be asked before saving.
        EXPECT_EQ(model.result(QString::fromUtf8(c.text)).tempoOverride(), c.tempo) << c.text;
    }
    EXPECT_EQ(model.tempoHint(), QStringLiteral("Song default: 120 bpm"));
    EXPECT_EQ(EntryOverrideModel(songEntry("s"), summary(std::nullopt)).tempoHint(), QStringLiteral("Leave blank for song default"));
    EXPECT_EQ(EntryOverrideModel(songEntry("s").copyWith({.tempoOverride = 88}), summary(std::nullopt)).initialTempoText(),
              QStringLiteral("88"));
}

TEST(EntryMetadataLine, ShowsDefaultsMutedAndOverridesAccented)
{
    using Segments = std::vector<EntryMetadataSegment>;
    struct Case {
        std::optional<QString> songKey;
        std::optional<qint64> songTempo;
        SetlistEntryChanges overrides;
        Segments segments;
    };
    // A key override on a song with a key shows both, as in "G → A", and on a keyless song just
    // the new key. A tempo override replaces the song's tempo, but one of 0 is passed over and 120
    // bpm stays muted. Capo 0 still counts as an override and is accented.
    const Case cases[] = {
        {QStringLiteral("G"), 120, {}, Segments{{"G", false}, {"120 bpm", false}}},
        {QStringLiteral("G"), std::nullopt, {.keyOverride = QStringLiteral("A"), .capoOverride = 0},
         Segments{{"G → A", true}, {"Capo 0", true}}},
        {std::nullopt, 120, {.keyOverride = QStringLiteral("A"), .tempoOverride = 90}, Segments{{"A", true}, {"90 bpm", true}}},
        {std::nullopt, 120, {.tempoOverride = 0}, Segments{{"120 bpm", false}}},
        {std::nullopt, std::nullopt, {}, Segments{}},
    };
    for (const Case &c : cases) {
        const SetlistEntry entry = songEntry("s").copyWith(c.overrides);
        EXPECT_EQ(entryMetadataSegments(summary(c.songKey, c.songTempo), entry), c.segments) << c.songKey.value_or(QStringLiteral("-")).toStdString();
    }
}

} // namespace
