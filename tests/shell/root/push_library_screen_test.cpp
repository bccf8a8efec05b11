/*
 * Checks the order of steps when a page opens through pushLibraryScreen(): the message goes, the
 * page is built and becomes current, and the returned task stays pending until the page is popped.
 * A small coroutine awaits that task and sets a flag, which the test reads after draining the
 * event queue.
 */
#include "fakes/virtual_clock.h"
#include "shell/root/page_stack.h"
#include "shell/root/push_library_screen.h"
#include "shell/root/shell_message_bar.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

namespace {

// The task is taken by value, so it lives in this coroutine's frame; the flag is only pointed to
// and must outlive it.
Task<> noteWhenPushedPageCloses(Task<> push, bool *closed)
{
    co_await push;
    *closed = true;
}

void runPostedWork()
{
    QCoreApplication::processEvents();
    // processEvents() alone does not deliver deferred deletions outside a running event loop, so
    // they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

TEST(PushLibraryScreen, RemovesTheMessageFirstPushesThePageAndCompletesWhenItCloses)
{
    VirtualClock clock;
    QWidget host;
    host.resize(800, 600);
    PageStack stack(&host);
    ShellMessageBar messages(clock, stack);
    stack.push(Route{QStringLiteral("home"), RouteKind::page, new QWidget()});
    messages.showMessage(QStringLiteral("Saved"));
    ASSERT_EQ(messages.currentText(), "Saved");

    auto *page = new QWidget();
    QString messageWhileBuilding = QStringLiteral("not built");
    bool closed = false;
    // The checks below follow without event processing, so building and pushing must happen within
    // this call.
    Task<> watcher = noteWhenPushedPageCloses(pushLibraryScreen(PageContext{stack, messages},
                                                                [&] {
                                                                    messageWhileBuilding = messages.currentText();
                                                                    return page;
                                                                }),
                                              &closed);

    EXPECT_EQ(messageWhileBuilding, "") << "the bar goes before the page is built";
    EXPECT_TRUE(stack.isCurrent(page));
    EXPECT_EQ(stack.topPage(), page) << "a full-screen page, not a dialog";
    runPostedWork();
    EXPECT_FALSE(closed) << "open pages keep their opener waiting";

    EXPECT_TRUE(stack.pop());
    runPostedWork();
    EXPECT_TRUE(closed);
    EXPECT_EQ(stack.top()->name, "home");
}
