/*
 * Covers links that arrive before anyone listens for them. The first launch link is kept apart and
 * handed out once on request, while later ones queue until a listener is set, which receives them
 * in order and then gets new ones directly.
 */
#include "held_incoming_links.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(HeldIncomingLinks, TheFirstLaunchLinkIsInitialOnceAndTheRestWaitForTheListener)
{
    HeldIncomingLinks links({QStringLiteral("a"), QStringLiteral("b")});
    links.receive(QStringLiteral("c"));
    EXPECT_EQ(links.initialLink(), QStringLiteral("a"));
    EXPECT_EQ(links.initialLink(), QString());

    QStringList delivered;
    links.setListener([&](const QString &link) { delivered << link; });
    links.receive(QStringLiteral("d"));
    EXPECT_EQ(delivered, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
}

TEST(HeldIncomingLinks, ALinkArrivingWhileHeldOnesAreDeliveredKeepsItsPlace)
{
    HeldIncomingLinks links({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QStringList delivered;
    links.setListener([&](const QString &link) {
        delivered << link;
        // The new link arrives from inside the delivery of "b", while "c" is still held, so it
        // must queue behind "c" rather than overtake it.
        if (link == QStringLiteral("b"))
            links.receive(QStringLiteral("late"));
    });
    EXPECT_EQ(delivered, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("late")}));
    // Setting a listener does not use up the initial link.
    EXPECT_EQ(links.initialLink(), QStringLiteral("a"));
}
