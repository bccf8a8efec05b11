#pragma once

#include "fakes/virtual_clock.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/shortcuts_help_dialog.h"
#include "shell/menu/screen_shortcuts.h"
#include "shell/menu_widgets/global_menu_host.h"
#include "shell/menu_widgets/global_menu_overlay.h"
#include "shell/root/app_root.h"
#include "shell/root/modal_layer.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

// The application's shell with the keyboard joined to it, shown and active, over a home page.
// Keys arrive at its window as the platform delivers them, so they take the application's path:
// the app-wide key filter's handlers, then the dispatcher from the focused widget outward.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.resize(1000, 700);
        firstPage = page(QStringLiteral("home"));
        pushPage(firstPage);
        root.show();
        QApplication::setActiveWindow(&root);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        firstPage->setFocus();
        settle();
    }

    // The screens go before the keyboard they are bound to, as in the application.
    void TearDown() override
    {
        while (root.pages().top() != nullptr)
            root.pages().remove(root.pages().top()->widget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QWidget *page(const QString &name)
    {
        auto *widget = new QWidget;
        widget->setObjectName(name);
        widget->setFocusPolicy(Qt::StrongFocus);
        return widget;
    }

    // A key press and release at the window, with the text the platform would give it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(root.windowHandle(), static_cast<Qt::Key>(key), modifiers);
        settle();
    }

    // Runs posted work: deferred deletes and queued dependency changes.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    PageStack &pages() { return root.pages(); }
    void pushPage(QWidget *page) { root.pages().push(Route{page->objectName(), RouteKind::page, page}); }
    QWidget *topRoute() { return root.pages().top() != nullptr ? root.pages().top()->widget : nullptr; }
    // A click on the dim barrier of the top dialog, beside its panel.
    void clickBarrier()
    {
        QWidget *panel = topRoute();
        auto *layer = panel != nullptr ? qobject_cast<ModalLayer *>(panel->parentWidget()) : nullptr;
        ASSERT_NE(layer, nullptr) << "no dialog on top";
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(1, 1));
        settle();
    }

    ScreenShortcuts::Services screenServices() { return ScreenShortcuts::Services{registry, root.pages(), help, &menuServices}; }

    // Pushes a page wrapped in its screen shortcuts, focused.
    QWidget *pushScreen(const QString &name, ScreenShortcuts::Options options = {})
    {
        QWidget *screen = page(name);
        options.screenName = name;
        new ScreenShortcuts(screen, std::move(options), screenServices());
        pushPage(screen);
        screen->setFocus();
        settle();
        return screen;
    }

    ShortcutsHelpDialog *openHelp() const { return root.findChild<ShortcutsHelpDialog *>(); }
    // The open global menu, or none.
    GlobalMenuOverlay *openMenu() { return keyboard.menuHost().openMenu(); }

    VirtualClock clock;
    AppKeyFilter keys;
    AppRoot root{clock};
    ShellKeyboard keyboard{root, keys};
    MenuServices &menuServices = keyboard.menu();
    GlobalMenuController &menu = menuServices.controller;
    AppShortcutRegistry &registry = keyboard.registry();
    PendingUndo &pendingUndo = keyboard.pendingUndo();
    ShortcutsHelp &help = keyboard.help();
    QWidget *firstPage = nullptr;
};
