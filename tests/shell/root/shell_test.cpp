/*
 * Tests the parts of the shell one by one: the page stack with its pages and dialogs, the overlay
 * layers, the key filter and the message bar. Routes are pushed onto a stack whose first page
 * cannot be popped, and the topmost one is current. Message bars sit on a page and are timed by a
 * virtual clock, so the tests move time by hand. The tests that depend on focus activate their
 * window first.
 */
#include "fakes/virtual_clock.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/root/page_stack.h"
#include "shell/root/root_layers.h"
#include "shell/root/shell_message_bar.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

TEST(PageStack, TellsPagesFromDialogsAndKeepsTheTopRoute)
{
    QWidget host;
    host.resize(800, 600);
    PageStack stack(&host);
    auto *home = new QWidget();
    auto *editor = new QWidget();
    auto *dialog = new QWidget();
    // Pushed widgets have no parent and are not deleted by the test: the stack takes them over and
    // they go with the host.
    stack.push(Route{QStringLiteral("home"), RouteKind::page, home});
    EXPECT_FALSE(stack.pop()) << "the home page stays";
    stack.push(Route{QStringLiteral("editor"), RouteKind::page, editor});
    // Three routes now; popping the dialog makes the editor current again and leaves two.
    stack.push(Route{QStringLiteral("confirm"), RouteKind::dialog, dialog});
    EXPECT_EQ(stack.top()->name, "confirm");
    EXPECT_TRUE(stack.isCurrent(dialog));
    EXPECT_FALSE(stack.isCurrent(editor)) << "a dialog covers the page it was opened from";
    EXPECT_TRUE(stack.pop());
    EXPECT_TRUE(stack.isCurrent(editor));
    EXPECT_EQ(stack.size(), 2);
}

// A list that takes the focus as soon as it is shown.
class FocusedWhenShown final : public QWidget {
public:
    explicit FocusedWhenShown(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    // The host is already visible, so this runs while push() shows the page, and the focus is
    // inside the page before push() returns.
    void showEvent(QShowEvent *) override { setFocus(Qt::OtherFocusReason); }
};

TEST(PageStack, APushedPageFocusesItsFirstControlUnlessItsListTookTheFocusAsItShowed)
{
    QWidget host;
    host.resize(800, 600);
    PageStack stack(&host);
    stack.push(Route{QStringLiteral("home"), RouteKind::page, new QWidget()});
    host.show();
    // Qt gives the keyboard focus within the active window, so the host has to be shown and active
    // before the pages are pushed.
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    auto *plain = new QWidget();
    auto *back = new QPushButton(QStringLiteral("Back"), plain);
    stack.push(Route{QStringLiteral("plain"), RouteKind::page, plain});
    EXPECT_EQ(QApplication::focusWidget(), back);

    auto *withList = new QWidget();
    // By the rule checked above this button would get the focus. The list keeping it shows that
    // push() leaves a focus already taken inside the page alone.
    new QPushButton(QStringLiteral("Back"), withList);
    auto *list = new FocusedWhenShown(withList);
    stack.push(Route{QStringLiteral("list"), RouteKind::page, withList});
    EXPECT_EQ(QApplication::focusWidget(), list);
}

TEST(PageStack, APageMayRefuseToBePopped)
{
    QWidget host;
    PageStack stack(&host);
    stack.push(Route{QStringLiteral("home"), RouteKind::page, new QWidget()});
    bool allow = false;
    // The last field is asked when the route is about to be popped: false keeps the route and
    // makes pop() return false. The layout is spelled out only to reach that field.
    stack.push(Route{QStringLiteral("editor"), RouteKind::page, new QWidget(), DialogLayout::centredPanel, [&] { return allow; }});
    EXPECT_FALSE(stack.pop());
    EXPECT_EQ(stack.top()->name, "editor");
    allow = true;
    EXPECT_TRUE(stack.pop());
    EXPECT_EQ(stack.top()->name, "home");
}

TEST(PageStack, ADialogLayerCoversTheWindowAndCentresItsPanel)
{
    QWidget host;
    host.resize(1000, 700);
    PageStack stack(&host);
    stack.push(Route{QStringLiteral("home"), RouteKind::page, new QWidget()});
    auto *panel = new QWidget();
    panel->setFixedSize(400, 200);
    stack.push(Route{QStringLiteral("dialog"), RouteKind::dialog, panel});
    host.show();
    // The stack puts a dialog's widget into a layer that fills the host. In 1000 x 700 the 400 x
    // 200 panel starts at (300, 250), and both centres come to (499, 349).
    QWidget *layer = panel->parentWidget();
    EXPECT_EQ(layer->geometry(), host.rect());
    EXPECT_EQ(panel->geometry().center(), host.rect().center());
    auto *form = new QWidget();
    stack.push(Route{QStringLiteral("form"), RouteKind::dialog, form, DialogLayout::fullWindow});
    EXPECT_EQ(form->geometry(), host.rect());
}

TEST(PageStack, ItsRoutesGoTopFirstWithTheWindow)
{
    // The pages are the stacked widget's children, which would go in the order they came.
    auto *host = new QWidget();
    auto *stack = new PageStack(host);
    QStringList gone;
    for (const char *name : {"home", "band", "confirm", "songs"}) {
        auto *widget = new QWidget();
        // The lambda copies only the pointer, which is enough as the names are string literals;
        // gone must outlive the host.
        QObject::connect(widget, &QObject::destroyed, [&gone, name] { gone << QString::fromLatin1(name); });
        const bool dialog = QByteArray(name) == "confirm";
        stack->push(Route{QString::fromLatin1(name), dialog ? RouteKind::dialog : RouteKind::page, widget});
    }
    // The host owns the stack, so this one delete ends all four routes, in the reverse of the
    // order they were pushed, the dialog among the pages included.
    delete host;
    EXPECT_EQ(gone, (QStringList{"songs", "confirm", "band", "home"}));
}

TEST(RootLayers, OrdersTheOverlaysBottomToTop)
{
    RootLayers root;
    const QObjectList children = root.children();
    // Siblings are painted in the order of children(), later ones on top, so a greater index means
    // a higher layer.
    const auto position = [&](RootLayer layer) { return children.indexOf(root.layer(layer)); };
    EXPECT_LT(position(RootLayer::pages), position(RootLayer::environmentBadge));
    EXPECT_LT(position(RootLayer::environmentBadge), position(RootLayer::coachMarks));
    EXPECT_LT(position(RootLayer::coachMarks), position(RootLayer::globalMenu));
    // The menu layer lies above the pages; if it took the mouse, it would catch clicks meant for
    // them.
    EXPECT_FALSE(root.layer(RootLayer::pages)->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(root.layer(RootLayer::globalMenu)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

namespace {

// Delivers a key press and release to a window, as the platform does.
void typeKey(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // Sent to the window and not to the field, so that Qt routes the key to the focused widget
    // itself and the filter can see it on the way.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(window, &release);
}

} // namespace

TEST(AppKeyFilter, HandlersSeeKeysBeforeTheFocusedWidgetInTheOrderAdded)
{
    AppKeyFilter filter;
    QLineEdit field;
    field.show();
    QApplication::setActiveWindow(&field);
    field.setFocus();
    QStringList calls;
    // Returning false passes the key on to the second handler, then to the field.
    Subscription first = filter.addHandler([&](const QKeyEvent &e) {
        if (e.type() == QEvent::KeyPress)
            calls << QStringLiteral("first ") + e.text();
        return false;
    });
    Subscription second = filter.addHandler([&](const QKeyEvent &e) {
        if (e.type() == QEvent::KeyPress)
            calls << QStringLiteral("second ") + e.text();
        // Ctrl+B is consumed here, after the first handler has seen it.
        return e.key() == Qt::Key_B && e.modifiers() == Qt::ControlModifier;
    });
    typeKey(field.windowHandle(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    typeKey(field.windowHandle(), Qt::Key_B, Qt::ControlModifier, QStringLiteral("b"));
    EXPECT_EQ(field.text(), "a") << "an unconsumed key reaches the field once";
    // Two presses seen by two handlers make four entries; releases are not recorded.
    EXPECT_EQ(calls.size(), 4) << calls.join(", ").toStdString();
    // From here only the first handler is left, so "c" makes one entry.
    second.release();
    calls.clear();
    typeKey(field.windowHandle(), Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("first c")});
    EXPECT_EQ(field.text(), "ac");
}

TEST(ShellMessageBar, ShowsOneBarAtATimeForItsDuration)
{
    VirtualClock clock;
    QWidget host;
    PageStack pages(&host);
    ShellMessageBar messages(clock, pages);
    QWidget page;
    page.resize(800, 600);
    // "Saved" would end at 4 s. "Copied" replaces it at 3 s and runs until 7 s, so at 5 s it must
    // still show, and at 7 s the bar is gone.
    messages.show(&page, QStringLiteral("Saved"), std::chrono::seconds(4));
    clock.advance(std::chrono::seconds(3));
    messages.show(&page, QStringLiteral("Copied"), std::chrono::seconds(4));
    EXPECT_EQ(page.findChildren<QFrame *>(QStringLiteral("messageBar")).size(), 1);
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(messages.currentText(), "Copied") << "the replaced bar's timer no longer runs";
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(messages.currentText(), "");
}

TEST(ShellMessageBar, ABarWithAnActionStaysUntilItGoesAndSaysWhyOnce)
{
    VirtualClock clock;
    QWidget host;
    host.resize(800, 600);
    PageStack pages(&host);
    auto *page = new QWidget;
    pages.push(Route{QStringLiteral("home"), RouteKind::page, page});
    ShellMessageBar messages(clock, pages);
    int pressed = 0;
    QStringList closed;
    // The closing callback keeps its own copy of name, because it runs after this lambda has
    // returned.
    const auto showUndo = [&](const QString &name) {
        messages.showWithAction(QStringLiteral("Deleted \"%1\"").arg(name), MessageBarAction{QStringLiteral("Undo"), [&] { ++pressed; }},
                                [&closed, name] { closed << name; });
    };

    showUndo(QStringLiteral("Intro"));
    clock.advance(std::chrono::minutes(5));
    EXPECT_EQ(messages.currentText(), "Deleted \"Intro\"") << "no time-out";
    ASSERT_NE(messages.actionButton(), nullptr);
    EXPECT_EQ(messages.actionButton()->text(), "Undo");
    // The button runs the action and nothing else: the bar stays and no closing is reported.
    messages.actionButton()->click();
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(closed.isEmpty()) << "the action decides whether the bar goes";

    showUndo(QStringLiteral("Verse"));
    EXPECT_EQ(closed, QStringList{QStringLiteral("Intro")}) << "replaced";
    messages.dismissButton()->click();
    EXPECT_EQ(closed, (QStringList{QStringLiteral("Intro"), QStringLiteral("Verse")}));
    EXPECT_EQ(messages.currentText(), "");
    // The bar is gone from the page's children at once, with no event processing in between.
    EXPECT_EQ(page->findChildren<QFrame *>(QStringLiteral("messageBar")).size(), 0);

    showUndo(QStringLiteral("Outro"));
    messages.showMessage(QStringLiteral("Saved"));
    EXPECT_EQ(closed.last(), "Outro") << "a plain message replaces it too";
    EXPECT_EQ(messages.actionButton(), nullptr);
    // This hides the plain "Saved", which has no closing callback, so the count stays at three:
    // Intro, Verse and Outro, once each.
    messages.hideCurrent();
    EXPECT_EQ(closed.size(), 3);
}
