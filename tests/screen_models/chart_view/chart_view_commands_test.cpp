/*
 * Checks the two tables made from one ChartPageFacts value: the shortcut rows, which also serve
 * the help, and the menu rows. The tests start from textFacts, switch single facts, build a table
 * and look rows up by action, description or label. Row counts guard against rows that nobody
 * looks up by name. The same facts decide on both sides which rows a PDF, a set or a chart without
 * chords leaves out.
 */
#include "screen_models/chart_view/chart_view_commands.h"

#include "support/qt_printers.h"

#include <Qt>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using A = ChartAction;

// Returns a pointer into the caller's vector, so the vector has to outlive it, and null when no
// row has the action. Tests that read through it at once expect the row to exist.
const ChartShortcutRow *rowFor(const std::vector<ChartShortcutRow> &rows, ChartAction action)
{
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const ChartShortcutRow &r) { return r.action == action; });
    return at == rows.end() ? nullptr : &*at;
}

// Needed for rows without an action, which rowFor cannot find.
const ChartShortcutRow *rowDescribed(const std::vector<ChartShortcutRow> &rows, const QString &description)
{
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const ChartShortcutRow &r) { return r.description == description; });
    return at == rows.end() ? nullptr : &*at;
}

// Labels change with state, such as "Hide my notes", so a lookup has to use the wording for the
// facts in use. When the table is a temporary, as in several tests below, the pointer may only be
// used within the same expression.
const ChartMenuRow *menuRowNamed(const std::vector<ChartMenuRow> &rows, const QString &label)
{
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const ChartMenuRow &r) { return r.label == label; });
    return at == rows.end() ? nullptr : &*at;
}

bool hasAction(const std::vector<ChartShortcutRow> &rows, ChartAction action)
{
    return std::any_of(rows.begin(), rows.end(), [&](const ChartShortcutRow &r) { return r.action == action; });
}

// Stands for a text chart with chords, opened from the library with printing on. PDF mode, set
// membership and the dirty flag keep their defaults, and the tests that need them set them.
ChartPageFacts textFacts()
{
    ChartPageFacts facts;
    facts.hasLibrarySequence = true;
    facts.hasChords = true;
    facts.printEnabled = true;
    return facts;
}

} // namespace

// The keys texts are made from these keys by the page (the chart view screen's tests read them).
TEST(ChartShortcutEntries, TheFullTableInTextModeFromTheLibrary)
{
    const std::vector<ChartShortcutRow> rows = buildShortcutEntries(textFacts());
    // This is the base count for the other modes: adding or removing a shortcut means changing it
    // here and in the cases of the next test.
    ASSERT_EQ(rows.size(), 36u);
    EXPECT_EQ(rows.front().action, A::edit);
    EXPECT_EQ(rows.back().action, A::openBandMenu);
    EXPECT_EQ(rowFor(rows, A::previousSong)->description, u"Previous song in the library"_qs);
    EXPECT_EQ(rowFor(rows, A::edit)->listedWhen, ChartHelpWhen::canEdit);
    EXPECT_EQ(rowFor(rows, A::openKeyDialog)->listedWhen, ChartHelpWhen::canEdit);
    EXPECT_EQ(rowFor(rows, A::saveTransposeCapo)->listedWhen, ChartHelpWhen::canEdit);
    // The condition is stored with the row even when it already holds: textFacts turns printing on
    // and the row still names printEnabled.
    EXPECT_EQ(rowFor(rows, A::print)->listedWhen, ChartHelpWhen::printEnabled);
    // The row for enlarging binds its keys but is kept out of the help, where the combined
    // "Bigger/smaller text" row describes it together with its opposite.
    EXPECT_TRUE(rowFor(rows, A::enlarge)->hiddenInHelp);
    EXPECT_EQ(rowFor(rows, A::transposeUp)->activators, (std::vector<ChartKey>{{Qt::Key_Equal, false, true}, {Qt::Key_Plus, false, true}}));
    EXPECT_EQ(rowFor(rows, A::capoUp)->activators.size(), 3u);
    EXPECT_EQ(rowFor(rows, A::autoscrollSlower)->activators.size(), 3u);
    // Three keys trigger this action but the help shows one, so activators and shownKeys have to
    // be kept in step by hand when either is edited.
    EXPECT_EQ(rowFor(rows, A::autoscrollSlower)->shownKeys, std::vector<ChartKey>{{Qt::Key_Less}}) << "one of the keys it binds";
    const ChartShortcutRow *pair = rowDescribed(rows, u"Bigger/smaller text"_qs);
    ASSERT_NE(pair, nullptr);
    // A row with no action and no activators exists for the help only. It binds nothing, and its
    // two shown keys are joined by the separator.
    EXPECT_FALSE(pair->action.has_value());
    EXPECT_TRUE(pair->activators.empty());
    EXPECT_EQ(pair->shownKeys, (std::vector<ChartKey>{{Qt::Key_Plus}, {Qt::Key_Minus}}));
    EXPECT_EQ(pair->separator, u" / "_qs);
}

TEST(ChartShortcutEntries, ModeAndSetChangeTheRows)
{
    struct Case {
        const char *name;
        bool pdf;
        bool inSet;
        bool sequence;
        std::size_t count;
    };
    // Against the 36 rows of the full table, a set drops only the save row, giving 35. A chart
    // opened alone drops the previous and next rows, giving 34. A PDF loses the rows for chords,
    // capo, notes and text, and comes to 22.
    const Case cases[] = {
        {"pdf from the library", true, false, true, 22},
        {"text in a set", false, true, false, 35},
        {"text alone", false, false, false, 34},
    };
    for (const Case &c : cases) {
        ChartPageFacts facts = textFacts();
        facts.pdfMode = c.pdf;
        facts.inSet = c.inSet;
        facts.hasLibrarySequence = c.sequence;
        const std::vector<ChartShortcutRow> rows = buildShortcutEntries(facts);
        EXPECT_EQ(rows.size(), c.count) << c.name;
        if (c.pdf) {
            // hasChords is still true in these facts, so it is PDF mode that removes the chord
            // rows.
            for (const ChartAction gone : {ChartAction::transposeUp, ChartAction::capoUp, ChartAction::copyToClipboard,
                                           ChartAction::toggleChords, ChartAction::toggleComments, ChartAction::toggleNotes,
                                           ChartAction::toggleChordHelp, ChartAction::saveTransposeCapo})
                EXPECT_FALSE(hasAction(rows, gone)) << c.name;
            EXPECT_EQ(rowFor(rows, A::enlarge)->description, u"Zoom in"_qs);
            EXPECT_NE(rowDescribed(rows, u"Zoom in/out (also pinch, or Ctrl+scroll)"_qs), nullptr);
        }
        if (c.inSet) {
            // In a set there is no library sequence, yet the previous and next rows remain and
            // only their wording changes.
            EXPECT_FALSE(hasAction(rows, ChartAction::saveTransposeCapo));
            EXPECT_EQ(rowFor(rows, A::previousSong)->description, u"Previous song in the set"_qs);
            EXPECT_EQ(rowFor(rows, A::nextSong)->description, u"Next song in the set"_qs);
        }
        if (!c.inSet && !c.sequence) {
            EXPECT_EQ(rowFor(rows, A::previousSong), nullptr);
        }
    }
}

TEST(ChartMenuItems, TheFullMenuAndItsSteppers)
{
    ChartPageFacts facts = textFacts();
    // Needed for the save row, which this test looks up further down.
    facts.transposeCapoDirty = true;
    facts.hasLocalAudioFile = facts.hasSpotifyLink = facts.hasYoutubeLink = true;
    // The space key follows the targets and not the service: the current target gets plain space,
    // the next one gets space with the third ChartKey field set, and YouTube, being neither, gets
    // no key.
    facts.currentTarget = ReferenceTarget::localAudio;
    facts.nextTarget = ReferenceTarget::spotify;
    facts.unanchoredNotes = 2;
    const std::vector<ChartMenuRow> rows = chartMenuItems(facts);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(menuRowNamed(rows, u"Play/pause reference track"_qs)->activators, std::vector<ChartKey>{{Qt::Key_Space}});
    EXPECT_EQ(menuRowNamed(rows, u"Play on Spotify"_qs)->activators, (std::vector<ChartKey>{{Qt::Key_Space, false, true}}));
    EXPECT_TRUE(menuRowNamed(rows, u"Play YouTube video"_qs)->activators.empty());
    EXPECT_EQ(menuRowNamed(rows, u"Hide my notes"_qs)->badge, 2);
    const ChartMenuRow *transpose = menuRowNamed(rows, u"Transpose"_qs);
    // Checks the row and its stepper in one go, since the lines below read through both.
    ASSERT_TRUE(transpose && transpose->stepper);
    // One stepper row carries both directions, each with its own action and keys.
    EXPECT_EQ(transpose->stepper->decrementActivators, (std::vector<ChartKey>{{Qt::Key_Minus, false, true}}));
    EXPECT_EQ(transpose->stepper->increment, ChartAction::transposeUp);
    EXPECT_EQ(menuRowNamed(rows, u"Save transpose/capo"_qs)->activators, (std::vector<ChartKey>{{Qt::Key_S, true}}));
    EXPECT_EQ(rows.back().label, u"Settings"_qs);
    EXPECT_EQ(rows.back().section, ChartMenuSection::app);
}

TEST(ChartMenuItems, RightsModeAndChartLeaveRowsOut)
{
    // With YouTube as the current target, its row gets the plain space key that it lacked in the
    // full menu.
    ChartPageFacts onlyVideo = textFacts();
    onlyVideo.hasYoutubeLink = true;
    onlyVideo.currentTarget = ReferenceTarget::youtube;
    EXPECT_EQ(menuRowNamed(chartMenuItems(onlyVideo), u"Play YouTube video"_qs)->activators, std::vector<ChartKey>{{Qt::Key_Space}});

    ChartPageFacts reader = textFacts();
    reader.canEdit = false;
    // The dirty flag is set so that the absent save row can only be due to the missing edit right;
    // the set case below uses it the same way.
    reader.transposeCapoDirty = true;
    EXPECT_EQ(menuRowNamed(chartMenuItems(reader), u"Edit song"_qs), nullptr);
    EXPECT_EQ(menuRowNamed(chartMenuItems(reader), u"Save transpose/capo"_qs), nullptr);

    ChartPageFacts inSet = textFacts();
    inSet.inSet = true;
    inSet.transposeCapoDirty = true;
    EXPECT_EQ(menuRowNamed(chartMenuItems(inSet), u"Save transpose/capo"_qs), nullptr);

    ChartPageFacts noChords = textFacts();
    noChords.hasChords = false;
    EXPECT_EQ(menuRowNamed(chartMenuItems(noChords), u"Hide chords"_qs), nullptr);
    EXPECT_EQ(menuRowNamed(chartMenuItems(noChords), u"Hide chord help"_qs), nullptr);
    // Transposing stays available without chords; only the rows that hide chords or chord help go.
    EXPECT_NE(menuRowNamed(chartMenuItems(noChords), u"Transpose"_qs), nullptr);

    ChartPageFacts pdf = textFacts();
    pdf.pdfMode = true;
    const std::vector<ChartMenuRow> pdfRows = chartMenuItems(pdf);
    EXPECT_EQ(menuRowNamed(pdfRows, u"Transpose"_qs), nullptr);
    EXPECT_EQ(menuRowNamed(pdfRows, u"Copy chart to clipboard"_qs), nullptr);
    // In a PDF the stepper row for size is named "Zoom" and keeps working as a pair, while
    // transposing and copying the text are gone.
    EXPECT_EQ(menuRowNamed(pdfRows, u"Zoom"_qs)->stepper->incrementLabel, u"Zoom in"_qs);
    EXPECT_NE(menuRowNamed(pdfRows, u"Export PDF..."_qs), nullptr);

    // Printing is switched off on an otherwise full text chart, so no other fact can explain the
    // absent row.
    ChartPageFacts notPrintable = textFacts();
    notPrintable.printEnabled = false;
    EXPECT_EQ(menuRowNamed(chartMenuItems(notPrintable), u"Print chart..."_qs), nullptr);
}
