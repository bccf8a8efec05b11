/*
 * Checks the arithmetic that decides where a row's notes go and how tall they become. The tuck
 * chooses between cards beside the text and pins, and cards are then moved down past the stacks
 * already placed in the column. The text tests fix the font sizes and height caps from which a
 * stack's height is estimated. Expected values are exact, so changing a gap or a limit means
 * working the numbers here out again.
 */
#include "screen_models/notes/note_placement.h"

#include "screen_models/notes/note_text.h"

#include <gtest/gtest.h>

namespace {

// The room for cards is the column less the widest row, the gap of 8 and another 8: 600 - 320 - 8
// - 8 = 264, cut to 220. Pins start 8 after the row's own width, 300 + 8 = 308, but no further
// right than 600 - 32 = 568.
TEST(ComputeNoteTuck, PutsCardsInAMarginThatHoldsTheNarrowestCardElsePins)
{
    struct Case {
        const char *name;
        double rowWidth;
        double widest;
        NoteTuckPlacement tuck;
    };
    const Case cases[] = {
        {"room 264: cards at 328, at most 220 wide", 300, 320, {false, 328, 220}},
        {"room 104: pins after the row's own text", 300, 480, {true, 308, 0}},
        {"pins never nearer the edge than 32", 590, 590, {true, 568, 0}},
        {"a row wider than its column", 900, 900, {true, 568, 0}},
        {"room exactly the minimum: cards", 300, 464, {false, 472, 120}},
        {"any less: pins", 300, 464.5, {true, 308, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(computeNoteTuck(600, c.rowWidth, c.widest), c.tuck) << c.name;
    // The last two arguments replace the gap and the narrowest card: 600 - 400 - 16 - 8 = 176,
    // which is enough for 160.
    EXPECT_EQ(computeNoteTuck(600, 300, 400, 16, 160), (NoteTuckPlacement{false, 416, 176})) << "the wide single column's profile";
}

// The room on the right is the column less the pin's position and 44. Below 120 the overlay opens
// the other way, with the position less 12 as its room. For 300 and 200 that is 56 on the right,
// so it turns and gets 200 - 12 = 188. Widths stay between 0 and 220.
TEST(ComputeNotePinOverlay, OpensTowardsTheRoom)
{
    EXPECT_EQ(computeNotePinOverlay(600, 488), (NotePinOverlayPlacement{true, 220})) << "68 right of the pin";
    EXPECT_EQ(computeNotePinOverlay(600, 100), (NotePinOverlayPlacement{false, 220}));
    EXPECT_EQ(computeNotePinOverlay(600, 436), (NotePinOverlayPlacement{false, 120})) << "120 exactly right of it";
    EXPECT_EQ(computeNotePinOverlay(300, 200), (NotePinOverlayPlacement{true, 188}));
    EXPECT_EQ(computeNotePinOverlay(40, 0), (NotePinOverlayPlacement{true, 0}));
}

TEST(NoteCardClearanceTop, GoesFourBelowEveryOverlappingStack)
{
    const std::vector<PlacedNoteStack> placed{{100, 300, 520}, {180, 0, 200}, {400, 600, 700}};
    EXPECT_EQ(noteCardClearanceTop({}, 300, 520, 50), 0);
    EXPECT_EQ(noteCardClearanceTop(placed, 300, 520, 50), 54);
    // This span meets the first two stacks, and the lower bottom decides: 180 + 4 - 50 = 134,
    // measured from the row's top at 50.
    EXPECT_EQ(noteCardClearanceTop(placed, 150, 320, 50), 134);
    EXPECT_EQ(noteCardClearanceTop(placed, 520, 600, 50), 0) << "edges that only touch do not overlap";
    EXPECT_EQ(noteCardClearanceTop(placed, 300, 520, 200), 0) << "stacks above the row";
}

TEST(PlaceApparatus, RecordsCardStacksAndReservesOnlyForAPushedDownOne)
{
    std::vector<PlacedNoteStack> placed{{100, 300, 520}};
    EXPECT_EQ(placeApparatus({true, 308, 0}, 40, 50, placed), (PlacedApparatus{0, 0})) << "pins";
    EXPECT_EQ(placed.size(), 1u) << "pins record nothing";

    EXPECT_EQ(placeApparatus({false, 0, 200}, 40, 50, placed), (PlacedApparatus{0, 0})) << "beside, not below, the first stack";
    // The card spans 328 to 548 and so meets the stack that ends at 100. It moves down 100 + 4 -
    // 50 = 54, and the row reserves 54 + 40 = 94.
    EXPECT_EQ(placeApparatus({false, 328, 220}, 40, 50, placed), (PlacedApparatus{54, 94})) << "4 below the first stack's bottom";
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed.back().bottom, 50 + 54 + 40);
    EXPECT_EQ(placed.back().left, 328);
    EXPECT_EQ(placed.back().right, 548);
}

TEST(ExtendCoveredRowWindow, CoversAtLeastThreeRowsAndTheTarget)
{
    const auto twenty = [](int) { return 20.0; };
    // Rows 2, 3 and 4 are the minimum of three and cover 60, so a target of 61 is the first to
    // need row 5.
    EXPECT_EQ(extendCoveredRowWindow(10, twenty, 2, 0), 4);
    EXPECT_EQ(extendCoveredRowWindow(10, twenty, 2, 60), 4);
    EXPECT_EQ(extendCoveredRowWindow(10, twenty, 2, 61), 5);
    EXPECT_EQ(extendCoveredRowWindow(10, twenty, 2, 1000), 9) << "the column ends";
    EXPECT_EQ(extendCoveredRowWindow(4, twenty, 3, 10), 3);
}

TEST(NoteText, SizesFromTheLabelSize)
{
    // Label sizes are three quarters of the given size, held between 12 and 24: 28 gives 21, while
    // 40 would give 30.
    EXPECT_EQ(noteLabelSizeFor(10), 12);
    EXPECT_EQ(noteLabelSizeFor(28), 21);
    EXPECT_EQ(noteLabelSizeFor(40), 24);
    // Header labels take 0.85 of the label size, held between 10 and 18.
    EXPECT_DOUBLE_EQ(noteHeaderLabelSize(12), 10.2);
    EXPECT_EQ(noteHeaderLabelSize(10), 10);
    EXPECT_EQ(noteHeaderLabelSize(24), 18);
    EXPECT_EQ(noteBodyCap(16), 92);
    EXPECT_EQ(noteBodyCap(20), 100);
}

TEST(NoteText, ABodyOverflowsOnlyWhenTallerThanTheCap)
{
    const NoteTextStyles styles = NoteTextStyles::forLabelSize(20); // lines 25 apart, cap 100
    const QString four = QStringLiteral("one\ntwo\nthree\nfour");
    EXPECT_EQ(noteBodyWrappedHeight(four, styles, 220), 100);
    EXPECT_FALSE(noteBodyOverflows(four, styles, 220)) << "exactly the cap";
    EXPECT_TRUE(noteBodyOverflows(four + QStringLiteral("\nfive"), styles, 220));
    EXPECT_GT(noteBodyWrappedHeight(QStringLiteral("a long note that wraps in a narrow card"), styles, 60), 25);
}

TEST(NoteText, EstimatesAStackFromItsTexts)
{
    const NoteTextStyles styles = NoteTextStyles::forLabelSize(16); // lines 20 apart, cap 92
    const double header = estimateNoteHeaderHeight(styles);
    EXPECT_GE(header, noteHeaderLabelSize(16) + 1);
    const double stack = estimateNoteApparatusHeight(
        styles, {{QStringLiteral("capo 3"), false}, {QStringLiteral("1\n2\n3\n4\n5\n6"), true}}, 220);
    // Each note adds 12 + 4 around its body. The second also has a header with 2 below it, and its
    // six lines of 20 are cut from 120 to the cap of 92.
    EXPECT_DOUBLE_EQ(stack, (12 + 20 + 4) + (header + 2 + 12 + 92 + 4));
}

} // namespace
