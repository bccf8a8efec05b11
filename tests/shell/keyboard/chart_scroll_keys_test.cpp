/*
 * Checks how keys and page turns become scroll positions of a chart. The first two tests feed
 * plain numbers to decidePageTurn and chartScrollOffset, which need no widget. The last one sends
 * key events through chartScrollKeyHandler to a real QScrollArea and reads the scroll bar, whose
 * value carries over from one step to the next.
 */
#include "shell/keyboard/chart_scroll_keys.h"
#include "shell/keyboard/key_combination.h"
#include "shell/keyboard/page_turn.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// the decision types and not in the unnamed one below.
void PrintTo(const PageTurnWithinChart &decision, std::ostream *out)
{
    *out << "within chart to " << decision.targetOffset;
}

void PrintTo(const PageTurnAtBoundary &, std::ostream *out)
{
    *out << "at boundary";
}

namespace {

using enum PageTurnDirection;

TEST(DecidePageTurn, TurnsAPageWithinTheChartOrReportsItsEnd)
{
    struct Case {
        PageTurnDirection direction;
        double maxExtent;
        double offset;
        PageTurnDecision expected;
    };
    // With a viewport of 500 a turn moves 450, nine tenths of it: 0 goes to 450 and 700 back to
    // 250. The rows around half a unit fix the tolerance: 999.6 of 1000 already counts as the end,
    // while 999.4 still turns the page.
    const std::vector<Case> cases{
        {advance, 1000, 0, PageTurnWithinChart{450}},
        {back, 1000, 0, PageTurnAtBoundary{}},
        {advance, 1000, 800, PageTurnWithinChart{1000}}, // clamped from 1250
        {advance, 1000, 999.6, PageTurnAtBoundary{}},
        {advance, 1000, 999.4, PageTurnWithinChart{1000}},
        {back, 1000, 0.6, PageTurnWithinChart{0}}, // clamped
        {back, 1000, 0.4, PageTurnAtBoundary{}},
        {back, 1000, 700, PageTurnWithinChart{250}},
        {advance, 0, 0, PageTurnAtBoundary{}}, // a chart that fits is at both ends
        {back, 0, 0, PageTurnAtBoundary{}},
    };
    for (const Case &row : cases) {
        // The rows have no names, so a failure is traced by its direction, extent and offset.
        SCOPED_TRACE(::testing::Message() << (row.direction == advance ? "advance" : "back") << " m=" << row.maxExtent
                                          << " o=" << row.offset);
        EXPECT_EQ(decidePageTurn(row.direction, row.maxExtent, row.offset, 500), row.expected);
    }
}

TEST(ChartScrollOffset, MovesByLinesPagesAndToTheEnds)
{
    // The numbers are the current offset, the largest offset and the viewport height. From 960 a
    // line down would pass the end, and from 30 a line up would pass the start, so the two cover
    // both clamps.
    const ChartScrollExtent at30{30, 1000, 500};
    const ChartScrollExtent at960{960, 1000, 500};
    // An empty expected value means the key is not a scroll key, which differs from 0.0, a valid
    // target even where nothing moves.
    struct Case {
        const char *name;
        KeyPress press;
        ChartScrollExtent extent;
        std::optional<double> expected;
    };
    // A line is 80 and a page 450: 30 becomes 110 or 480, and 960 becomes 510 going up. 960 + 80
    // is clamped to 1000 and 30 - 80 to 0. Shift is tolerated on the arrow, but Ctrl, Alt and Meta
    // rule the key out.
    const std::vector<Case> cases{
        {"Up from 30", KeyPress::fromQt(Qt::Key_Up, Qt::NoModifier), at30, 0.0},
        {"Shift+Up from 30", KeyPress::fromQt(Qt::Key_Up, Qt::ShiftModifier), at30, 0.0},
        {"Ctrl+Up", KeyPress::fromQt(Qt::Key_Up, Qt::ControlModifier), at30, std::nullopt},
        {"Alt+Down", KeyPress::fromQt(Qt::Key_Down, Qt::AltModifier), at30, std::nullopt},
        {"Meta+Down", KeyPress::fromQt(Qt::Key_Down, Qt::MetaModifier), at30, std::nullopt},
        {"Down", KeyPress::fromQt(Qt::Key_Down, Qt::NoModifier), at30, 110.0},
        {"Down near the end", KeyPress::fromQt(Qt::Key_Down, Qt::NoModifier), at960, 1000.0},
        {"repeated Down", KeyPress::fromQt(Qt::Key_Down, Qt::NoModifier, true), at30, 110.0},
        {"Page Down", KeyPress::fromQt(Qt::Key_PageDown, Qt::NoModifier), at30, 480.0},
        {"Page Up", KeyPress::fromQt(Qt::Key_PageUp, Qt::NoModifier), at960, 510.0},
        {"Home", KeyPress::fromQt(Qt::Key_Home, Qt::NoModifier), at960, 0.0},
        {"End", KeyPress::fromQt(Qt::Key_End, Qt::NoModifier), at30, 1000.0},
        {"Page Down on a chart that fits", KeyPress::fromQt(Qt::Key_PageDown, Qt::NoModifier), {0, 0, 500}, 0.0},
        {"a letter", KeyPress::fromQt(Qt::Key_J, Qt::NoModifier), at30, std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(chartScrollOffset(row.press, row.extent), row.expected);
    }
}

TEST(ChartScrollKeyHandler, JumpsTheAreaAtOnceAndLetsOtherKeysTravelOn)
{
    QScrollArea area;
    auto *content = new QWidget;
    // Content of 2000 in an area about 500 high leaves a long range, so the two line steps below
    // stay clear of the end.
    content->setFixedSize(300, 2000);
    area.setWidget(content);
    area.resize(320, 500);
    area.show();
    QScrollBar *bar = area.verticalScrollBar();
    // Without a range the bar would stay at 0 and the later checks would mean nothing, so the test
    // stops here.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(30);

    // The event is returned as an unnamed value and so is built in place, without a copy.
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        return QKeyEvent(QEvent::KeyPress, key, modifiers, QString(), repeat);
    };
    EXPECT_TRUE(chartScrollKeyHandler(&area, press(Qt::Key_Down)));
    EXPECT_EQ(bar->value(), 110);
    // The value continues from the previous step: 110 + 80 = 190.
    EXPECT_TRUE(chartScrollKeyHandler(&area, press(Qt::Key_Down, Qt::NoModifier, true)));
    EXPECT_EQ(bar->value(), 190) << "a key repeat scrolls 80 more";
    EXPECT_TRUE(chartScrollKeyHandler(&area, press(Qt::Key_End)));
    EXPECT_EQ(bar->value(), bar->maximum());
    // The bar is at its end here and each of these three keys must be refused. If Ctrl+Up or the
    // release of Home were taken for a scroll, the bar would leave the maximum and the check after
    // them would fail.
    EXPECT_FALSE(chartScrollKeyHandler(&area, press(Qt::Key_Up, Qt::ControlModifier)));
    EXPECT_FALSE(chartScrollKeyHandler(&area, press(Qt::Key_A)));
    EXPECT_FALSE(chartScrollKeyHandler(&area, QKeyEvent(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier)));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(chartScrollKeyHandler(nullptr, press(Qt::Key_Home))) << "no attached scroll position";
}

} // namespace
