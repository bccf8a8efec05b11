#include "shell/root/push_library_screen.h"

#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/root/page_stack.h"

#include <QWidget>
#include <variant>

Task<> pushLibraryScreen(PageContext context, std::function<QWidget *()> buildPage)
{
    context.messages.hideCurrent();
    QWidget *page = buildPage();
    // The stack deletes a page it removes, so the page's end is its closing.
    DialogOutcome<std::monostate> closed;
    QObject::connect(page, &QObject::destroyed, [closed] { closed.complete(std::monostate{}); });
    context.pages.push(Route{page->objectName(), RouteKind::page, page});
    co_await closed;
}
