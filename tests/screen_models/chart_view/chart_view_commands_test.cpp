#include "screen_models/chart_view/chart_view_commands.h"

#include "support/qt_printers.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const ChartShortcutRow *rowWithLabel(const std::vector<ChartShortcutRow> &rows, const QString &keysLabel)
{
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const ChartShortcutRow &r) { return r.keysLabel == keysLabel; });
    return at == rows.end() ? nullptr : &*at;
}

const ChartMenuRow *menuRowNamed(const std::vector<ChartMenuRow> &rows, const QString &label)
{
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const ChartMenuRow &r) { return r.label == label; });
    return at == rows.end() ? nullptr : &*at;
}

bool hasAction(const std::vector<ChartShortcutRow> &rows, ChartAction action)
{
    return std::any_of(rows.begin(), rows.end(), [&](const ChartShortcutRow &r) { return r.action == action; });
}

ChartPageFacts textFacts()
{
    ChartPageFacts facts;
    facts.hasLibrarySequence = true;
    facts.hasChords = true;
    facts.printEnabled = true;
    return facts;
}

} // namespace

TEST(ChartShortcutEntries, TheFullTableInTextModeFromTheLibrary)
{
    const std::vector<ChartShortcutRow> rows = buildShortcutEntries(textFacts());
    ASSERT_EQ(rows.size(), 36u);
    QStringList labels;
    for (const ChartShortcutRow &r : rows)
        labels.append(r.keysLabel);
    EXPECT_EQ(labels.join(u'|'),
              u"E|K|Shift +|Shift -|Ctrl +|Ctrl -|Ctrl+S|Ctrl+C|Ctrl+P|F5|F9|H|C|N|+|-|+ / -|D|I|Ctrl+Up|Ctrl+Down|Ctrl+Up / Ctrl+Down|"
              "Space|Shift+Space|M|F|T|Home|End|A|<|>|< / >|Left|Right|Ctrl+B"_qs);
    EXPECT_EQ(rowWithLabel(rows, u"Left"_qs)->description, u"Previous song in the library"_qs);
    EXPECT_EQ(rowWithLabel(rows, u"E"_qs)->listedWhen, ChartHelpWhen::canEdit);
    EXPECT_EQ(rowWithLabel(rows, u"K"_qs)->listedWhen, ChartHelpWhen::canEdit);
    EXPECT_EQ(rowWithLabel(rows, u"Ctrl+S"_qs)->listedWhen, ChartHelpWhen::canEdit);
    EXPECT_EQ(rowWithLabel(rows, u"Ctrl+P"_qs)->listedWhen, ChartHelpWhen::printEnabled);
    EXPECT_TRUE(rowWithLabel(rows, u"+"_qs)->hiddenInHelp);
    EXPECT_FALSE(rowWithLabel(rows, u"+ / -"_qs)->action.has_value());
    EXPECT_EQ(rowWithLabel(rows, u"Shift +"_qs)->activators.size(), 2u);
    EXPECT_EQ(rowWithLabel(rows, u"Ctrl +"_qs)->activators.size(), 3u);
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
            for (const ChartAction gone : {ChartAction::transposeUp, ChartAction::capoUp, ChartAction::copyToClipboard,
                                           ChartAction::toggleChords, ChartAction::toggleComments, ChartAction::toggleNotes,
                                           ChartAction::toggleChordHelp, ChartAction::saveTransposeCapo})
                EXPECT_FALSE(hasAction(rows, gone)) << c.name;
            EXPECT_EQ(rowWithLabel(rows, u"+"_qs)->description, u"Zoom in"_qs);
            EXPECT_EQ(rowWithLabel(rows, u"+ / -"_qs)->description, u"Zoom in/out (also pinch, or Ctrl+scroll)"_qs);
        }
        if (c.inSet) {
            EXPECT_FALSE(hasAction(rows, ChartAction::saveTransposeCapo));
            EXPECT_EQ(rowWithLabel(rows, u"Left"_qs)->description, u"Previous song in the set"_qs);
            EXPECT_EQ(rowWithLabel(rows, u"Right"_qs)->description, u"Next song in the set"_qs);
        }
        if (!c.inSet && !c.sequence) {
            EXPECT_EQ(rowWithLabel(rows, u"Left"_qs), nullptr);
        }
    }
}

TEST(ChartMenuItems, TheFullMenuAndItsSteppers)
{
    ChartPageFacts facts = textFacts();
    facts.transposeCapoDirty = true;
    facts.hasLocalAudioFile = facts.hasSpotifyLink = facts.hasYoutubeLink = true;
    facts.currentTarget = ReferenceTarget::localAudio;
    facts.nextTarget = ReferenceTarget::spotify;
    facts.unanchoredNotes = 2;
    const std::vector<ChartMenuRow> rows = chartMenuItems(facts);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(menuRowNamed(rows, u"Play/pause reference track"_qs)->keysLabel, u"Space"_qs);
    EXPECT_EQ(menuRowNamed(rows, u"Play on Spotify"_qs)->keysLabel, u"Shift+Space"_qs);
    EXPECT_EQ(menuRowNamed(rows, u"Play YouTube video"_qs)->keysLabel, std::nullopt);
    EXPECT_TRUE(menuRowNamed(rows, u"Play YouTube video"_qs)->activators.empty());
    EXPECT_EQ(menuRowNamed(rows, u"Hide my notes"_qs)->badge, 2);
    const ChartMenuRow *transpose = menuRowNamed(rows, u"Transpose"_qs);
    ASSERT_TRUE(transpose && transpose->stepper);
    EXPECT_EQ(transpose->stepper->decrementKeysLabel, u"Shift -"_qs);
    EXPECT_EQ(transpose->stepper->increment, ChartAction::transposeUp);
    EXPECT_EQ(menuRowNamed(rows, u"Save transpose/capo"_qs)->keysLabel, u"Ctrl+S"_qs);
    EXPECT_EQ(rows.back().label, u"Settings"_qs);
    EXPECT_EQ(rows.back().section, ChartMenuSection::app);
}

TEST(ChartMenuItems, RightsModeAndChartLeaveRowsOut)
{
    ChartPageFacts onlyVideo = textFacts();
    onlyVideo.hasYoutubeLink = true;
    onlyVideo.currentTarget = ReferenceTarget::youtube;
    EXPECT_EQ(menuRowNamed(chartMenuItems(onlyVideo), u"Play YouTube video"_qs)->keysLabel, u"Space"_qs);

    ChartPageFacts reader = textFacts();
    reader.canEdit = false;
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
    EXPECT_NE(menuRowNamed(chartMenuItems(noChords), u"Transpose"_qs), nullptr);

    ChartPageFacts pdf = textFacts();
    pdf.pdfMode = true;
    const std::vector<ChartMenuRow> pdfRows = chartMenuItems(pdf);
    EXPECT_EQ(menuRowNamed(pdfRows, u"Transpose"_qs), nullptr);
    EXPECT_EQ(menuRowNamed(pdfRows, u"Copy chart to clipboard"_qs), nullptr);
    EXPECT_EQ(menuRowNamed(pdfRows, u"Zoom"_qs)->stepper->incrementLabel, u"Zoom in"_qs);
    EXPECT_NE(menuRowNamed(pdfRows, u"Export PDF..."_qs), nullptr);

    ChartPageFacts notPrintable = textFacts();
    notPrintable.printEnabled = false;
    EXPECT_EQ(menuRowNamed(chartMenuItems(notPrintable), u"Print chart..."_qs), nullptr);
}
