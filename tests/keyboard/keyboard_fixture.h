/*
 * Gives each test a fake window shell with one focused page, the application-wide shortcuts and an
 * installed key dispatcher. A test sends keys to whatever holds the focus, may push further pages
 * with shortcuts of their own, and then inspects the shell or the help dialog. Pending work is run
 * after each of these steps, so effects that Qt defers are in place before the test looks.
 */
#pragma once

#include "fakes/fake_global_menu.h"
#include "fakes/fake_window_shell.h"
#include "keyboard/app_shortcut_registry.h"
#include "keyboard/app_shortcuts.h"
#include "keyboard/key_dispatcher.h"
#include "keyboard/pending_undo.h"
#include "keyboard/screen_shortcuts.h"
#include "keyboard/shortcuts_help.h"
#include "keyboard/shortcuts_help_dialog.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// A window with the root key bindings and the dispatcher installed on the application.
class KeyboardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qApp->installEventFilter(&dispatcher);
        new AppShortcuts(shell.window(), AppShortcuts::Services{shell, pendingUndo, help, &shell, &menu});
        firstPage = new QWidget;
        firstPage->setObjectName("firstPage");
        firstPage->setFocusPolicy(Qt::StrongFocus);
        shell.pushPage(firstPage);
        shell.showActive();
        // press() needs a focused widget, so the first page takes the focus before any test body
        // runs.
        firstPage->setFocus();
        settle();
    }
    void TearDown() override { qApp->removeEventFilter(&dispatcher); }

    // Sends a key press and release to the widget that has focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Looked up at each press, so a key follows focus moved by the one before. A failed
        // assertion here leaves only this function; the test itself goes on.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has focus";
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        settle();
    }
    // Runs posted work: deferred deletes and queued dependency changes.
    static void settle()
    {
        QCoreApplication::processEvents();
        // processEvents() alone may leave deleteLater() objects alive, so their deletion is forced
        // here. The second pass runs whatever those deletions posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    ScreenShortcuts::Services screenServices()
    {
        return ScreenShortcuts::Services{registry, shell, help, &menu, nullptr};
    }

    // Pushes a page wrapped in its screen shortcuts, focused.
    QWidget *pushScreen(const QString &name, ScreenShortcuts::Options options = {})
    {
        auto *page = new QWidget;
        page->setFocusPolicy(Qt::StrongFocus);
        // The name argument replaces any screenName already set in the options.
        options.screenName = name;
        new ScreenShortcuts(page, std::move(options), screenServices());
        shell.pushPage(page);
        page->setFocus();
        settle();
        return page;
    }

    // Null when the window holds no help dialog, so tests can also use it to check that help is
    // closed.
    ShortcutsHelpDialog *openHelp() const { return shell.window()->findChild<ShortcutsHelpDialog *>(); }

    // Members are built in this order and destroyed in reverse; help is built from registry and
    // shell, so it must stay below both.
    AppShortcutRegistry registry;
    PendingUndo pendingUndo;
    FakeGlobalMenu menu;
    FakeWindowShell shell;
    ShortcutsHelp help{registry, shell};
    KeyDispatcher dispatcher;
    QWidget *firstPage = nullptr;
};
