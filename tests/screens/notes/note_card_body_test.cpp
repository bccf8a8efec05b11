/*
 * Checks a note card on its own, without a chart: how its body scrolls under the wheel and which
 * mouse buttons tap it. The helpers build a card with fixed text metrics and send it wheel events
 * directly, so offsets can be worked out by hand.
 */
#include "screens/notes/note_card_body.h"

#include "shell/theme/app_theme.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// At label size 20 body lines are 25 apart and the body shows at most 100 of them.
NoteCardBody::Args cardArgs(const QString &body, std::function<void()> onTap = {})
{
    NoteCardBody::Args args;
    args.body = body;
    args.onTap = std::move(onTap);
    args.noteLabelSize = 20;
    return args;
}

// Answers whether the card took the wheel; a card that does not leaves it to the chart.
bool wheel(NoteCardBody &card, int notches)
{
    // Positive notches give a negative angle delta, which scrolls down towards the end of the
    // text.
    const QPointF at = card.cardRect().center();
    QWheelEvent event(at, card.mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&card, &event);
    return event.isAccepted();
}

// Four lines take 4 * 25 = 100 and just fit. Six take 150, so the offset can reach 150 - 100 = 50:
// one notch moves it to 40, and five more are cut off at 50.
TEST(NoteCardBody, AnOverflowingBodyScrollsWithinItsTextAndOneThatFitsLeavesTheWheel)
{
    const AppTheme theme = buildAppTheme(AppThemeChoice::backstage);
    NoteCardBody fits(cardArgs(QStringLiteral("1\n2\n3\n4")), theme);
    EXPECT_FALSE(fits.cardLayout().overflows);
    EXPECT_FALSE(wheel(fits, 1));
    EXPECT_EQ(fits.bodyOffset(), 0);

    NoteCardBody tall(cardArgs(QStringLiteral("1\n2\n3\n4\n5\n6")), theme);
    int scrollStarts = 0;
    tall.setOnScrollStart([&] { ++scrollStarts; });
    ASSERT_TRUE(tall.cardLayout().overflows);
    EXPECT_TRUE(wheel(tall, 1));
    EXPECT_EQ(tall.bodyOffset(), 40);
    EXPECT_TRUE(wheel(tall, 5));
    EXPECT_EQ(tall.bodyOffset(), 50) << "no further than the last line";
    wheel(tall, 1);
    EXPECT_EQ(scrollStarts, 2) << "a wheel that moves nothing is no scroll";
    // Nine notches up go far past the start, so the offset stops at 0.
    EXPECT_TRUE(wheel(tall, -9));
    EXPECT_EQ(tall.bodyOffset(), 0);
}

// The card without onTap gets the same clicks and must cope with the empty callback. On the own
// card the left and right buttons tap and the middle one does not, which makes two.
TEST(NoteCardBody, PrimaryAndSecondaryClicksTapAnOwnCardOnly)
{
    const AppTheme theme = buildAppTheme(AppThemeChoice::backstage);
    int taps = 0;
    NoteCardBody own(cardArgs(QStringLiteral("capo 3"), [&] { ++taps; }), theme);
    // The cards are never shown or laid out, so they get their size here before the click position
    // is computed.
    own.resize(own.sizeHint());
    NoteCardBody others(cardArgs(QStringLiteral("capo 3")), theme);
    others.resize(others.sizeHint());
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(&own, button, {}, own.cardRect().center().toPoint());
        QTest::mouseClick(&others, button, {}, others.cardRect().center().toPoint());
    }
    EXPECT_EQ(taps, 2);
}

} // namespace
