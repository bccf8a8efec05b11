/*
 * Checks that a pill's callbacks decide what it offers: a tap callback brings focus, keys and the
 * tooltip, and a clear callback brings a separate button. The last test covers the card that puts
 * an upper-case title above its child.
 */
#include "shell/widgets/metadata_pill.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/section_card.h"

#include "support/qt_printers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Asks the widget for its tooltip as a hover that rests would.
bool showsTooltipOn(QWidget &widget)
{
    // sendEvent delivers the event before it returns, so the tooltip's state can be read right
    // after it.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), widget.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&widget, &help);
    // Only direct children are searched, because a part inside the pill, such as the warning icon,
    // can have a tooltip of its own.
    const auto *tip = widget.findChild<ShortcutTooltip *>(QString(), Qt::FindDirectChildrenOnly);
    return tip != nullptr && tip->isShowing();
}

TEST(MetadataPill, OnlyATappablePillTakesFocusAnswersKeysAndShowsItsTooltip)
{
    int taps = 0;
    MetadataPill tappable(QStringLiteral("Key: G"), {.onTap = [&] { ++taps; }, .tooltip = QStringLiteral("Change key"),
                                                     .tooltipKeys = QStringLiteral("K")});
    tappable.show();
    EXPECT_EQ(tappable.focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(&tappable, Qt::LeftButton);
    QTest::keyClick(&tappable, Qt::Key_Return);
    QTest::keyClick(&tappable, Qt::Key_Space);
    // The click, Return and Space make three taps; this fourth press must not add one.
    QTest::keyClick(&tappable, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(taps, 3) << "Ctrl+Enter is the dialog's";
    EXPECT_TRUE(showsTooltipOn(tappable));
    EXPECT_EQ(tappable.findChild<ShortcutTooltip *>(QString(), Qt::FindDirectChildrenOnly)->keysLabel(), "K");

    MetadataPill fixed(QStringLiteral("Key: G"), {.tooltip = QStringLiteral("Change key")});
    fixed.show();
    EXPECT_EQ(fixed.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(showsTooltipOn(fixed)) << "a tooltip without a tap callback is not shown";
    // Qt's own tooltip text is empty as well, so the text cannot appear by that way either.
    EXPECT_TRUE(fixed.toolTip().isEmpty());
}

TEST(MetadataPill, ShowsTheWarningAndClearsThroughItsOwnButtonOnly)
{
    int taps = 0;
    int clears = 0;
    MetadataPill pill(QStringLiteral("120 BPM"), {.icon = LucideGlyph::rabbit, .onTap = [&] { ++taps; },
                                                  .onClear = [&] { ++clears; }, .warning = QStringLiteral("Above 300")});
    pill.show();
    ASSERT_NE(pill.warningIcon(), nullptr);
    EXPECT_EQ(pill.warningIcon()->findChild<ShortcutTooltip *>()->message(), "Above 300");
    ASSERT_NE(pill.clearButton(), nullptr);
    // Both counters are read after this one click, which shows that it does not also reach the
    // pill around the button.
    pill.clearButton()->click();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(taps, 0) << "clearing is not a tap";

    // With no options given, neither extra part is created, so both getters return null.
    MetadataPill plain(QStringLiteral("4/4"), {});
    EXPECT_EQ(plain.warningIcon(), nullptr);
    EXPECT_EQ(plain.clearButton(), nullptr);
}

TEST(SectionCard, TitlesItsChildInUpperCaseAbove)
{
    auto *body = new QWidget;
    body->setMinimumSize(200, 40);
    SectionCard card(QStringLiteral("Band members"), body);
    // The card takes its preferred size before it is shown, so the positions compared below come
    // from a finished layout.
    card.resize(card.sizeHint());
    card.show();
    EXPECT_EQ(card.titleLabel()->text(), "BAND MEMBERS");
    EXPECT_EQ(body->parentWidget(), &card);
    EXPECT_LE(card.titleLabel()->geometry().bottom(), body->geometry().top());
    EXPECT_EQ(card.titleLabel()->x(), body->x()) << "both left-aligned";
}

} // namespace
