/*
 * Checks PendingUndo, which holds one undo callback at a time. arm stores the callback and returns
 * a token, fire runs it once, and disarm has no effect with the token of an earlier arm.
 */
#include "shell/keyboard/pending_undo.h"

#include <gtest/gtest.h>

namespace {

class RecordingBar final : public MessageBarHost {
public:
    void showMessage(const QString &message) override { current = message; }
    void showWithAction(const QString &message, MessageBarAction, std::function<void()>) override { current = message; }
    void hideCurrent() override
    {
        ++hides;
        current.clear();
    }
    int hides = 0;
    QString current;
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
    undo.fire();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(bar.hides, 1);
    EXPECT_FALSE(undo.isArmed());
}

TEST(PendingUndo, aMessageTheUndoShowsAtOnceStays)
{
    PendingUndo undo;
    RecordingBar bar;
    bar.showWithAction(QStringLiteral("Deleted \"Gig\""), MessageBarAction{}, {});
    // This undo shows a message of its own. The bar must not be hidden after the callback has run,
    // because hideCurrent would then clear the new message.
    undo.arm([&] { bar.showMessage(QStringLiteral("Couldn't restore \"Gig\".")); }, &bar);
    undo.fire();
    EXPECT_EQ(bar.current, QStringLiteral("Couldn't restore \"Gig\"."));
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
    // The token in second belongs to an undo that has already fired, so it must not remove the one
    // armed here.
    undo.arm([] {}, nullptr);
    undo.disarm(second);
    EXPECT_TRUE(undo.isArmed());
}

} // namespace
