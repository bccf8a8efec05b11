/*
 * Checks the colored dot of a band chip at two levels: first as a plain function from band and
 * sync flags to a color and tooltip, then on real widgets by reading back a painted pixel. The
 * widget tests also cover how the chip grows when expanded and how a click reaches the opener set
 * on the band's menu state. In the last test three chips share one SyncStatusController, so a
 * single reported change shows which of them react to it.
 */
#include "shell/menu_widgets/band_chip.h"

#include "fakes/virtual_clock.h"
#include "shell/menu/band_menu_state.h"
#include "shell/widgets/band_chip_dot.h"
#include "shell/widgets/elided_label.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(BandChip, DotFollowsTheBandAndTheSyncPhase)
{
    struct Case {
        const char *name;
        bool cloud, hasStatus, signedOut;
        SyncPhase phase;
        QRgb color;
        QString tooltip;
    };
    // The rows fix which input wins. The second row sets signedOut and the error phase together
    // yet expects grey without a tooltip, so a missing status is decided before the sign-in, and
    // the sign-in before the phase.
    const Case cases[] = {
        {"local band", false, true, false, SyncPhase::error, kBandDotGrey, ""},
        {"cloud band without status", true, false, true, SyncPhase::error, kBandDotGrey, ""},
        {"signed out", true, true, true, SyncPhase::idle, kBandDotGrey, "Sync paused - not signed in"},
        {"idle", true, true, false, SyncPhase::idle, kBandDotGreen, ""},
        {"syncing", true, true, false, SyncPhase::syncing, kBandDotAmber, ""},
        {"offline", true, true, false, SyncPhase::offline, kBandDotAmber, ""},
        {"error", true, true, false, SyncPhase::error, kBandDotRed, ""},
        {"paused", true, true, false, SyncPhase::paused, kBandDotRed, ""},
    };
    for (const Case &c : cases) {
        const BandChipDot dot = bandChipDot(c.cloud, c.hasStatus, c.signedOut, c.phase);
        EXPECT_EQ(dot.color, c.color) << c.name;
        EXPECT_EQ(dot.tooltip, c.tooltip) << c.name;
    }
}


namespace {

// Renders the dot into an image and samples its middle, away from the rounded edge. grab() also
// paints widgets that were not shown, which the sync status test relies on.
QColor dotColorOf(BandChip &chip)
{
    return chip.pill()->dot()->grab().toImage().pixelColor(BandHubPill::kDotPx / 2, BandHubPill::kDotPx / 2);
}

} // namespace

TEST(BandChip, NamesTheBandWhenExpandedAndOpensTheRodoDad)
{
    BandMenuState band;
    QList<QWidget *> openedFrom;
    band.setOpener([&](QWidget *context) { openedFrom << context; });
    BandChip chip({QStringLiteral("The Night Shift"), &band}, false);
    chip.show();
    EXPECT_FALSE(chip.nameLabel()->isVisible());
    EXPECT_EQ(chip.sizeHint(), QSize(BandChip::kCollapsedWidthPx, BandHubPill::kHeightPx));
    chip.setExpanded(true);
    // The chip has no parent layout here, so the test has to give it its new size itself.
    chip.resize(chip.sizeHint());
    EXPECT_TRUE(chip.nameLabel()->isVisible());
    EXPECT_GT(chip.sizeHint().width(), BandChip::kCollapsedWidthPx);
    EXPECT_LE(chip.nameLabel()->width(), BandHubPill::kNameMaxWidthPx);
    const QRect dot = chip.pill()->dot()->geometry();
    // QRect::right() is left + width - 1, so the last pixel column of the pill is width() - 1; the
    // same holds for the bottom.
    EXPECT_EQ(dot.right(), chip.pill()->width() - 1 - BandHubPill::kDotInsetPx);
    EXPECT_EQ(dot.bottom(), chip.pill()->height() - 1 - BandHubPill::kDotInsetPx);
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(openedFrom, QList<QWidget *>{&chip});

    BandChip withoutOpener({QStringLiteral("Solo"), nullptr}, true);
    withoutOpener.show();
    QTest::mouseClick(&withoutOpener, Qt::LeftButton); // nothing to open, nothing happens
}

TEST(BandChip, TheDotFollowsTheSyncStatusOfASignedInCloudBand)
{
    VirtualClock clock;
    SyncStatusController status(clock);
    const int source = 0;
    status.reportError(QStringLiteral("boom"), &source);

    BandChip local({QStringLiteral("Garage"), nullptr, false, &status, false}, true);
    EXPECT_EQ(dotColorOf(local), QColor::fromRgba(kBandDotGrey));
    EXPECT_TRUE(local.pill()->dot()->toolTip().isEmpty());

    BandChip signedOut({QStringLiteral("Cloud"), nullptr, true, &status, true}, true);
    EXPECT_EQ(dotColorOf(signedOut), QColor::fromRgba(kBandDotGrey));
    EXPECT_EQ(signedOut.pill()->dot()->toolTip(), "Sync paused - not signed in");

    BandChip cloud({QStringLiteral("Cloud"), nullptr, true, &status, false}, true);
    EXPECT_EQ(dotColorOf(cloud), QColor::fromRgba(kBandDotRed));
    // The same source pointer that reported the error now reports success. Nothing is called on
    // the chips, so the dot has to pick up the change by itself.
    status.reportSynced(&source);
    EXPECT_EQ(dotColorOf(cloud), QColor::fromRgba(kBandDotGreen));
    EXPECT_EQ(dotColorOf(signedOut), QColor::fromRgba(kBandDotGrey)) << "signed out, the dot does not follow";
}
