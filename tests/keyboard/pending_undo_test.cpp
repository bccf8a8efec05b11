/*
 * Checks that a fired undo runs once and takes its message down with it, and that a token disarms
 * only the undo it was handed out for.
 */
#include "keyboard/pending_undo.h"

#include <gtest/gtest.h>

namespace {

class RecordingBar final : public MessageBarHost {
public:
    void showMessage(const QString &) override {}
    void showWithAction(const QString &, MessageBarAction, std::function<void()>) override {}
    void hideCurrent() override { ++hides; }
    int hides = 0;
};

TEST(PendingUndo, firesTheArmedUndoOnceAndHidesItsMessage)
{
    PendingUndo undo;
    RecordingBar bar;
    int restored = 0;
    undo.fire(); // nothing armed
    undo.arm([&] { ++restored; }, &bar);
    EXPECT_TRUE(undo.isArmed());
    undo.fire();
    // The first call used the undo up, so this one finds nothing armed and both counts stay at 1.
    undo.fire();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(bar.hides, 1);
    EXPECT_FALSE(undo.isArmed());
}

TEST(PendingUndo, anOldTokenNeverDisarmsANewerUndo)
{
    PendingUndo undo;
    QString restored;
    const auto first = undo.arm([&] { restored = "first"; }, nullptr);
    const auto second = undo.arm([&] { restored = "second"; }, nullptr);
    undo.disarm(first); // the first message closing
    ASSERT_TRUE(undo.isArmed());
    undo.fire();
    EXPECT_EQ(restored, "second");
    undo.arm([] {}, nullptr);
    // The second undo has already fired, so its token is as stale as the first.
    undo.disarm(second);
    EXPECT_TRUE(undo.isArmed());
}

} // namespace
