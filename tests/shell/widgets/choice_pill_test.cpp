/*
 * Exercises a pill that reports choices through a callback and leaves its selected state to the
 * caller, along with its steady size and its delayed tooltip.
 */
#include "shell/widgets/choice_pill.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "support/qt_printers.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ChoicePill, CallsBackOnAClickOrKeysWithoutChangingItsOwnSelection)
{
    int chosen = 0;
    ChoicePill pill(QStringLiteral("Italic"), false, [&] { ++chosen; });
    pill.show();
    QTest::mouseClick(&pill, Qt::LeftButton);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(pill.isSelected()) << "the caller selects it";
    pill.setFocus();
    QTest::keyClick(&pill, Qt::Key_Space);
    // With the click and Space, Return and the keypad's Enter bring the count to 4. Ctrl+Return
    // must then leave it there.
    QTest::keyClick(&pill, Qt::Key_Return);
    QTest::keyClick(&pill, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(chosen, 4);
    QTest::keyClick(&pill, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(chosen, 4) << "Ctrl+Enter is the dialog's";
    EXPECT_EQ(pill.focusPolicy(), Qt::StrongFocus);
}

TEST(ChoicePill, KeepsItsSizeWhenChosen)
{
    ChoicePill pill(QStringLiteral("Chorus"), false, {});
    // Taken before the selection changes, so any extra width or height of the selected look would
    // show as a difference.
    const QSize unselected = pill.sizeHint();
    pill.setSelected(true);
    EXPECT_EQ(pill.sizeHint(), unselected);
}

TEST(ChoicePill, ShowsItsLabelAndSuffixAsTooltipAfter600Ms)
{
    ChoicePill pill(QStringLiteral("Dark"), true, {}, QStringLiteral(" theme"));
    const auto *tooltip = pill.findChild<ShortcutTooltip *>();
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->message(), QStringLiteral("Dark theme"));
    // The delay is read from the tooltip's timer, so the test does not have to wait for it.
    const auto *wait = tooltip->findChild<QTimer *>();
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->interval(), 600);
}

} // namespace
