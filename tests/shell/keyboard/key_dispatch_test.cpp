/*
 * Drives key presses through a whole shell and checks who gets to handle them. A key starts at the
 * focused widget and travels outwards through the key scopes until an enabled action takes it,
 * with the root's pop of the page as the last stop for Esc. The tests push screens with their own
 * actions, press keys and then read the page count, the menu, the help and the messages, which the
 * fixture shares among them. Focus decides where a key starts, so the tests that need a certain
 * field or screen focus it before pressing.
 */
#include "support/shell_fixture.h"

#include "shell/keyboard/key_dispatcher.h"
#include "shell/keyboard/key_scope.h"
#include "shell/keyboard/tab_active.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"

#include "support/qt_printers.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using K = KeyCombination;

// A screen that registers its entries while it exists, as screens do.
class RegisteringScreen final : public QWidget {
public:
    // The registration passes this as its owner, and the destructor names the same owner to undo
    // it, so the entries last as long as the widget.
    RegisteringScreen(AppShortcutRegistry &registry, QString name, std::vector<ShortcutEntry> entries)
        : m_registry(registry), m_name(std::move(name))
    {
        // A plain QWidget takes no focus by default, and without it setFocus would have no effect
        // and keys would not start at this screen.
        setFocusPolicy(Qt::StrongFocus);
        m_registry.registerScreen(m_name, std::move(entries), this);
    }
    ~RegisteringScreen() override { m_registry.unregisterScreen(m_name, this); }

private:
    // Held by reference, so the registry has to outlive the screen, whose destructor still calls
    // it.
    AppShortcutRegistry &m_registry;
    QString m_name;
};

// Label and description are fillers, since these tests look at the activator and the intent alone.
ShortcutEntry bound(K keys, IntentKind intent)
{
    ShortcutEntry e;
    e.activators = {keys};
    e.keysLabel = QStringLiteral("k");
    e.description = QStringLiteral("d");
    e.intent = intent;
    return e;
}

// Wraps a ready value in a Task, because confirmLeave has to return one even when the answer is
// known at once.
Task<bool> answer(bool value)
{
    co_return value;
}

using KeyDispatch = ShellFixture;

TEST_F(KeyDispatch, escPopsThePageAndRemovesTheMessageFirst)
{
    pushScreen(QStringLiteral("Setlist Detail"));
    root.messages().showMessage(QStringLiteral("Deleted \"Intro\""));
    ASSERT_EQ(pages().size(), 2);
    // A single Esc must do both: take the page off and clear the message shown on it.
    press(Qt::Key_Escape);
    EXPECT_EQ(pages().size(), 1);
    EXPECT_TRUE(root.messages().currentText().isEmpty());
    // At the first route Esc does nothing.
    firstPage->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(pages().size(), 1);
}

TEST_F(KeyDispatch, aDisabledScreenActionStandsAsideSoEscReachesTheRootsPop)
{
    // The second lambda given to Action::run is the condition under which the action is enabled.
    // It reads picking by reference at the time of the key press, so flipping the variable
    // switches the action without registering it again.
    bool picking = true;
    int cancelled = 0;
    ScreenShortcuts::Options options;
    options.actions.set(IntentKind::Cancel, Action::run([&] { ++cancelled; }, [&] { return picking; }));
    pushScreen(QStringLiteral("Chart View"), std::move(options));

    press(Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1) << "while it has something to cancel, the screen's own action runs";
    EXPECT_EQ(pages().size(), 2);

    picking = false;
    // The count stays at 1 because the disabled action is skipped, and the same key travels on to
    // the root.
    press(Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(pages().size(), 1) << "with nothing of its own to cancel, Esc goes back";
}

TEST_F(KeyDispatch, popGuardAsksTheLeaveConfirmationAndKeepsThePageOnNo)
{
    // Read by reference inside confirmLeave, so the same screen refuses the first Esc and allows
    // the second. The asked counter shows that each attempt asks once.
    bool mayLeave = false;
    int asked = 0;
    ScreenShortcuts::Options options;
    options.confirmLeave = [&](QWidget *) {
        ++asked;
        return answer(mayLeave);
    };
    pushScreen(QStringLiteral("Edit Song"), std::move(options));
    press(Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pages().size(), 2);
    mayLeave = true;
    press(Qt::Key_Escape);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(pages().size(), 1);
}

TEST_F(KeyDispatch, popGuardClosesAnOpenMenuInsteadOfPopping)
{
    pushScreen(QStringLiteral("Setlist Detail"));
    menu.open();
    ASSERT_TRUE(menu.isOpen());
    // Called directly, without a key, to show that the page stack itself closes the menu first and
    // leaves its 2 pages alone.
    pages().maybePop();
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(pages().size(), 2);
    menu.open();
    press(Qt::Key_Escape);
    EXPECT_FALSE(menu.isOpen()) << "Esc closes only the menu";
    EXPECT_EQ(pages().size(), 2);
}

// The screen binds Esc to EditItem, which must win over the universal meaning of Esc. The second
// half pushes another screen of the same name to show that the binding belonged to the first
// widget and not to the name.
TEST_F(KeyDispatch, screenEntryOverridesAUniversalOneAndGoesWithTheScreen)
{
    int edited = 0;
    auto *screen = new RegisteringScreen(registry, QStringLiteral("Chart View"),
                                         {bound(K::plain(Qt::Key_Escape), IntentKind::EditItem)});
    ScreenShortcuts::Options options;
    options.screenName = QStringLiteral("Chart View");
    options.actions.set(IntentKind::EditItem, Action::run([&] { ++edited; }));
    new ScreenShortcuts(screen, std::move(options), screenServices());
    // The page is pushed first and focused afterwards, so that the Esc below starts inside this
    // screen.
    pushPage(screen);
    screen->setFocus();
    settle();

    press(Qt::Key_Escape);
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(pages().size(), 2);

    // Removing the route must destroy the screen, since its destructor is what takes the entries
    // out of the registry. The next check relies on that.
    pages().popRouteOf(screen);
    settle();
    EXPECT_TRUE(registry.forScreen(QStringLiteral("Chart View")).empty());
    pushScreen(QStringLiteral("Chart View"));
    press(Qt::Key_Escape);
    // The count is unchanged and the page is gone, so Esc has its universal meaning again.
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(pages().size(), 1);
}

TEST_F(KeyDispatch, guardedFieldTypesSlashQuestionMarkAndBackquote)
{
    QWidget *page = pushScreen(QStringLiteral("Edit Song"));
    auto *field = new QLineEdit(page);
    // The guard lets the field keep keys that are both text and shortcuts. Without it the slash,
    // the question mark and the backquote could act as shortcuts instead of being typed.
    TextEntryShortcutGuard::install(field);
    field->show();
    field->setFocus();
    press(Qt::Key_Slash);
    press(Qt::Key_Question, Qt::ShiftModifier);
    press(Qt::Key_QuoteLeft);
    EXPECT_EQ(field->text(), QStringLiteral("/?`"));
    EXPECT_FALSE(help.isOpen());
    EXPECT_FALSE(menu.isOpen());

    // Other bindings still act from inside the field: F2 opens the menu, Ctrl+/ the help.
    press(Qt::Key_F2);
    EXPECT_TRUE(menu.isOpen());
    // F2 is a toggle, so the second press closes the menu and has to return the focus to the field
    // the user was typing in.
    press(Qt::Key_F2);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(QApplication::focusWidget(), field) << "the field has the focus again";
    press(Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_TRUE(help.isOpen());
}

TEST_F(KeyDispatch, searchFieldLetsTheBackquoteOpenTheMenu)
{
    QWidget *page = pushScreen(QStringLiteral("Songs"));
    auto *search = new QLineEdit(page);
    // The true argument makes the exception for the backquote: it opens the menu and must not end
    // up in the search text as well.
    TextEntryShortcutGuard::install(search, true);
    search->show();
    search->setFocus();
    press(Qt::Key_QuoteLeft);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_TRUE(search->text().isEmpty());
}

TEST_F(KeyDispatch, unguardedSlashReachesTheScreensSearchAction)
{
    int focused = 0;
    ScreenShortcuts::Options options;
    options.actions.set(IntentKind::FocusSearch, Action::run([&] { ++focused; }));
    pushScreen(QStringLiteral("Songs"), std::move(options));
    // Both keys lead to the same FocusSearch intent, so the counter reaches 2.
    press(Qt::Key_Slash);
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(focused, 2);
    // With Alt the combination does not match.
    press(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(focused, 2);
}

TEST_F(KeyDispatch, ctrlZRestoresTheDeletedItemOnlyWhileItsMessageShows)
{
    QWidget *page = pushScreen(QStringLiteral("Songs"));
    auto *field = new QLineEdit(page);
    field->show();
    field->setFocus();
    // Typing gives the field an undo history of its own, so Ctrl+Z has two possible meanings in
    // this test.
    QTest::keyClicks(field, QStringLiteral("abc"));

    QStringList items = {"Intro", "Verse"};
    // Deletes an item the way a screen would: it shows the message and arms the undo. The callback
    // disarms by token, so a message that goes away can be matched to its own deletion and not to
    // a later one.
    auto deleteItem = [&](const QString &name) {
        items.removeAll(name);
        // The callback is handed over before arm() returns the real token. Sharing the value lets
        // the callback read the number stored afterwards, where a plain copy would keep the 0.
        auto token = std::make_shared<PendingUndo::Token>(0);
        root.messages().showMessage(QStringLiteral("Deleted \"%1\"").arg(name), [this, token] { pendingUndo.disarm(*token); });
        *token = pendingUndo.arm([&items, name] { items.append(name); }, &root.messages());
    };

    deleteItem(QStringLiteral("Intro"));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(items.contains(QStringLiteral("Intro")));
    EXPECT_TRUE(root.messages().currentText().isEmpty());
    // The pending undo took the key, so the typed text must be untouched.
    EXPECT_EQ(field->text(), QStringLiteral("abc"));

    deleteItem(QStringLiteral("Verse"));
    root.messages().hideCurrent(); // the message went away
    // With its message gone the undo is disarmed, so the same key now falls through to the field.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(items.contains(QStringLiteral("Verse")));
    EXPECT_NE(field->text(), QStringLiteral("abc")); // the field's own undo
}

TEST_F(KeyDispatch, aDisabledActionInAFieldLetsTheKeyTravelOnToTheNextEnabledOne)
{
    int inner = 0;
    QWidget *page = pushScreen(QStringLiteral("Songs"));
    auto *field = new QLineEdit(page);
    field->show();
    field->setFocus();
    KeyMap map;
    map.bind(K::plain(Qt::Key_Escape), IntentKind::Cancel);
    KeyScope::on(field)->setKeyMap(map);
    // The field has both the binding and the action, but the condition is false for good. A match
    // alone must not consume the key.
    KeyScope::on(field)->setAction(IntentKind::Cancel, Action::run([&] { ++inner; }, [] { return false; }));
    // The field's Cancel is disabled, so Esc reaches the root's, which pops the page.
    press(Qt::Key_Escape);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(pages().size(), 1);
    // With no enabled action anywhere the key ends unconsumed.
    auto *alone = new QLineEdit;
    KeyScope::on(alone)->setKeyMap(map);
    KeyScope::on(alone)->setAction(IntentKind::Cancel, Action::run([&] { ++inner; }, [] { return false; }));
    // Dispatched directly to a widget without a parent, so there is no root scope to fall back on
    // and the result must be false.
    EXPECT_FALSE(KeyDispatcher::dispatch(alone, KeyPress::fromQt(Qt::Key_Escape, Qt::NoModifier)));
    // The widget has no parent to delete it, so the test does so itself.
    delete alone;
}

TEST_F(KeyDispatch, screenBindsToTheMenuWhenShownAndRestoresFocusWhenItsTabReturns)
{
    auto *tab = new QWidget;
    // The tab is marked active before the screen inside it is created and shown, so the screen can
    // bind to the menu straight away.
    TabActive::set(tab, true);
    auto *layout = new QVBoxLayout(tab);
    auto *list = new QWidget(tab);
    list->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(list);
    int restored = 0;
    ScreenShortcuts::Options options;
    options.screenName = QStringLiteral("Songs");
    // Counts the requests to restore focus. The expected value of 1 further down also shows that
    // the first display of the screen made none.
    options.restoreFocus = [&] { ++restored; };
    new ScreenShortcuts(list, std::move(options), screenServices());
    pushPage(tab);
    settle();
    EXPECT_EQ(menu.screenName(), QStringLiteral("Songs"));

    // An inactive tab keeps its screen on the page stack, but that screen must no longer answer
    // for the menu.
    TabActive::set(tab, false);
    menu.open();
    EXPECT_FALSE(menu.isOpen()) << "a screen in a hidden tab does not open the menu";
    TabActive::set(tab, true);
    EXPECT_EQ(restored, 1);

    pushScreen(QStringLiteral("Setlist Detail"));
    EXPECT_EQ(menu.screenName(), QStringLiteral("Setlist Detail"));
    press(Qt::Key_Escape);
    EXPECT_EQ(menu.screenName(), QStringLiteral("Songs")); // bound again once the route above popped
}

} // namespace
