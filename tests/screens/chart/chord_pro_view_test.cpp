/*
 * Checks how a ChordPro chart is drawn, laid out, scrolled and pressed in a real widget. Each test
 * makes its own ChartViewHost at a chosen window size, passes it chart text through showChart(),
 * and sets further arguments in the callback. Results are read back from the view's canvas, layout
 * or scroll bar. Two counts run side by side: canvas rows are what is drawn, section headers
 * included, while line indexes count the song's lines, so a row number and a line index often
 * differ. Long presses depend on the host's clock, which moves when a test advances it.
 */
#include "screens/chart/chord_pro_view.h"

#include "chart_view_host.h"
#include "screens/chart/tab_block.h"
#include "support/qt_printers.h"
#include "support/widget_grab.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Reads the press-and-hold time from Qt's style hints at each call, so the long-press test follows
// the platform's setting instead of a fixed number. It needs the application object to exist.
std::chrono::milliseconds holdInterval()
{
    return std::chrono::milliseconds(QGuiApplication::styleHints()->mousePressAndHoldInterval());
}

// Picks the chord pieces out of one row's drawing and keeps their order there, so a test can
// compare them with a plain list and leave the lyrics aside.
QStringList chordsOf(const ChartCanvas &canvas, int row)
{
    QStringList chords;
    for (const ChartTextPiece &piece : canvas.drawingAt(row).texts) {
        if (piece.role == ChartTextRole::chord)
            chords << piece.text;
    }
    return chords;
}

TEST(ChordProView, SizesLyricsByTheWindowsWidthUnlessTheHostChooses)
{
    ChartViewHost host(QSize(1400, 900));
    host.showChart(QStringLiteral("[G]Hello\n"));
    EXPECT_EQ(host.view->lyricSize(), 28);
    // One pixel decides the size: 1400 and 1399 lie on either side of the first limit, 800 and 799
    // on either side of the second. So 28 holds from 1400 up, 22 from 800 to 1399, and 16 below
    // that. The view must follow a resize without being given new arguments.
    host.window.resize(1399, 900);
    EXPECT_EQ(host.view->lyricSize(), 22);
    host.window.resize(800, 900);
    EXPECT_EQ(host.view->lyricSize(), 22);
    host.window.resize(799, 900);
    EXPECT_EQ(host.view->lyricSize(), 16);

    // With 19 given, the window's width no longer counts: at 799 px the width alone would give 16.
    host.showChart(QStringLiteral("[G]Hello\n"), [](ChordProViewArguments &a) { a.fontSize = 19; });
    EXPECT_EQ(host.view->lyricSize(), 19);
    host.showChart(QStringLiteral("[G]Hello\n"), [](ChordProViewArguments &a) {
        a.fontSize = 19;
        a.style = ChordProStyle{34};
    });
    EXPECT_EQ(host.view->lyricSize(), 34) << "a stage style's size wins";
}

// The view keeps what it measured while the size stays, and measures anew at another size or in
// another font: a row takes the width of its text as drawn now.
TEST(ChordProView, ARowTakesTheWidthOfItsTextAtTheSizeAndFontOfTheLatestArguments)
{
    ChartViewHost host(QSize(1400, 900));
    const QString chart = QStringLiteral("{sov}\n[G]Hello there, [C]how are you\n{eov}\n");
    struct Step {
        double size;
        std::optional<QString> family;
        int steps; // transposed, so that the chart is measured again
    };
    // The steps go up to 30 and back to 20, so a width kept from the wrong size would show. The
    // fourth differs from the third in the font alone, and the last returns to the default font at
    // a size used before.
    const Step steps[] = {{20, std::nullopt, 0}, {30, std::nullopt, 1}, {20, std::nullopt, 2}, {20, QStringLiteral("DejaVu Serif"), 2}, {30, std::nullopt, 0}};
    for (const Step &step : steps) {
        host.showChart(chart, [&step](ChordProViewArguments &a) {
            a.song = a.song.transpose(step.steps);
            a.fontSize = step.size;
            a.fontFamily = step.family;
        });
        // This view has measured nothing before, so its width is the reference. The long-lived
        // host must reach the same number after all the steps it went through.
        ChartViewHost fresh(QSize(1400, 900));
        fresh.showChart(chart, [&step](ChordProViewArguments &a) {
            a.song = a.song.transpose(step.steps);
            a.fontSize = step.size;
            a.fontFamily = step.family;
        });
        // Row 0 is the section's header, so row 1 is the line with the chords and lyrics.
        EXPECT_EQ(host.view->canvas()->drawingAt(1).contentWidth, fresh.view->canvas()->drawingAt(1).contentWidth)
            << step.size << " " << step.family.value_or(QStringLiteral("default")).toStdString();
    }
}

TEST(ChordProView, DrawsChordsForTheCapoAndHeadsUnlabeledSections)
{
    ChartViewHost host(QSize(1000, 700));
    host.showChart(QStringLiteral("{sov}\n[A]Hello [D]there\n{eov}\n"), [](ChordProViewArguments &a) { a.capo = 2; });
    const ChartCanvas &canvas = *host.view->canvas();
    // With a capo on fret 2 the shapes are two semitones below the sounding chords: A becomes G
    // and D becomes C.
    EXPECT_EQ(chordsOf(canvas, 1), (QStringList{QStringLiteral("G"), QStringLiteral("C")}));
    ASSERT_EQ(canvas.drawingAt(0).texts.size(), 1u);
    // The section has no label of its own, so the header falls back to the name of its kind, in
    // capitals.
    EXPECT_EQ(canvas.drawingAt(0).texts.front().text, QStringLiteral("VERSE"));
}

TEST(ChordProView, LeavesNoSpaceForBlankLinesAtTheChartsEnds)
{
    ChartViewHost host(QSize(1000, 700));
    host.showChart(QStringLiteral("\n\n\n[G]First\nLast\n\n\n"));
    const ChartCanvas &canvas = *host.view->canvas();
    // Of the eight lines only the two with text become rows; the three blank ones before and the
    // two after leave none.
    ASSERT_EQ(canvas.rowCount(), 2);
    EXPECT_EQ(canvas.rowRect(0).top(), 8) << "the padding only";
    // The flow's height leaves out the padding, so it equals the two row heights exactly. Space
    // kept for a blank line at the end would make it larger.
    EXPECT_DOUBLE_EQ(host.view->chartLayout().flow.size.height(), canvas.rowRect(0).height() + canvas.rowRect(1).height());
}

TEST(ChordProView, PlacesOneTabBlockPerRunOfTabLines)
{
    ChartViewHost host(QSize(1000, 700));
    host.showChart(QStringLiteral("{sot: Intro}\ne|--0--|\nB|--1--|\n\ne|--3--|\n{eot}\n"));
    const ChartCanvas &canvas = *host.view->canvas();
    // The blank line splits the tab section in two: row 0 is the block of the e and B lines, row 1
    // the gap, and row 2 a second block with the last e line.
    ASSERT_EQ(canvas.rowCount(), 3);
    ASSERT_TRUE(canvas.tabBlockAt(0));
    ASSERT_TRUE(canvas.tabBlockAt(2));
    EXPECT_EQ(canvas.tabBlockAt(0)->captionText(), QStringLiteral("INTRO"));
    // The block is a widget of its own placed over the canvas. Widget positions are whole pixels,
    // hence the rounding of the row's corner before the comparison.
    EXPECT_EQ(canvas.tabBlockAt(0)->geometry().topLeft(), canvas.rowRect(0).topLeft().toPoint());
    EXPECT_EQ(canvas.rowRect(1).height(), 12) << "the blank line between them";
}

TEST(ChordProView, HighlightsTheWholeTabBlockForPartOfIt)
{
    ChartViewHost host(QSize(1000, 700));
    host.showChart(QStringLiteral("{sov}\nOne\nTwo\n{eov}\n{sot}\ne|--0--|\nB|--1--|\nG|--2--|\n{eot}\n"),
                   [](ChordProViewArguments &a) { a.highlightLines = HighlightLines{1, 3}; });
    const ChartCanvas &canvas = *host.view->canvas();
    EXPECT_FALSE(canvas.isHighlighted(0)) << "headers carry no highlight";
    EXPECT_FALSE(canvas.isHighlighted(1));
    EXPECT_TRUE(canvas.isHighlighted(2));
    EXPECT_TRUE(canvas.isHighlighted(3)) << "the block's lines are 2..4";
}

TEST(ChordProView, ReportsLongPressesAndSecondaryClicksWithTheGlobalPosition)
{
    ChartViewHost host(QSize(1000, 700));
    std::vector<std::pair<int, QPointF>> sections;
    std::vector<std::pair<int, QString>> lines;
    QPointF linePosition;
    host.showChart(QStringLiteral("{sov}\n[G]Hello\n{c: hidden}\nAfter the comment\n{eov}\n"), [&](ChordProViewArguments &a) {
        a.showComments = false;
        a.onSectionInteract = [&](int section, QPointF at) { sections.emplace_back(section, at); };
        a.onLineInteract = [&](const LinePtr &line, int index, QPointF at) {
            lines.emplace_back(index, line->toString());
            linePosition = at;
        };
    });
    ChartCanvas *canvas = host.view->canvas();

    const QPoint header = host.rowPoint(0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, header);
    // The clock has to move while the button is down. Reaching the interval exactly is enough for
    // the press to count.
    host.clock.advance(holdInterval());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, header);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].first, 0);
    EXPECT_EQ(sections[0].second, QPointF(canvas->mapToGlobal(header)));

    // Far right in the row's column still belongs to the row.
    const QPoint after = canvas->rowRect(2).center().toPoint() + QPoint(300, 0);
    // A secondary click needs no holding, so the clock stays where it is.
    QTest::mousePress(canvas, Qt::RightButton, {}, after);
    QTest::mouseRelease(canvas, Qt::RightButton, {}, after);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, 2) << "the hidden comment keeps its index";
    EXPECT_EQ(linePosition, QPointF(canvas->mapToGlobal(after)));

    QTest::mousePress(canvas, Qt::LeftButton, {}, host.rowPoint(1));
    // One millisecond short of the interval is still a short press. The extra second after the
    // release shows that letting go cancelled the wait, and the count stays at the one line from
    // the secondary click.
    host.clock.advance(holdInterval() - 1ms);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, host.rowPoint(1));
    host.clock.advance(1s);
    EXPECT_EQ(lines.size(), 1u) << "a short press is no long press";
}

TEST(ChordProView, ReportsTabBlocksAsTheirFirstLineAndCaptionsAsTheirSection)
{
    ChartViewHost host(QSize(1000, 700));
    std::vector<int> sections;
    std::vector<int> lines;
    host.showChart(QStringLiteral("{sov}\nA\n{eov}\n{sot}\ne|--0--|\nB|--1--|\n{eot}\n"), [&](ChordProViewArguments &a) {
        a.onSectionInteract = [&](int section, QPointF) { sections.push_back(section); };
        a.onLineInteract = [&](const LinePtr &, int index, QPointF) { lines.push_back(index); };
    });
    // Row 0 is the verse's header and row 1 its line, which puts the tab block in row 2.
    TabBlock *block = host.view->canvas()->tabBlockAt(2);
    ASSERT_TRUE(block);
    QTest::mouseClick(block, Qt::RightButton, {}, block->captionRect().center().toPoint());
    QTest::mouseClick(block, Qt::RightButton, {}, block->staffRect().center().toPoint());
    EXPECT_EQ(sections, std::vector<int>{1});
    EXPECT_EQ(lines, std::vector<int>{1});
}

TEST(ChordProView, NothingReactsWithoutCallbacks)
{
    ChartViewHost host(QSize(1000, 700));
    host.showChart(QStringLiteral("{sov}\nA\n{eov}\n"));
    QTest::mousePress(host.view->canvas(), Qt::LeftButton, {}, host.rowPoint(0));
    // Checked while the button is still down, because a release could itself clear a timer and
    // hide that one had been started.
    EXPECT_EQ(host.clock.pendingTimers(), 0u);
    QTest::mouseRelease(host.view->canvas(), Qt::LeftButton, {}, host.rowPoint(0));
}

TEST(ChordProView, ScrollsExactlyWhenTheChartDoesNotFitAndAgreesWithTheHeadlessLayout)
{
    ChartViewHost host(QSize(1600, 1000));
    const QString chart = verseOfLines(30);
    host.showChart(chart);
    const ChartLayout &fitted = host.view->chartLayout();
    EXPECT_TRUE(fitted.fits);
    EXPECT_GE(fitted.flow.geometry.columnCount, 2);
    EXPECT_EQ(host.view->verticalScrollBar()->maximum(), 0);

    const QSize area = host.view->viewport()->size();
    ChartSource source;
    source.song = parseChordPro(chart);
    // The same chart is laid out without a widget, from the view's own lyric size and viewport.
    // The margins must equal the view's padding too, or the column geometry could not match.
    const ChartContent content(source, ChartTextStyles::forLyricSize(host.view->lyricSize()));
    ChartColumnFlow flow;
    const ChartLayout headless = layOutChart(content, QSizeF(area), QMarginsF(16, 8, 16, 16), flow);
    EXPECT_EQ(headless.fits, fitted.fits);
    EXPECT_EQ(headless.flow.geometry, fitted.flow.geometry);

    host.window.resize(700, 500);
    EXPECT_FALSE(host.view->chartLayout().fits);
    EXPECT_GT(host.view->verticalScrollBar()->maximum(), 0);
    // The content height is rounded up so that the last part of a pixel can be reached: content of
    // 812.3 in a viewport of 500 gives a range of 813 - 500 = 313.
    EXPECT_EQ(host.view->verticalScrollBar()->maximum(),
              int(std::ceil(host.view->chartLayout().contentHeight())) - host.view->viewport()->height());
}

TEST(ChordProView, TheWheelScrollsAChartThatDoesNotFit)
{
    ChartViewHost host(QSize(700, 500));
    host.showChart(verseOfLines(30));
    // A synthesized wheel event does not travel up from the canvas as the platform's does.
    ChartCanvas *canvas = host.view->canvas();
    const QPointF at(100, 100);
    // An angle delta of -120 is one notch of an ordinary wheel turned towards the user, which
    // scrolls down. The pixel delta stays null, as with a mouse that reports notches only.
    QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host.view->viewport(), &wheel);
    EXPECT_GT(host.view->verticalScrollBar()->value(), 0);
    // Scrolling moves the canvas itself within the viewport, up by as much as the bar's value.
    EXPECT_EQ(canvas->y(), -host.view->verticalScrollBar()->value());
}

TEST(ChordProView, AChartWithoutSectionsDrawsAndScrollsNothing)
{
    ChartViewHost host(QSize(800, 600));
    host.showChart(QStringLiteral("{title: Nothing}\n"));
    // A title alone makes no section, so there are no rows and nothing to scroll.
    EXPECT_EQ(host.view->canvas()->rowCount(), 0);
    EXPECT_EQ(host.view->verticalScrollBar()->maximum(), 0);
}

TEST(ChordProView, GrabsAtTheChartScreensSizes)
{
    struct Grab {
        const char *chart;
        QSize size;
    };
    for (const Grab grab : {Grab{"two_column_chart.cho", {1600, 1000}}, Grab{"two_column_chart.cho", {1400, 900}},
                            Grab{"two_column_chart.cho", {800, 600}}, Grab{"long_chart.cho", {1600, 1000}}}) {
        const QSize size = grab.size;
        ChartViewHost host(size);
        host.showChart(chartFile(grab.chart), [](ChordProViewArguments &a) {
            // The bottom padding is 88 here, so the pictures show a chart that leaves extra room
            // below its last row.
            a.padding = QMarginsF(16, 8, 16, 88);
            a.highlightLines = HighlightLines{3, 5};
        });
        // The name takes the part of the file name before its first dot and the size, as in
        // chart_view_long_chart_1600x1000.
        saveWidgetGrab(host.window, QStringLiteral("chart_view_%1_%2x%3")
                                        .arg(QString::fromUtf8(grab.chart).section(u'.', 0, 0))
                                        .arg(size.width())
                                        .arg(size.height()));
        const ChartCanvas &canvas = *host.view->canvas();
        // No row reaches past its column or the window's right edge.
        for (int row = 0; row < canvas.rowCount(); ++row) {
            // Half a pixel is allowed for fractional text widths. The 16 in the next check is the
            // right padding set above, so at 1600 px a row may end at 1584.5 at most.
            EXPECT_LE(canvas.drawingAt(row).contentWidth, canvas.rowRect(row).width() + 0.5) << row;
            EXPECT_LE(canvas.rowRect(row).right(), size.width() - 16 + 0.5) << row;
        }
    }
}

} // namespace
