/*
 * Checks, on one row, how the sync status row turns the controller's reports into its label,
 * tooltip and Retry button, with errors shown, with errors held back and with the cloud paused.
 */
#include "screens/band/sync_status_row.h"

#include "fakes/virtual_clock.h"
#include "sync/sync_status_controller.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(SyncStatusRow, FollowsTheControllerHoldsErrorsAndOffersRetry)
{
    VirtualClock clock;
    SyncStatusController status(clock);
    // Only the address matters: it identifies the source that each report comes from.
    const int source = 0;
    int retries = 0;
    SyncStatusRow row(status, [&] { ++retries; }, false);
    row.show();
    EXPECT_EQ(row.label()->text(), "Up to date");
    EXPECT_EQ(row.label()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(row.retryButton()->isHidden());

    status.reportError(QStringLiteral("<b>refused</b>"), &source);
    EXPECT_EQ(row.label()->text(), "Sync error");
    EXPECT_EQ(row.toolTip(), "<b>refused</b>");
    ASSERT_FALSE(row.retryButton()->isHidden());
    row.retryButton()->click();
    EXPECT_EQ(retries, 1);

    // The error is still in the controller; holding only changes how the row shows it.
    row.setHoldErrors(true);
    EXPECT_EQ(row.label()->text(), "Syncing...");
    EXPECT_TRUE(row.retryButton()->isHidden()) << "no Retry while errors are held";

    status.reportPaused(&source);
    EXPECT_EQ(row.label()->text(), "Cloud paused");
    EXPECT_FALSE(row.retryButton()->isHidden()) << "Retry for paused too";

    // Built while the controller is still paused, a state in which the first row does show Retry.
    SyncStatusRow withoutRetry(status, {}, false);
    withoutRetry.show();
    EXPECT_TRUE(withoutRetry.retryButton()->isHidden()) << "only with a retry action";
}
