/*
 * Checks a stepper that is given its value as text and keeps no count: the owner's step handler
 * changes the number and hands in a fresh Config, and a missing handler disables that button.
 * Further tests cover the tooltip wording, the compact sizes and the cutting of long values.
 */
#include "shell/widgets/stepper_control.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/icon_button.h"

#include "support/qt_printers.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

ShortcutTooltip *tooltipOf(QWidget *control)
{
    // The search stops at direct children, so a tooltip deeper inside the control is not mistaken
    // for its own; the result is null when there is none.
    return control->findChild<ShortcutTooltip *>(QString(), Qt::FindDirectChildrenOnly);
}

TEST(StepperControl, ButtonsRunTheirStepsAndAreDisabledWithout)
{
    int lines = 1;
    StepperControl *stepper = nullptr;
    std::function<StepperControl::Config()> config;
    // A named std::function, so that the handlers can build the next Config from it. They refer to
    // the test's own variables and not to c, which is gone once it is returned.
    config = [&] {
        StepperControl::Config c;
        c.label = QStringLiteral("Covers");
        c.valueText = QString::number(lines) + QStringLiteral(" line") + (lines == 1 ? "" : "s");
        c.valueWidth = 60;
        // Set at 2 and 3 lines; at 1 the handler stays empty, which is what disables the button.
        if (lines > 1)
            c.onDecrement = [&] {
                --lines;
                stepper->setConfig(config());
            };
        if (lines < 3)
            c.onIncrement = [&] {
                ++lines;
                stepper->setConfig(config());
            };
        return c;
    };
    StepperControl control(config());
    // The control needs a Config before it exists, so the handlers reach it through this pointer,
    // filled before the first click.
    stepper = &control;
    control.show();

    EXPECT_FALSE(control.decrementButton()->isEnabled());
    EXPECT_TRUE(control.incrementButton()->isEnabled());
    QTest::mouseClick(control.incrementButton(), Qt::LeftButton);
    QTest::mouseClick(control.incrementButton(), Qt::LeftButton);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(control.valueLabel()->text(), "3 lines");
    EXPECT_FALSE(control.incrementButton()->isEnabled());
    QTest::mouseClick(control.incrementButton(), Qt::LeftButton);
    EXPECT_EQ(lines, 3) << "a disabled button does nothing";
    QTest::mouseClick(control.decrementButton(), Qt::LeftButton);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(control.valueLabel()->width(), 60);
}

TEST(StepperControl, TooltipsDefaultToTheLabelOrTheStepWords)
{
    StepperControl::Config c;
    c.label = QStringLiteral("Covers");
    c.incrementKeys = QStringLiteral("Shift +");
    StepperControl labelled(c);
    EXPECT_EQ(tooltipOf(labelled.decrementButton())->message(), "Covers -1");
    EXPECT_EQ(tooltipOf(labelled.incrementButton())->message(), "Covers +1");
    EXPECT_EQ(tooltipOf(labelled.incrementButton())->keysLabel(), "Shift +");

    StepperControl bare(StepperControl::Config{});
    EXPECT_EQ(tooltipOf(bare.decrementButton())->message(), "step down");
    EXPECT_EQ(tooltipOf(bare.incrementButton())->message(), "step up");

    c.decrementTooltip = QStringLiteral("Transpose down");
    // The label is still Covers, yet the given text wins over "Covers -1", and the button must not
    // end up with the old tooltip beside the new one.
    labelled.setConfig(c);
    EXPECT_EQ(tooltipOf(labelled.decrementButton())->message(), "Transpose down");
    EXPECT_EQ(labelled.decrementButton()->findChildren<ShortcutTooltip *>().size(), 1) << "one tooltip per button";
}

TEST(StepperControl, CompactFormHasSmallerButtonsAndValue)
{
    StepperControl::Config c;
    c.valueText = QStringLiteral("+2");
    StepperControl regular(c);
    c.compact = true;
    StepperControl compact(c);
    EXPECT_EQ(compact.decrementButton()->size(), QSize(26, 26));
    EXPECT_EQ(compact.decrementButton()->buttonStyle().iconSize, 14);
    EXPECT_EQ(regular.decrementButton()->buttonStyle().iconSize, 17);
    EXPECT_LT(compact.valueLabel()->font().pixelSize(), regular.valueLabel()->font().pixelSize());
    EXPECT_EQ(regular.valueLabel()->font().weight(), QFont::DemiBold);
}

TEST(StepperControl, ALongValueIsCutWithAnEllipsis)
{
    StepperControl::Config c;
    c.valueText = QStringLiteral("A value far too long for its box");
    c.valueWidth = 34;
    StepperControl control(c);
    control.show();
    EXPECT_TRUE(control.valueLabel()->isElided());
    EXPECT_TRUE(control.valueLabel()->shownText().endsWith(QChar(0x2026)));
}

} // namespace
