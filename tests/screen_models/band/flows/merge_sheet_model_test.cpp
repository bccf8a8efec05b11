/*
 * Builds merge offers by hand and checks the texts a merge sheet derives from them and the target
 * it selects. The selection starts at the active band if that is among the targets, else at the
 * first, and chooseTarget moves it by index. The label and the match line follow the selection, so
 * they are read again after each move.
 */
#include "screen_models/band/flows/merge_sheet_model.h"

#include <gtest/gtest.h>

namespace {

Band mergeBand(const char *id, const char *name, const char *code = "ABC123")
{
    return Band(Band::Fields{QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(code), {}, {}, {}, false});
}

LocalBandMergeOffer mergeOffer(std::vector<Band> targets)
{
    // The source is "Garage" with 3 songs and 1 setlist, the numbers the title repeats. No
    // duplicates are noted; a test that needs them adds them by target id.
    LocalBandMergeOffer offer{mergeBand("local", "Garage", "LOCAL1"), 3, 1, std::move(targets), {}};
    return offer;
}

} // namespace

TEST(MergeSheetModelTest, OneTargetIsNamedWithoutPillsAndSeveralPreferTheActiveBand)
{
    // The active band "elsewhere" is not among the targets, so the model falls back to the one it
    // has.
    MergeSheetModel single(mergeOffer({mergeBand("a", "Wedding Band")}), QStringLiteral("elsewhere"));
    EXPECT_FALSE(single.showsTargetPills());
    // The label carries the key hint "(Y)"; the tooltip is the same text without it.
    EXPECT_EQ(single.confirmLabel(), QStringLiteral("Add to Wedding Band (Y)"));
    EXPECT_EQ(single.confirmTooltip(), QStringLiteral("Add to Wedding Band"));
    EXPECT_EQ(single.title(), QStringLiteral("You have 3 songs and 1 setlist on this device"));
    EXPECT_EQ(single.body(), QStringLiteral("They live in \"Garage\", which never left this device. Add them to your band so they are "
                                            "backed up and shared?"));

    const std::vector<Band> targets{mergeBand("a", "Wedding Band"), mergeBand("b", "Duo"), mergeBand("c", "Trio")};
    MergeSheetModel active(mergeOffer(targets), QStringLiteral("b"));
    EXPECT_TRUE(active.showsTargetPills());
    EXPECT_EQ(active.target().id(), QStringLiteral("b"));
    MergeSheetModel first(mergeOffer(targets), std::nullopt);
    EXPECT_EQ(first.target().id(), QStringLiteral("a"));
    // The index counts targets in the offer's order, so 2 is "Trio".
    first.chooseTarget(2);
    EXPECT_EQ(first.confirmLabel(), QStringLiteral("Add to Trio (Y)"));
}

TEST(MergeSheetModelTest, ATargetNamedLikeTheSourceReadsSharedAndMatchesAreCounted)
{
    // " garage " equals "Garage" once outer blanks and case are ignored. The texts still show the
    // name as stored, hence the doubled spaces in the expected strings.
    LocalBandMergeOffer offer = mergeOffer({mergeBand("a", " garage "), mergeBand("b", "Duo"), mergeBand("c", "Trio")});
    // Counts of 1 and 4 cover the singular and plural wording. "c" has no entry, and for it the
    // match line is absent rather than speaking of 0 songs.
    offer.duplicatesByTarget.insert(QStringLiteral("a"), 1);
    offer.duplicatesByTarget.insert(QStringLiteral("b"), 4);
    MergeSheetModel model(offer, std::nullopt);
    EXPECT_TRUE(model.sameNameAsSource());
    EXPECT_EQ(model.confirmLabel(), QStringLiteral("Add to  garage  (shared) (Y)"));
    EXPECT_EQ(model.matchLine(), QStringLiteral("1 song already has a match in  garage . Both copies are kept - nothing is replaced."));
    model.chooseTarget(1);
    EXPECT_EQ(model.matchLine(), QStringLiteral("4 songs already have a match in Duo. Both copies are kept - nothing is replaced."));
    model.chooseTarget(2);
    EXPECT_EQ(model.matchLine(), std::nullopt);
}

TEST(MergeSheetModelTest, ABandHoldingOnlyNotesOffersPracticeNotes)
{
    LocalBandMergeOffer offer = mergeOffer({mergeBand("a", "Duo")});
    // With neither songs nor setlists the title can't list counts, so it names practice notes
    // instead.
    offer.songCount = 0;
    offer.setlistCount = 0;
    EXPECT_EQ(MergeSheetModel(offer, std::nullopt).title(), QStringLiteral("You have practice notes on this device"));
}
