/*
 * Assembles a library page from header, search field and page body, and routes its keys. Text from
 * the field flows through LibraryBrowser, which normalises it and announces changes to the host.
 * Keys take two paths: Esc and focus-search are intents given to ScreenShortcuts, while
 * navigation, Space, typing and art-size keys go through one handler that tries four interceptors
 * in turn. The body builder mounts the navigator and empty panel on the browser, and the focus and
 * key methods look them up there on each call, since either may be null.
 */
#include "screens/library/library_browser_scaffold.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/library/library_art_size_text.h"
#include "screens/library/adaptive_search_field.h"
#include "screens/library/library_browser.h"
#include "screens/library/library_keys.h"
#include "settings/library_art_size.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/key_combination.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/search_list_keys.h"
#include "shell/keyboard/tab_active.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/menu/menu_services.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr qreal kArtSizeValueWidthPx = 34;

bool isKeyDown(const QKeyEvent &event)
{
    return event.type() == QEvent::KeyPress;
}

// QWidget::isAncestorOf is false for the widget itself, so equality is tested separately. A null
// widget, such as a navigator not yet mounted, has no focus.
bool hasFocusWithin(const QWidget *widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return widget != nullptr && focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
}

// Runs a handler's callback; an exception is reported, never thrown into the key dispatch.
void runKeyCallback(const std::function<void()> &callback, const QString &context)
{
    try {
        callback();
    } catch (...) {
        reportUnhandledError(context, std::current_exception());
    }
}

} // namespace

// The search field is created without a parent, and the header adopts it later. The browser binds
// a reference to the field, so the initialisers rely on m_search being declared before m_browser.
LibraryBrowserScaffold::LibraryBrowserScaffold(Options options, Services services, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_services(std::move(services)),
      m_search(new AdaptiveSearchField({m_options.searchHint}, m_services.clock)), m_browser(new LibraryBrowser(*m_search, this))
{
    setObjectName(QStringLiteral("libraryBrowserScaffold"));
    // The header gets copies of the options, not moved values, because menuItems and the key
    // handlers read m_options for as long as the page lives.
    LibraryHeader::Options header;
    header.backTitle = m_options.backTitle;
    header.bandChip = m_options.bandChip;
    header.tabIndex = m_options.tabIndex;
    header.onSelectTab = m_options.onSelectTab;
    header.addTooltip = m_options.addTooltip;
    header.addKeys = m_options.addKeys;
    header.onAdd = m_options.onAdd;
    header.sortLabel = m_options.sortLabel;
    header.sortTooltip = m_options.sortTooltip;
    header.sortKeys = m_options.sortKeys;
    header.onCycleSort = m_options.onCycleSort;
    // The header reports this a frame after its layout, so the flag keeps its initial false until
    // then. menuItems reads it to decide whether the tabs need menu rows.
    header.onTabSwitcherHiddenChanged = [this](bool hidden) { m_tabSwitcherHidden = hidden; };
    MenuServices *menu = m_services.shortcuts.menu;
    m_header = new LibraryHeader(std::move(header), m_search,
                                 {m_services.clock, m_services.shortcuts.routes, &m_services.messages,
                                  menu != nullptr ? &menu->controller : nullptr, m_services.updates},
                                 this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    // The builder runs once the browser exists, as the page mounts its navigator there. Stretch 1
    // gives the body the height that the fixed-height header leaves over.
    if (m_options.bodyBuilder)
        column->addWidget(m_options.bodyBuilder(this, *m_browser), 1);

    // The slot's bool result is dropped here; hosts learn of a change through queryChanged, which
    // stays silent when the normalised query is the same.
    connect(m_search->lineEdit(), &QLineEdit::textChanged, m_browser, &LibraryBrowser::takeSearchText);

    ScreenShortcuts::Options shortcuts;
    shortcuts.screenName = m_options.title;
    shortcuts.actions.set(IntentKind::Cancel, Action::run([this] { handleEscape(); }));
    shortcuts.actions.set(IntentKind::FocusSearch, Action::run([this] { m_search->focusField(); }));
    for (const auto &[intent, action] : m_options.actions)
        shortcuts.actions.set(intent, action);
    shortcuts.menuItems = [this] { return menuItems(); };
    shortcuts.restoreFocus = [this] { restoreDefaultFocus(); };
    new ScreenShortcuts(this, std::move(shortcuts), m_services.shortcuts);

    // At the window: the page's keys act whether its search field or its list has the focus, ahead of
    // their own keys (the field's arrows, the list's Space), and typing to filter needs the typed text.
    m_keyHandler = m_services.keys.addHandler([this](const QKeyEvent &e) {
        // The chain stops at the first interceptor that returns true, so its order is a priority.
        // With the list focused, for instance, a "-" is offered to type-to-filter before it can
        // step the art size.
        return interceptListNavigationKeys(e) || interceptSpaceBar(e) || interceptTypeToFilter(e) || interceptArtSizeKeys(e);
    });
}

LibraryBrowserScaffold::~LibraryBrowserScaffold() = default;

void LibraryBrowserScaffold::setSort(const std::optional<QString> &label, const QString &tooltip)
{
    m_header->setSort(label, tooltip);
}

std::vector<GlobalMenuItem> LibraryBrowserScaffold::menuItems() const
{
    std::vector<GlobalMenuItem> items;
    // The two rows stand in for the tab switcher while the header has no room for it. They use the
    // same callback and indexes as the tabs, 0 for songs and 1 for setlists, and capture a copy of
    // the callback instead of the page.
    if (m_options.tabIndex && m_options.onSelectTab && m_tabSwitcherHidden) {
        const auto select = m_options.onSelectTab;
        GlobalMenuItem songs;
        songs.label = QStringLiteral("Songs");
        songs.icon = LucideGlyph::libraryBig;
        songs.section = MenuSection::view;
        songs.onInvoke = [select] { select(0); };
        items.push_back(std::move(songs));
        GlobalMenuItem setlists;
        setlists.label = QStringLiteral("Setlists");
        setlists.icon = LucideGlyph::listMusic;
        setlists.section = MenuSection::view;
        setlists.onInvoke = [select] { select(1); };
        items.push_back(std::move(setlists));
    }
    if (m_options.menuItems) {
        std::vector<GlobalMenuItem> own = m_options.menuItems();
        // The page's own rows follow the tab rows and come before the art-size row.
        items.insert(items.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    }
    if (LibraryArtSizeController *art = m_services.artSize) {
        using K = KeyCombination;
        GlobalMenuItem size;
        size.label = QStringLiteral("Art size");
        size.icon = LucideGlyph::zoomIn;
        // The row itself does nothing when invoked; its work is done by the stepper's two
        // callbacks.
        size.onInvoke = [] {};
        MenuStepperConfig stepper;
        // The text is computed on each call from the current window width, because the step in
        // effect depends on that width as well as on the setting.
        stepper.valueText = [this, art] { return libraryArtSizeValueText(art->stepInEffect(windowWidth())); };
        stepper.valueWidth = kArtSizeValueWidthPx;
        stepper.onDecrement = [this] { stepArtSize(false); };
        stepper.onIncrement = [this] { stepArtSize(true); };
        stepper.decrementLabel = QStringLiteral("Smaller art");
        stepper.incrementLabel = QStringLiteral("Bigger art");
        stepper.decrementKeysLabel = QStringLiteral("-");
        stepper.incrementKeysLabel = QStringLiteral("+");
        // The keypad's keys are the same combinations; Add arrives as its own "+".
        stepper.decrementActivators = {K::plain(Qt::Key_Minus), K::shifted(Qt::Key_Minus)};
        stepper.incrementActivators = {K::plain(Qt::Key_Equal), K::shifted(Qt::Key_Equal), K::plain(Qt::Key_Plus)};
        size.stepper = std::move(stepper);
        items.push_back(std::move(size));
    }
    return items;
}

void LibraryBrowserScaffold::restoreDefaultFocus()
{
    // The cast gives both list elements the type QWidget *, which the braced list needs. The first
    // one that exists and is visible gets the focus, so a hidden list yields to the empty panel.
    for (QWidget *node : {static_cast<QWidget *>(m_browser->navigator()), m_browser->emptyState()}) {
        if (node != nullptr && node->isVisible()) {
            node->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_search->focusField();
}

void LibraryBrowserScaffold::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    restoreDefaultFocus();
}

// Shared gate of the four interceptors. The handler is registered app-wide, so without these
// checks a covered page or an inactive tab would act on keys meant for another. A missing menu
// service counts as a closed menu.
bool LibraryBrowserScaffold::isReceivingKeys() const
{
    const MenuServices *menu = m_services.shortcuts.menu;
    return (menu == nullptr || !menu->controller.isOpen()) && m_services.shortcuts.routes.isRouteCurrent(this)
           && TabActive::of(this);
}

bool LibraryBrowserScaffold::searchHasFocus() const
{
    return m_search->lineEdit()->hasFocus();
}

bool LibraryBrowserScaffold::listOrEmptyHasFocus() const
{
    return hasFocusWithin(m_browser->navigator()) || hasFocusWithin(m_browser->emptyState());
}

int LibraryBrowserScaffold::windowWidth() const
{
    return window()->width();
}

void LibraryBrowserScaffold::handleEscape()
{
    // The choice rests on the normalised query, not on the raw text: a field holding three spaces
    // has an empty query and counts as having nothing to clear.
    switch (libraryEscapeAction(searchHasFocus(), m_browser->query())) {
    case LibraryEscape::clearSearch:
        // Clearing the field emits textChanged, which empties the query through takeSearchText, so
        // the next Esc is judged with an empty query and moves one stage on.
        m_search->lineEdit()->clear();
        return;
    case LibraryEscape::focusList:
        if (m_browser->navigator() != nullptr)
            m_browser->navigator()->setFocus(Qt::OtherFocusReason);
        return;
    case LibraryEscape::closePage: {
        RouteStack &routes = m_services.shortcuts.routes;
        if (!routes.canPopRouteOf(this))
            return; // a tab page at the root stays
        // The message bar is hidden only after the check that the route can be popped, so Esc on a
        // root tab page leaves a showing message alone.
        m_services.messages.hideCurrent();
        routes.maybePop();
        return;
    }
    }
}

bool LibraryBrowserScaffold::interceptListNavigationKeys(const QKeyEvent &event)
{
    if (!isKeyDown(event) || !isReceivingKeys())
        return false;
    KeyboardListNavigator *navigator = m_browser->navigator();
    const KeyPress press = KeyPress::fromEvent(event);
    // Handles the keys that act on the highlighted item. Auto-repeat is refused, so holding Delete
    // asks for one deletion, not one per repeat. Ctrl, Alt and Meta combinations are left to
    // others, while Shift is not tested.
    const auto openOrDelete = [navigator](const KeyPress &key) {
        const KeyCombination &c = key.combination;
        if (key.isRepeat || c.control || c.alt || c.meta)
            return false;
        if (c.key == Qt::Key_Return || c.key == Qt::Key_Enter) {
            navigator->openSelected();
            return true;
        }
        if (c.key == Qt::Key_Delete) {
            navigator->deleteSelected();
            return true;
        }
        return false;
    };
    // The null and focus tests come first and short-circuit, so the lambdas that dereference the
    // navigator are never reached without one. When the list itself has the focus this returns
    // false and the navigator handles its own keys.
    return navigator != nullptr && searchHasFocus()
           && interceptSearchListKeys(press, [] { return true; }, [navigator]() -> ListNavigation * { return navigator; },
                                      openOrDelete, [] { return true; }, true);
}

bool LibraryBrowserScaffold::interceptSpaceBar(const QKeyEvent &event)
{
    if (!isKeyDown(event) || !isReceivingKeys())
        return false;
    LibrarySpaceState state;
    state.hasPlay = static_cast<bool>(m_options.onPlayHighlighted);
    state.hasPlaySecondary = static_cast<bool>(m_options.onPlayHighlightedSecondary);
    state.searchHasFocus = searchHasFocus();
    // Text in the field while the focus is elsewhere means the user is filtering from the list.
    // After typing "let" there, Space may belong to the search text; on pass, the event goes on to
    // interceptTypeToFilter.
    state.typeToFilterInProgress = !m_search->lineEdit()->text().isEmpty() && !state.searchHasFocus;
    switch (librarySpaceAction(KeyPress::fromEvent(event), state)) {
    case LibrarySpaceAction::pass:
        return false;
    case LibrarySpaceAction::play:
        // The key counts as handled even when the callback throws, since runKeyCallback reports
        // the exception and returns normally.
        runKeyCallback(m_options.onPlayHighlighted, QStringLiteral("library play"));
        return true;
    case LibrarySpaceAction::playSecondary:
        runKeyCallback(m_options.onPlayHighlightedSecondary, QStringLiteral("library play next source"));
        return true;
    }
    return false;
}

// Requires the focus on the list or the empty panel, because a focused field receives the typed
// text by itself and would otherwise get it twice.
bool LibraryBrowserScaffold::interceptTypeToFilter(const QKeyEvent &event)
{
    if (!isKeyDown(event) || !isReceivingKeys() || !listOrEmptyHasFocus())
        return false;
    QLineEdit *field = m_search->lineEdit();
    const std::optional<QString> text = typeToFilterText(KeyPress::fromEvent(event), event.text(), field->text());
    if (!text)
        return false;
    // Setting the text emits textChanged, so the query and the host's filter follow the same path
    // as typing in the field. The focus is not moved, so the next key arrives here again.
    field->setText(*text);
    return true;
}

bool LibraryBrowserScaffold::interceptArtSizeKeys(const QKeyEvent &event)
{
    const KeyPress press = KeyPress::fromEvent(event);
    // One press makes one step, as repeats are refused. With the search field focused, + and -
    // remain ordinary text.
    if (!isKeyDown(event) || press.isRepeat || m_services.artSize == nullptr || searchHasFocus() || !isReceivingKeys())
        return false;
    switch (libraryArtSizeStepFor(press)) {
    case LibraryArtSizeStep::none:
        return false;
    case LibraryArtSizeStep::up:
        stepArtSize(true);
        return true;
    case LibraryArtSizeStep::down:
        stepArtSize(false);
        return true;
    }
    return false;
}

// The step shows at once; the key does not wait for its write, whose failure is reported.
void LibraryBrowserScaffold::stepArtSize(bool up) const
{
    // Needs a non-null controller. Both callers ensure it: menuItems builds the stepper only when
    // there is one, and interceptArtSizeKeys returns early without it.
    LibraryArtSizeController &art = *m_services.artSize;
    const double width = windowWidth();
    fireAndForget(up ? art.stepUp(width) : art.stepDown(width), QStringLiteral("library art size"));
}
