/*
 * Checks what the chart's top bar shows for a given window width, chart kind, edit right, switch
 * state and key table. The tests start from textChartAt, change one or two inputs, and read the
 * title, artist and buttons that chartTopBar returns. The buttons form a value of their own that
 * can be compared, which is how the tests tell a change that needs new buttons from one that does
 * not.
 */
#include "screen_models/chart_view/chart_top_bar.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The id and time are fixed, so two summaries differ only by their title.
SongSummary summary(const QString &title)
{
    return SongSummary({.id = QStringLiteral("s1"), .title = title, .updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)});
}

// Describes a text chart with all rights and players, so that only the width limits what is shown.
// The title holds a line break and the artist has outer spaces on purpose: the bar is expected to
// show "Wonder wall" and "Oasis".
ChartTopBarInputs textChartAt(int width)
{
    ChartTopBarInputs inputs;
    inputs.windowWidth = width;
    inputs.title = QStringLiteral("Wonder\nwall");
    inputs.artist = QStringLiteral("  Oasis ");
    inputs.hasChords = true;
    inputs.canEdit = true;
    inputs.hasPlayers = true;
    inputs.song = summary(QStringLiteral("Wonderwall"));
    return inputs;
}

// Keeps the bar's order, so a comparison also fails when toggles change places.
QStringList toggleNames(const ChartTopBar &bar)
{
    QStringList names;
    for (const ChartTopBarToggle &toggle : bar.buttons.toggles)
        names << toggle.name;
    return names;
}

} // namespace

TEST(ChartTopBar, ShowsMoreAsTheWindowWidens)
{
    struct Case {
        int width;
        QStringList toggles;
        bool artist;
        bool players;
        bool edit;
    };
    // The pairs 479/480, 559/560 and 899/900 sit on both sides of a threshold. Artist, edit and
    // the chords toggle come at 480, the players at 560 and chord help at 900.
    const Case cases[] = {
        {479, {}, false, false, false},
        {480, {"chordsToggle"}, true, false, true},
        {559, {"chordsToggle"}, true, false, true},
        {560, {"chordsToggle"}, true, true, true},
        {700, {"chordsToggle", "commentsToggle", "notesToggle"}, true, true, true},
        {899, {"chordsToggle", "commentsToggle", "notesToggle"}, true, true, true},
        {900, {"chordsToggle", "commentsToggle", "notesToggle", "chordHelpToggle"}, true, true, true},
    };
    for (const Case &row : cases) {
        const ChartTopBar bar = chartTopBar(textChartAt(row.width));
        EXPECT_EQ(toggleNames(bar), row.toggles) << row.width;
        EXPECT_EQ(bar.title, "Wonder wall") << row.width;
        // A hidden artist is an empty string, whereas hidden players are an absent value.
        EXPECT_EQ(bar.artist, row.artist ? QStringLiteral("Oasis") : QString()) << row.width;
        EXPECT_EQ(bar.buttons.referenceSong.has_value(), row.players) << row.width;
        EXPECT_EQ(bar.buttons.edit, row.edit) << row.width;
    }
}

TEST(ChartTopBar, APdfChartOrAChartWithoutChordsLosesItsToggles)
{
    // 1400 is far above the 900 needed for the last toggle, so whatever is absent in this test is
    // absent because of the inputs and not the width.
    ChartTopBarInputs pdf = textChartAt(1400);
    pdf.textChart = false;
    EXPECT_TRUE(chartTopBar(pdf).buttons.toggles.empty());
    // Editing does not depend on the chart being text.
    EXPECT_TRUE(chartTopBar(pdf).buttons.edit);

    ChartTopBarInputs lyrics = textChartAt(1400);
    lyrics.hasChords = false;
    // Only the chords toggle goes when a chart has no chords; the chord help toggle stays on the
    // bar.
    EXPECT_EQ(toggleNames(chartTopBar(lyrics)), QStringList({"commentsToggle", "notesToggle", "chordHelpToggle"}));

    ChartTopBarInputs reader = textChartAt(1400);
    reader.canEdit = false;
    reader.hasPlayers = false;
    EXPECT_FALSE(chartTopBar(reader).buttons.edit);
    EXPECT_FALSE(chartTopBar(reader).buttons.referenceSong);
}

TEST(ChartTopBar, TogglesFollowTheSwitchesAndTheNotesBadgeCountsUnanchoredNotes)
{
    ChartTopBarInputs inputs = textChartAt(1400);
    // These two switches are set here, while comments keep the default, which the check on toggle
    // 1 expects to be on.
    inputs.switches.chords = false;
    inputs.switches.chordHelp = true;
    inputs.orphans = 2;
    const ChartTopBar bar = chartTopBar(inputs);
    // The indexes below stand for chords, comments, notes and chord help, in that order, and
    // reading them needs all four to be present.
    ASSERT_EQ(bar.buttons.toggles.size(), 4u);
    EXPECT_FALSE(bar.buttons.toggles[0].active);
    EXPECT_EQ(bar.buttons.toggles[0].action, ChartAction::toggleChords);
    EXPECT_TRUE(bar.buttons.toggles[1].active);
    // The same orphan count of 2 feeds both the badge and the tooltip's ending.
    EXPECT_EQ(bar.buttons.toggles[2].badge, 2);
    EXPECT_EQ(bar.buttons.toggles[2].tooltip, "Show/Hide my notes - 2 unanchored");
    EXPECT_TRUE(bar.buttons.toggles[3].active);
}

// Buttons are made again only when what they show changes: a transpose changes nothing here.
TEST(ChartTopBar, ButtonsCompareByWhatTheyShow)
{
    const ChartTopBar before = chartTopBar(textChartAt(1000));
    ChartTopBarInputs same = textChartAt(1000);
    // The title is outside the buttons value. The song summary is inside it, as the renamed case
    // below shows.
    same.title = QStringLiteral("Another title on the bar only");
    EXPECT_EQ(chartTopBar(same).buttons, before.buttons);
    // 1000 and 1100 are both above the last threshold of 900, so the same buttons come out and a
    // resize between them rebuilds nothing.
    EXPECT_EQ(chartTopBar(textChartAt(1100)).buttons, before.buttons);

    ChartTopBarInputs renamed = textChartAt(1000);
    renamed.song = summary(QStringLiteral("Wonderwall (live)"));
    EXPECT_NE(chartTopBar(renamed).buttons, before.buttons) << "the players read the song's title";
    ChartTopBarInputs audio = textChartAt(1000);
    audio.hasLocalAudio = true;
    EXPECT_NE(chartTopBar(audio).buttons, before.buttons);
    ChartTopBarInputs toggled = textChartAt(1000);
    toggled.switches.notes = false;
    EXPECT_NE(chartTopBar(toggled).buttons, before.buttons);
}

// Each button names the keys its action has in the page's key table, and a bar whose keys changed
// is made again.
TEST(ChartTopBar, EachButtonNamesItsActionsKeys)
{
    ChartTopBarInputs inputs = textChartAt(1000);
    // Gives each action a text made from its own number, so a button that looked up another
    // action's keys would be caught.
    for (const ChartAction action : {ChartAction::toggleChords, ChartAction::toggleComments, ChartAction::toggleNotes, ChartAction::toggleChordHelp,
                                     ChartAction::perform, ChartAction::edit})
        inputs.keys.texts[action] = QStringLiteral("keys %1").arg(int(action));
    const ChartTopBar bar = chartTopBar(inputs);
    for (const ChartTopBarToggle &toggle : bar.buttons.toggles)
        EXPECT_EQ(toggle.keys, QStringLiteral("keys %1").arg(int(toggle.action))) << toggle.name.toStdString();
    // The loop above would pass on an empty list; this count proves that it checked four toggles.
    EXPECT_EQ(bar.buttons.toggles.size(), 4u);
    EXPECT_EQ(bar.buttons.performKeys, QStringLiteral("keys %1").arg(int(ChartAction::perform)));
    EXPECT_EQ(bar.buttons.editKeys, QStringLiteral("keys %1").arg(int(ChartAction::edit)));
    // Changes one key text and nothing else, so the inequality can only come from the edit
    // button's keys.
    ChartTopBarInputs rebound = inputs;
    rebound.keys.texts[ChartAction::edit] = QStringLiteral("Ctrl+E");
    EXPECT_NE(chartTopBar(rebound).buttons, bar.buttons);
}
