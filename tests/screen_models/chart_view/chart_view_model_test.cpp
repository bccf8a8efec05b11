/*
 * Checks the state behind an open chart: transpose steps, capo, key text and duration, and the
 * three ways that state leaves the model, namely a setlist entry, a saved song and a print
 * request. enterSong starts from an entry's overrides, applySongUpdate takes in a changed song but
 * keeps what was set here, and applySavedSong makes the saved song the new zero. The save tests
 * compare whole chart texts, so each changed character shows.
 */
#include "screen_models/chart_view/chart_print_request.h"
#include "screen_models/chart_view/chart_view_model.h"
#include "screen_models/chart_view/transpose_capo_save.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Without a key argument the model can still find one in the chart's own key directive.
Song chartSong(const QString &chart, std::optional<QString> key = std::nullopt, std::optional<qint64> durationSeconds = std::nullopt)
{
    return Song({.id = QStringLiteral("s1"),
                 .bandId = QStringLiteral("band"),
                 .details = {.title = QStringLiteral("Song"), .songKey = std::move(key), .chordproBody = chart},
                 .durationSeconds = durationSeconds,
                 .updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                 .updatedBy = QStringLiteral("u")});
}

// Order 3 and tempo 96 are fixed so that a test can prove overrideEntry carries them over
// untouched.
SetlistEntry entryWith(std::optional<QString> key, std::optional<qint64> capo = std::nullopt)
{
    return SetlistEntry({.songId = QStringLiteral("s1"), .order = 3, .keyOverride = std::move(key), .tempoOverride = 96, .capoOverride = capo});
}

QStringList chordTexts(const std::vector<Chord> &chords)
{
    QStringList texts;
    for (const Chord &chord : chords)
        texts.append(chord.text());
    return texts;
}

// Has no key and no capo directive, so any key has to come from the song's field and the capo
// starts at 0.
const QString kGChart = QStringLiteral("{title: Song}\n[G]Hello [C]world [D/F#]\n");

} // namespace

TEST(ChartViewModel, AnEntryKeyOverrideOpensTransposedFromTheSongsKey)
{
    struct Case {
        std::optional<QString> songKey;
        QString chart;
        std::optional<QString> overrideKey;
        int steps;
        std::optional<QString> keyDisplay;
    };
    // The steps take the shorter way round: G to D is 7 up or 5 down, so -5 is chosen, while G to
    // A is +2. Without a song key there is nothing to measure from and the override has no effect.
    // A key of blanks counts as no key.
    const Case cases[] = {
        {u"G"_qs, kGChart, u"A"_qs, 2, u"Key G → A (+2)"_qs},
        {u"G"_qs, kGChart, u"D"_qs, -5, u"Key G → D (-5)"_qs},
        // Without the key field the chart's own key directive counts.
        {std::nullopt, u"{key: D}\n[D]la"_qs, u"E"_qs, 2, u"Key D → E (+2)"_qs},
        {std::nullopt, kGChart, u"A"_qs, 0, std::nullopt},
        {u"G"_qs, kGChart, std::nullopt, 0, u"Key G"_qs},
        {u"  "_qs, kGChart, std::nullopt, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        ChartViewModel model(chartSong(c.chart, c.songKey));
        // The entry has no capo override, which is why capoChanged stays false for each case,
        // whatever the key does.
        model.enterSong(chartSong(c.chart, c.songKey), entryWith(c.overrideKey));
        EXPECT_EQ(model.transposeSteps(), c.steps);
        EXPECT_EQ(model.keyDisplay(), c.keyDisplay);
        EXPECT_FALSE(model.capoChanged());
    }
}

TEST(ChartViewModel, TwelveStepsUpSoundTheSameButStayDirty)
{
    ChartViewModel model(chartSong(kGChart, u"G"_qs));
    // Taken before any step, as the reference for the chords after a full octave.
    const QStringList atZero = chordTexts(model.chordHelpChords());
    for (int i = 0; i < 12; ++i)
        model.transpose(+1);
    // Steps are not folded back to 0 at 12. The chords match the stored ones again, but the model
    // still differs from the song and can be saved.
    EXPECT_EQ(model.transposeSteps(), 12);
    EXPECT_EQ(chordTexts(model.chordHelpChords()), atZero);
    EXPECT_TRUE(model.transposeCapoDirty());
    EXPECT_TRUE(model.keyDisplay()->endsWith(u"(+12)"));
    EXPECT_EQ(signedStepsText(0), u"0"_qs);
    EXPECT_EQ(signedStepsText(-1), u"-1"_qs);
    EXPECT_EQ(signedStepsText(2), u"+2"_qs);
}

TEST(ChartViewModel, CapoStaysOnTheNeckAndTheEntryRemembersOnlyDifferences)
{
    ChartViewModel model(chartSong(u"{capo: 2}\n[G]la"_qs));
    EXPECT_EQ(model.capo(), 2);
    // The entry's capo of 11 replaces the chart's 2, which counts as a change against the chart.
    model.enterSong(model.song(), entryWith(std::nullopt, 11));
    EXPECT_TRUE(model.capoChanged());
    model.changeCapo(+1);
    // 11 is the upper limit: one more step up is ignored and not stored as 12.
    EXPECT_EQ(model.capo(), 11);
    EXPECT_EQ(model.overrideEntry(entryWith(std::nullopt, 11)).capoOverride(), 11);
    // Nine steps down from 11 lead back to the chart's own 2. An equal value is not written as an
    // override, so the entry passed in with 11 comes back without one.
    for (int i = 0; i < 9; ++i)
        model.changeCapo(-1);
    EXPECT_EQ(model.capo(), 2);
    const SetlistEntry back = model.overrideEntry(entryWith(u"A"_qs, 11));
    EXPECT_EQ(back.capoOverride(), std::nullopt);
    EXPECT_EQ(back.order(), 3);
    EXPECT_EQ(back.tempoOverride(), 96);
    // No key anywhere: the set cannot remember a transposition, only the capo.
    model.transpose(+3);
    model.changeCapo(+1);
    const SetlistEntry keyless = model.overrideEntry(entryWith(std::nullopt));
    EXPECT_EQ(keyless.keyOverride(), std::nullopt);
    // The capo went from 2 to 3 and differs from the chart again, so it is remembered, while the
    // three transpose steps are lost for want of a key.
    EXPECT_EQ(keyless.capoOverride(), 3);
}

TEST(ChartViewModel, AChangedRowKeepsTheStepsAndFollowsTheChartsCapoUnlessSetHere)
{
    ChartViewModel model(chartSong(kGChart, u"G"_qs));
    model.transpose(+2);
    // The capo was not touched yet, so it follows the new chart to 3. The two steps stay and apply
    // to the new chord: G becomes A.
    model.applySongUpdate(chartSong(u"{capo: 3}\n[G]la"_qs, u"G"_qs));
    EXPECT_EQ(model.transposeSteps(), 2);
    EXPECT_EQ(model.capo(), 3);
    EXPECT_EQ(chordTexts(model.chordHelpChords()), QStringList{u"A"_qs});
    // From here on the capo, now 4, counts as set on the page, so the next update with a declared
    // capo of 1 leaves it alone.
    model.changeCapo(+1);
    model.applySongUpdate(chartSong(u"{capo: 1}\n[G]la"_qs, u"G"_qs));
    EXPECT_EQ(model.capo(), 4);
}

TEST(ChartViewModel, DurationFromSecondsElseTheChartsDirective)
{
    // 215 seconds is 3 * 60 + 35. Seconds are padded to two digits, as 1:00 shows, while a
    // duration directive is passed on as it was written.
    EXPECT_EQ(ChartViewModel(chartSong(kGChart, std::nullopt, 215)).effectiveDuration(), u"3:35"_qs);
    EXPECT_EQ(ChartViewModel(chartSong(kGChart, std::nullopt, 60)).effectiveDuration(), u"1:00"_qs);
    EXPECT_EQ(ChartViewModel(chartSong(u"{duration: 4m}\nla"_qs)).effectiveDuration(), u"4m"_qs);
    EXPECT_EQ(ChartViewModel(chartSong(kGChart)).effectiveDuration(), std::nullopt);
}

TEST(TransposeCapoSave, ACapoRaisedToTwoWritesTheShapesShownAndKeepsEveryOtherCharacter)
{
    // Holds text that only looks like chords, such as [Chorus] and the [G] inside the tab, along
    // with a comment line and one \r\n. Rewriting the chart must leave all of these alone.
    const QString chart = u"# arranged by the band\n{title: Song}\n{key: G}\n{c}\n[Chorus]\n[G]Hello [C]world\r\n{start_of_tab}\ne|-[G]-3-|\n{end_of_tab}\n"_qs;
    ChartViewModel model(chartSong(chart, u"G"_qs));
    // Raising the capo from 0 to 2 keeps the sound, so the written shapes go down two semitones: G
    // becomes F and C becomes A#. The key stays G, because it names what is heard.
    model.changeCapo(+1);
    model.changeCapo(+1);
    ASSERT_TRUE(model.transposeCapoDirty());
    const std::optional<Song> edited = transposeCapoSaveEdit(model, u"me"_qs);
    ASSERT_TRUE(edited.has_value());
    // No capo was declared, so a capo line is put in front of everything. The existing key line is
    // rewritten in place, which drops its space.
    EXPECT_EQ(edited->chordproBody(),
              u"{capo:2}\n# arranged by the band\n{title: Song}\n{key:G}\n{c}\n[Chorus]\n[F]Hello [A#]world\r\n{start_of_tab}\ne|-[G]-3-|\n{end_of_tab}\n"_qs);
    EXPECT_EQ(edited->songKey(), u"G"_qs);
    EXPECT_EQ(edited->updatedBy(), u"me"_qs);

    // The saved song already holds the capo, so the model takes it as its base. Keeping the old
    // state would count the change twice.
    model.applySavedSong(*edited);
    EXPECT_EQ(model.transposeSteps(), 0);
    EXPECT_EQ(model.capo(), 2);
    EXPECT_FALSE(model.transposeCapoDirty());
}

TEST(TransposeCapoSave, StepsMoveTheKeyAndADeclaredCapoIsRewritten)
{
    ChartViewModel model(chartSong(u"{capo: 1}\n[Am]la"_qs));
    // Two steps up turn Am into Bm, while the capo of 1 is untouched.
    model.transpose(+2);
    const std::optional<Song> keyless = transposeCapoSaveEdit(model, u"me"_qs);
    ASSERT_TRUE(keyless.has_value());
    // No key to move: none is recorded, the capo directive stays as the chart declares it.
    EXPECT_EQ(keyless->chordproBody(), u"{capo:1}\n[Bm]la"_qs);
    EXPECT_EQ(keyless->songKey(), std::nullopt);

    ChartViewModel keyed(chartSong(u"[Am]la"_qs, u"Am"_qs));
    keyed.transpose(-1);
    const std::optional<Song> moved = transposeCapoSaveEdit(keyed, u"me"_qs);
    // One step down from Am is G#m. The chart had no key directive, so one is added at the top,
    // and the song's key field moves along with it. With the capo still at 0 no capo line is
    // written.
    EXPECT_EQ(moved->chordproBody(), u"{key:G#m}\n[G#m]la"_qs);
    EXPECT_EQ(moved->songKey(), u"G#m"_qs);
}

TEST(ChartViewModel, ThePrintedSheetHoldsTheChartAsThePageShowsIt)
{
    struct Case {
        const char *name;
        std::optional<QString> songKey;
        QString chart;
        int steps;
        int capoChange;
        std::optional<QString> key;
        QString firstChord;
        int capo;
        int chordShift;
    };
    // Steps change the chords in the printed song, but an added capo does not: it goes out as
    // chordShift. A chart capo of 3 raised by 2 gives capo 5 and shift 2, with [G] still in the
    // text. This differs from saving, which rewrites the shapes.
    const Case cases[] = {
        {"as stored", u"G"_qs, kGChart, 0, 0, u"G"_qs, u"[G]"_qs, 0, 0},
        {"transposed", u"G"_qs, kGChart, 2, 0, u"A"_qs, u"[A]"_qs, 0, 0},
        // The shift is the capo added on the page, not the chart's own.
        {"own capo kept", u"G"_qs, u"{capo: 3}\n[G]Hello"_qs, 0, 0, u"G"_qs, u"[G]"_qs, 3, 0},
        {"capo added", u"G"_qs, u"{capo: 3}\n[G]Hello"_qs, 0, 2, u"G"_qs, u"[G]"_qs, 5, 2},
        // A key without a root prints as written.
        {"key without root", u"Modal"_qs, kGChart, 2, 0, u"Modal"_qs, u"[A]"_qs, 0, 0},
        {"no key", std::nullopt, kGChart, -1, 0, std::nullopt, u"[F#]"_qs, 0, 0},
    };
    for (const Case &c : cases) {
        ChartViewModel model(chartSong(c.chart, c.songKey));
        model.transpose(c.steps);
        // A change of 0 leaves the model as it was, so the same two calls serve each case, and a
        // change of 2 is taken in one go.
        model.changeCapo(c.capoChange);
        // The two flags are given opposite values so that mixing up chords and comments would
        // fail. Hiding the chords only sets showChords; the song in the request still contains
        // them, which the chord check needs.
        const ChartSheetRequest request = chartPrintRequest(model, 104, false, true);
        EXPECT_EQ(request.key, c.key) << c.name;
        EXPECT_TRUE(request.song.toChordPro().contains(c.firstChord)) << c.name << ": " << request.song.toChordPro().toStdString();
        EXPECT_EQ(request.capo, c.capo) << c.name;
        EXPECT_EQ(request.chordShift, c.chordShift) << c.name;
        EXPECT_EQ(request.title, u"Song"_qs) << c.name;
        EXPECT_EQ(request.tempo, 104) << c.name;
        EXPECT_FALSE(request.showChords) << c.name;
        EXPECT_TRUE(request.showComments) << c.name;
    }
}
