/*
 * Drives a GlobalMenuController through binding, opening, closing and unbinding, with plain
 * integers standing for screens. The fixture owns the controller, the flag that its active check
 * reads and the list of open-state notices, so a test changes the flag or calls the controller and
 * then compares state and notices. Refreshes of pinned controls are deferred, so those tests
 * process pending events before they read the new revision.
 */
#include "shell/menu/global_menu_controller.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

std::vector<GlobalMenuItem> oneItem()
{
    GlobalMenuItem item;
    item.label = QStringLiteral("Print");
    return {item};
}

class GlobalMenuControllerTest : public ::testing::Test {
protected:
    // The active check reads the fixture's flag at the time of the call, so a test can cover or
    // uncover a screen after binding it. Omitted keys give the default label, and an omitted
    // builder means no pinned controls.
    void bindScreen(const void *screen, const QString &name, std::optional<QString> keys = std::nullopt,
                    GlobalMenuController::PinnedControlsBuilder pinned = {})
    {
        controller.bind(screen, name, oneItem, [this] { return active; }, std::move(keys), std::move(pinned));
    }

    GlobalMenuController controller;
    bool active = true;
    // Only the addresses of these two are used, as screen identities; their values don't matter.
    int songs = 0;
    int chart = 0;
    QList<bool> notified;
    // Declared last so that the controller and the list exist before the subscription is made, and
    // are destroyed after it.
    Subscription listening = controller.openState().subscribe([this](const bool &open) { notified << open; });
};

TEST_F(GlobalMenuControllerTest, OpensOnlyForAnActiveBoundScreen)
{
    controller.open();
    EXPECT_FALSE(controller.isOpen()) << "nothing bound";
    EXPECT_TRUE(controller.buildItems().empty());

    bindScreen(&songs, QStringLiteral("Songs"));
    active = false;
    controller.toggle();
    EXPECT_FALSE(controller.isOpen()) << "covered by a dialog, or in a hidden tab";
    active = true;
    controller.toggle();
    EXPECT_TRUE(controller.isOpen());
    // Opening an open menu changes nothing and sends no notice, so the toggle after it closes the
    // menu and the list holds just true and false.
    controller.open();
    controller.toggle();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(notified, (QList<bool>{true, false})) << "one notice per opening and closing";
    EXPECT_EQ(controller.buildItems().size(), 1u);
    EXPECT_EQ(controller.keysLabel(), "F2 or `");
}

TEST_F(GlobalMenuControllerTest, AnotherScreenBindingClosesTheMenuAndOnlyTheBoundScreenUnbinds)
{
    bindScreen(&songs, QStringLiteral("Songs"));
    controller.open();
    bindScreen(&songs, QStringLiteral("Songs"));
    EXPECT_TRUE(controller.isOpen()) << "the same screen binding again keeps it open";
    // A different screen pointer replaces the binding and closes the menu, and the name and keys
    // text now come from the new screen.
    bindScreen(&chart, QStringLiteral("Edit Song"), QStringLiteral("F2"));
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(controller.screenName(), "Edit Song");
    EXPECT_EQ(controller.keysLabel(), "F2");

    controller.open();
    controller.unbind(&songs);
    EXPECT_TRUE(controller.isOpen()) << "an older screen's disposal leaves the newer binding";
    EXPECT_EQ(controller.boundScreen(), &chart);
    // Unbinding the current screen closes the menu, clears the pointer and brings back the default
    // keys text, after which open has no effect.
    controller.unbind(&chart);
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(controller.boundScreen(), nullptr);
    EXPECT_EQ(controller.keysLabel(), "F2 or `");
    controller.open();
    EXPECT_FALSE(controller.isOpen());
}

TEST_F(GlobalMenuControllerTest, PinnedControlsRefreshOncePerFrameAndOnlyForTheBoundOpenScreen)
{
    int built = 0;
    bindScreen(&chart, QStringLiteral("Chart View"), std::nullopt, [&](QWidget *parent) {
        ++built;
        return new QWidget(parent);
    });
    controller.refreshPinnedControls(&chart);
    processPendingEvents();
    EXPECT_EQ(controller.pinnedRevision().value(), 0) << "closed: nothing to refresh";

    controller.open();
    // Five requests before the event loop runs collapse into one step, so the revision goes from 0
    // to 1. The request for songs is ignored because chart is bound.
    for (int i = 0; i < 5; ++i)
        controller.refreshPinnedControls(&chart);
    controller.refreshPinnedControls(&songs);
    EXPECT_EQ(controller.pinnedRevision().value(), 0) << "after the frame, not during it";
    processPendingEvents();
    EXPECT_EQ(controller.pinnedRevision().value(), 1);
    controller.refreshPinnedControls(&chart);
    processPendingEvents();
    EXPECT_EQ(controller.pinnedRevision().value(), 2);

    controller.bumpPinnedControlsRevision();
    // Unlike a refresh request, this raises the revision at once, without the event loop, but it
    // too does nothing while the menu is closed.
    EXPECT_EQ(controller.pinnedRevision().value(), 3);
    controller.close();
    controller.bumpPinnedControlsRevision();
    EXPECT_EQ(controller.pinnedRevision().value(), 3);

    QWidget parent;
    EXPECT_NE(controller.buildPinnedControls(&parent), nullptr);
    EXPECT_EQ(built, 1);
    // Binding again without a builder drops the earlier one, so building gives null and built
    // stays at 1.
    bindScreen(&songs, QStringLiteral("Songs"));
    EXPECT_EQ(controller.buildPinnedControls(&parent), nullptr);
}

} // namespace
