/*
 * Checks the two steps from a stop's text to its card: coachMarkCaption puts click for tap, then
 * parseCoachMarkCaptionSpans cuts the result into plain and bold pieces. The last test runs both
 * on the tour's own texts, so rewording those can fail it.
 */
#include "shell/tour/model/coach_mark_caption.h"
#include "shell/tour/model/coach_mark_stop.h"

#include <gtest/gtest.h>

TEST(CoachMarkCaption, ReadsClickForEveryWholeWordTap)
{
    struct Case {
        const char *text;
        const char *shown;
    };
    // Tap and tap change as whole words and keep the case of their first letter; stars and
    // punctuation end a word, while TAP and longer words stay.
    const Case cases[] = {
        {"Tap this song", "Click this song"},
        {"**tap the pencil**", "**click the pencil**"},
        {"Tap here, then tap there.", "Click here, then click there."},
        {"TAP stays, so do tapping and Taps", "TAP stays, so do tapping and Taps"},
        {"a tap.", "a click."},
        {"untap", "untap"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(coachMarkCaption(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(CoachMarkCaption, SplitsBoldPartsAtEveryPairOfStars)
{
    using Spans = std::vector<CoachMarkCaptionSpan>;
    // Each ** switches between plain and bold, so one pair in the middle gives three pieces.
    EXPECT_EQ(parseCoachMarkCaptionSpans(QStringLiteral("This is a **Song**. Go.")),
              (Spans{{QStringLiteral("This is a "), false}, {QStringLiteral("Song"), true}, {QStringLiteral(". Go."), false}}));
    EXPECT_EQ(parseCoachMarkCaptionSpans(QStringLiteral("**Rodo Dad** is here")),
              (Spans{{QStringLiteral("Rodo Dad"), true}, {QStringLiteral(" is here"), false}}))
        << "the empty piece before the first pair is left out";
    EXPECT_EQ(parseCoachMarkCaptionSpans(QStringLiteral("plain")), (Spans{{QStringLiteral("plain"), false}}));
    EXPECT_EQ(parseCoachMarkCaptionSpans(QStringLiteral("a **open")),
              (Spans{{QStringLiteral("a "), false}, {QStringLiteral("open"), true}}))
        << "an unpaired ** still turns the rest bold";
    EXPECT_TRUE(parseCoachMarkCaptionSpans(QString()).empty());
}

TEST(CoachMarkCaption, TheSecondStopShowsClickThePencilInBold)
{
    const QString shown = coachMarkCaption(coachMarkStops()[1].text);
    // The replacement runs first and must leave the stars alone, or the bold piece would be lost
    // here.
    const auto spans = parseCoachMarkCaptionSpans(shown);
    const auto pencil = std::find_if(spans.begin(), spans.end(), [](const CoachMarkCaptionSpan &s) { return s.text.contains(QStringLiteral("pencil")); });
    // Ends the test before an end iterator is dereferenced below.
    ASSERT_NE(pencil, spans.end());
    EXPECT_EQ(pencil->text, QStringLiteral("click the pencil"));
    EXPECT_TRUE(pencil->bold);
    EXPECT_EQ(coachMarkCaption(coachMarkStops()[0].text),
              QStringLiteral("This is a **Song**. Click this song to see it in **Chart View**."));
}
