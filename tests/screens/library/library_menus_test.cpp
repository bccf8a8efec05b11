/*
 * Checks how a keyboard request for an item's menu is carried out: through the item's button when
 * it is visible, else through a fallback, and that a menu opened at the keyboard anchor runs the
 * entry picked. Counters and a string list record which callbacks ran.
 */
#include "screens/library/library_menus.h"

#include "support/qt_printers.h"
#include "support/shell_fixture.h"

#include <QMenu>
#include <QPushButton>

namespace {

using LibraryMenus = ShellFixture;

TEST_F(LibraryMenus, TheHighlightedItemsMenuUsesItsButtonWhenShownElseTheFallback)
{
    int pressed = 0;
    int fallbacks = 0;
    QPushButton button(QStringLiteral("..."), firstPage);
    QObject::connect(&button, &QPushButton::clicked, [&] { ++pressed; });
    const auto fallback = [&] { ++fallbacks; };

    button.show();
    showHighlightedActionsMenu(false, &button, fallback);
    EXPECT_EQ(pressed + fallbacks, 0) << "not enabled: nothing";
    showHighlightedActionsMenu(true, &button, fallback);
    EXPECT_EQ(pressed, 1);
    button.hide();
    showHighlightedActionsMenu(true, &button, fallback);
    showHighlightedActionsMenu(true, nullptr, fallback);
    // One fallback comes from the hidden button and one from the null pointer, while the click
    // count stays at 1.
    EXPECT_EQ(fallbacks, 2);
    EXPECT_EQ(pressed, 1);
    showHighlightedActionsMenu(true, nullptr, {}); // no button, no fallback: nothing
}

TEST_F(LibraryMenus, KeyboardMenusOpenAtTheWindowCentreAndRunTheChosenEntry)
{
    // The anchor is in global coordinates, so it can be compared with the position of the popup
    // menu below.
    const QPoint anchor = keyboardMenuAnchor(firstPage);
    EXPECT_EQ(anchor, root.mapToGlobal(QPoint(root.width() / 2, root.height() / 2)));

    QStringList chosen;
    QMenu *menu = showLibraryTileActionMenu(firstPage, anchor,
                                            {{QStringLiteral("Edit"), [&] { chosen << QStringLiteral("edit"); }},
                                             {QStringLiteral("Delete"), [&] { chosen << QStringLiteral("delete"); }}});
    settle();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), anchor);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), "Delete");
    menu->actions()[1]->trigger();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("delete")});
    menu->close();
}

} // namespace
