/*
 * Checks the rules that place things on the stage: which strip buttons fold, where taps land, when
 * the sidebar shows, where the next-up line and the chart end, what the peek label says and which
 * colours are used. Apart from the sidebar's state, which one test takes through a series of
 * calls, each rule is a function called with plain values. Many cases sit exactly on a limit and
 * just beyond it, so a shifted constant or a swapped comparison shows up.
 */
#include "screen_models/stage/stage_layout.h"
#include "screen_models/stage/stage_palette.h"

#include "stage_test_songs.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(StageStripFold, ANarrowingStripFoldsInItsOrderAndKeepsCloseLabelAndSidebarToggle)
{
    // Seven buttons (close, chords, comments, smaller, bigger, metronome, sidebar) = 7 × 44 = 308,
    // + title 72 + label 40 + 16 = 436.
    const StageStripButtons all{true, true, true, true, 40.0};
    struct Case {
        double width;
        StageStripFold fold;
    };
    // Each fold frees one button of 44, so 436, 392, 348, 304 and 260 are the least widths that
    // hold with none, one, two, three and four folded. Folds that a case does not name are false,
    // and the whole result is compared.
    const Case cases[] = {
        {436, {}},
        {435.9, {true}},
        {392, {true}},
        {391, {true, true}},
        {348, {true, true}},
        {347, {true, true, true}},
        {304, {true, true, true}},
        {303, {true, true, true, true}},
        {260, {true, true, true, true}},
        {259, {true, true, true, true, true}},
        // Nothing else folds, however narrow.
        {10, {true, true, true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(computeStageStripFold(c.width, all), c.fold);
    }

    // A PDF chart has no text buttons, a chart without chords no chords toggle: the next that
    // applies folds.
    const StageStripButtons pdf{false, false, true, false, std::nullopt};
    // Two buttons and the title need 160, and 159 is one short. With no label, both its 40 and the
    // 16 drop out of the sum.
    EXPECT_EQ(computeStageStripFold(2 * 44 + 72 - 1, pdf), (StageStripFold{false, false, false, false, true}));
    const StageStripButtons noChords{true, false, false, false, std::nullopt};
    // Four buttons and the title need 248, so 247 makes the first fold happen.
    EXPECT_EQ(computeStageStripFold(4 * 44 + 72 - 1, noChords), (StageStripFold{true}));
}

TEST(StageLayout, TapZonesSidebarAndNextUpLine)
{
    struct Tap {
        double x;
        StageTapZone zone;
    };
    // At a width of 1000 the first 200 go back; the centre includes both of its edges, 200 and
    // 800.
    for (const Tap &tap : {Tap{100, StageTapZone::back}, Tap{199.9, StageTapZone::back}, Tap{200, StageTapZone::centre},
                           Tap{500, StageTapZone::centre}, Tap{800, StageTapZone::centre}, Tap{900, StageTapZone::advance}}) {
        SCOPED_TRACE(tap.x);
        EXPECT_EQ(stageTapZone(tap.x, 1000), tap.zone);
    }

    // 720 is the least width. The first argument must be true and the last false, however wide the
    // window is.
    EXPECT_TRUE(stageSidebarShown(true, 720, false));
    EXPECT_FALSE(stageSidebarShown(true, 719, false));
    EXPECT_FALSE(stageSidebarCanShow(true, 719));
    EXPECT_FALSE(stageSidebarShown(false, 1920, false));
    EXPECT_FALSE(stageSidebarShown(true, 1920, true));

    // The line is 24 narrower than the window, or 242 narrower beside the metronome. At 362 that
    // leaves exactly 120; at 361 it would leave 119, so the 24 apply and give 337. A negative
    // width becomes 0.
    EXPECT_EQ(stageNextUpWidth(1000, false), 976);
    EXPECT_EQ(stageNextUpWidth(1000, true), 758);
    // Beside the metronome it would be under 120: the full width instead.
    EXPECT_EQ(stageNextUpWidth(361, true), 337);
    EXPECT_EQ(stageNextUpWidth(362, true), 120);
    EXPECT_EQ(stageNextUpWidth(10, false), 0);
    EXPECT_EQ(stageNextUpGap(false), 6);
    EXPECT_EQ(stageNextUpGap(true), 78);
}

TEST(StageLayout, TheNextUpLineStandsOverThePillAndClearOfTheMetronome)
{
    struct Case {
        const char *name;
        std::optional<double> metronomeColumnTop;
        double bottom;
    };
    // Smaller values are higher up. Without a metronome the line ends 6 above the pill, at 494;
    // with one it ends 78 above, at 422, or 4 above the column if that is higher still: 380 gives
    // 376, while 450 would give 446 and so 422 stands.
    const Case cases[] = {
        {"no metronome: just over the pill", std::nullopt, 494},
        {"a metronome column lower than the gap over the pill", 450, 422},
        {"a column that reaches higher: the line stays above it", 380, 376},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stageNextUpBottom(500, c.metronomeColumnTop), c.bottom) << c.name;
}

TEST(StagePeekLabel, AnnouncesBreaksTheNextSongWithItsKeyAndTheLastSong)
{
    const SetlistPlayEntry first{stageSong(u"a"_qs, {}, u"G"_qs, std::nullopt, u"Opener"_qs), stageEntry(u"a"_qs)};
    // The song is in G but its entry overrides the key with A, and the label must show A.
    const SetlistPlayEntry keyed{stageSong(u"b"_qs, {}, u"G"_qs, std::nullopt, u"Ballad"_qs), stageEntry(u"b"_qs, u"A"_qs)};
    // A key of blanks counts as no key, so the label has no brackets.
    const SetlistPlayEntry plain{stageSong(u"c"_qs, {}, u"  "_qs, std::nullopt, u"Closer"_qs), stageEntry(u"c"_qs)};
    const SetlistPlayEntry own{stageSong(u"d"_qs, {}, u"Bb"_qs, std::nullopt, u"Encore"_qs), stageEntry(u"d"_qs)};
    EXPECT_EQ(stagePeekLabel(stageSet({first, keyed, plain, own}, 0)), u"Next: Ballad (A)"_qs);
    EXPECT_EQ(stagePeekLabel(stageSet({first, keyed, plain, own}, 1)), u"Next: Closer"_qs);
    EXPECT_EQ(stagePeekLabel(stageSet({first, keyed, plain, own}, 2)), u"Next: Encore (Bb)"_qs);
    EXPECT_EQ(stagePeekLabel(stageSet({first, keyed, plain, own}, 3)), u"Last song"_qs);
    // The break stands after the entry at index 0, so it is announced in place of the next song.
    EXPECT_EQ(stagePeekLabel(stageSet({first, keyed}, 0, {u"Set 2"_qs, std::nullopt})), u"Break - Set 2"_qs);
}

TEST(StageSidebarState, CursorAndNavigation)
{
    StageSidebarState sidebar;
    // The first argument is the number of entries and the second the current one, which is the
    // cursor as long as nothing is highlighted. An empty list gives 0.
    EXPECT_EQ(sidebar.cursor(0, 3), 0);
    EXPECT_EQ(sidebar.cursor(5, 3), 3);

    // The first move starts from the current entry, 3, and reaches 4, the last of five; the second
    // stays there.
    sidebar.navigate(+1, 5, 3, true);
    EXPECT_EQ(sidebar.highlight(), 4);
    sidebar.navigate(+1, 5, 3, true);
    EXPECT_EQ(sidebar.highlight(), 4);
    sidebar.navigate(-1, 5, 3, true);
    // The highlight, now 3, wins over the current entry, 0.
    EXPECT_EQ(sidebar.cursor(5, 0), 3);

    // Collapsed: the first Ctrl+Down opens the sidebar and leaves the highlight alone.
    sidebar.toggleCollapsed();
    // The last argument tells whether the sidebar is on show.
    sidebar.navigate(+1, 5, 3, false);
    EXPECT_FALSE(sidebar.collapsed());
    EXPECT_EQ(sidebar.highlight(), 3);
    // Hidden for want of width, and not collapsed: nothing.
    sidebar.navigate(+1, 5, 3, false);
    EXPECT_EQ(sidebar.highlight(), 3);
    EXPECT_FALSE(sidebar.collapsed());

    sidebar.clearHighlight();
    EXPECT_EQ(sidebar.cursor(5, 1), 1);
    // A current entry beyond the end is cut to the last one, 1 of two.
    EXPECT_EQ(sidebar.cursor(2, 4), 1);
}

TEST(StagePalette, DarkAndPaperRolesFollowTheThemeAccents)
{
    const StagePalette dark = resolveStagePalette(false, AppThemeChoice::backstage);
    EXPECT_EQ(dark.background, QColor(Qt::black));
    EXPECT_EQ(dark.chordAccent, QColor(themeColors(AppThemeChoice::backstage).accentOnDark));
    EXPECT_EQ(dark.commentAccent, QColor(themeColors(AppThemeChoice::backstage).accent2OnDark));
    // A tolerance is needed because QColor rounds the alpha it stores.
    EXPECT_NEAR(dark.mutedTone.alphaF(), 0.54, 0.01);

    const StagePalette paper = resolveStagePalette(true, AppThemeChoice::backstage);
    EXPECT_EQ(paper.background, QColor(0xFAF9F6));
    EXPECT_EQ(paper.lyricText, QColor(0x1A1A1A));
    EXPECT_EQ(paper.chordAccent, QColor(themeColors(AppThemeChoice::backstage).accentOnLight));
    // Paper tones are opaque, so text over them never shows the stage through.
    for (const QColor &tone : {paper.secondaryTone, paper.mutedTone, paper.dimTone, paper.faintTone})
        EXPECT_EQ(tone.alpha(), 255);
}

// The chart keeps its usual margin under low overlays and ends 8 above those that reach higher.
TEST(StageLayout, TheChartEndsAboveWhatStandsOverItsLowerRightCorner)
{
    struct Case {
        const char *name;
        std::optional<double> overlaysTop;
        double margin;
    };
    // The margin is the larger of the usual 108 and the distance from the bottom, 500, to the
    // overlays plus 8. A top of 340 gives 160 + 8 = 168; a top of 420 gives 88, so 108 stands.
    const Case cases[] = {
        {"nothing over the corner", std::nullopt, 108},
        {"the next-up line alone, low", 420, 108},
        {"exactly at the usual margin", 408, 108},
        {"the metronome's column, high", 340, 168},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stageChartBottomMargin(108, 500, c.overlaysTop), c.margin) << c.name;
}
