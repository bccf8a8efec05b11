/*
 * Reaches an item's actions from the keyboard and builds the pop-up menu that lists them. A
 * visible menu button is clicked in code, so the keyboard runs the same handlers as the mouse.
 */
#include "screens/library/library_menus.h"

#include "common/async/fire_and_forget.h"

#include <QAbstractButton>
#include <QMenu>

void showHighlightedActionsMenu(bool enabled, QAbstractButton *menuButton, const std::function<void()> &fallback)
{
    if (!enabled)
        return;
    if (menuButton != nullptr && menuButton->isVisible()) {
        menuButton->click();
        return;
    }
    if (fallback)
        fallback();
}

QPoint keyboardMenuAnchor(const QWidget *context)
{
    const QWidget *window = context->window();
    return window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
}

QMenu *showLibraryTileActionMenu(QWidget *context, QPoint position, std::vector<LibraryTileMenuEntry> entries)
{
    auto *menu = new QMenu(context->window());
    menu->setObjectName(QStringLiteral("libraryTileActionMenu"));
    // popup() below returns at once, so the menu must outlive this call; the returned pointer is
    // good only until the menu closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (LibraryTileMenuEntry &entry : entries) {
        QAction *action = menu->addAction(entry.label);
        QObject::connect(action, &QAction::triggered, menu, [run = std::move(entry.onSelected), label = entry.label] {
            if (!run)
                return;
            // An exception must not leave a slot and unwind through Qt's event loop, so it is
            // reported here.
            try {
                run();
            } catch (...) {
                reportUnhandledError(QStringLiteral("library menu: ") + label, std::current_exception());
            }
        });
    }
    menu->popup(position);
    return menu;
}
