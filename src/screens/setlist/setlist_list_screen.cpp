/*
 * Shows one band's setlists in a grid that can be searched and sorted, and runs the actions on
 * them. Query changes, the setlist and song streams, the band scope, sorting and the read state
 * all lead to rebuild(), which takes the visible setlists from m_model and picks the loading, list
 * or empty page. Actions that write check the edit right first, then run as coroutines started
 * with fireAndForget. They never alter the list themselves: a write shows up once the watched
 * stream delivers the new setlists. The scaffold has to build the body before the constructor can
 * connect to m_browser.
 */
#include "screens/setlist/setlist_list_screen.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/input_limits.h"
#include "data/repository/local_identity.h"
#include "data/repository/repositories.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "screen_models/setlist/setlist_saves.h"
#include "screens/library/library_browser_scaffold.h"
#include "screens/library/library_delete.h"
#include "screens/library/library_menus.h"
#include "screens/library/tiles/library_loading_placeholder.h"
#include "screens/library/tiles/library_tile_grid.h"
#include "screens/setlist/setlist_detail_screen.h"
#include "screens/setlist/setlist_list_items.h"
#include "screens/settings/settings_command.h"
#include "settings/setlist_read_state.h"
#include "shell/dialogs/text_prompt_dialog.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/help_row.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/menu/shortcut_entry_lookup.h"
#include "shell/root/page_stack.h"
#include "shell/root/push_library_screen.h"
#include "shell/widgets/library_empty_state.h"
#include "shell/widgets/library_tile_buttons.h"
#include "shell/menu/global_menu_controller.h"

#include "common/text.h"

#include <QApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// buildItem hands this key to the items and showHighlightedActionsMenu looks for a mounted button
// with it, so both must use the same text.
constexpr auto kSetlistMenuKey = "setlistHighlightedMenu";
constexpr int kMenuEntryHeightPx = 48;

// The values double as page indexes in m_body, so buildBody has to insert its pages in this order.
enum BodyPage { loadingPage, listPage, emptyPage };

// One line in the log and a plain sentence naming the setlist: "Couldn't rename "Friday".".
void reportFailure(MessageBarHost &messages, const QString &verb, const QString &name, const std::exception_ptr &error)
{
    // The log line gets the exception's description without the setlist's name; the message bar
    // gets the name without the technical detail.
    logDebug(QStringLiteral("Setlists: couldn't %1 a setlist: ").arg(verb) + describeException(error));
    messages.showMessage(QStringLiteral("Couldn't ") + verb + QLatin1Char(' ') + quotedText(name) + QLatin1Char('.'));
}

// The undo of a delete; it outlives the page, as the undo bar does.
Task<> restoreSetlist(MessageBarHost &messages, SetlistRepository &setlists, QString id, QString name, QString updatedBy)
{
    // The strings are taken by value, so the coroutine keeps its own copies across the await. It
    // touches only the two services and nothing of the screen.
    try {
        co_await setlists.restore(id, updatedBy);
    } catch (...) {
        reportFailure(messages, QStringLiteral("restore"), name, std::current_exception());
    }
}

} // namespace

// The order matters here: the commands come first because the options read key labels from them,
// then the scaffold, which creates the body, and only then the subscriptions that call rebuild().
SetlistListScreen::SetlistListScreen(SetlistScreenServices services, QString bandId, Tab tab, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_bandId(std::move(bandId)), m_tab(std::move(tab))
{
    setObjectName(QStringLiteral("setlistListScreen"));
    m_commands = buildCommands();
    registerHelp();

    LibraryBrowserScaffold::Options options;
    options.title = QString::fromLatin1(kScreenName);
    // Reads m_commands at each call instead of capturing a copy, so the menu picks up the list
    // that cycleSort() builds anew.
    options.menuItems = [this] { return toMenuItems(m_commands, this); };
    options.searchHint = QStringLiteral("Search setlists");
    if (mayEdit()) {
        options.addTooltip = QStringLiteral("New setlist");
        options.addKeys = commandKeysLabel(m_commands, QStringLiteral("setlist.new"));
        options.onAdd = [this] { createSetlist(); };
    }
    options.sortLabel = m_model.sort().current().label;
    options.sortTooltip = m_model.sort().nextTooltip();
    options.sortKeys = commandKeysLabel(m_commands, QStringLiteral("setlist.cycleSort"));
    options.onCycleSort = [this] { cycleSort(); };
    options.tabIndex = m_tab.index;
    options.onSelectTab = m_tab.select;
    options.bandChip = m_tab.chip;
    options.bodyBuilder = [this](QWidget *parent, LibraryBrowser &browser) { return buildBody(parent, browser); };
    m_scaffold = new LibraryBrowserScaffold(std::move(options),
                                            LibraryBrowserScaffold::Services{.keys = m_services.keys,
                                                                             .shortcuts = m_services.shortcuts,
                                                                             .messages = m_services.messages,
                                                                             .clock = m_services.clock,
                                                                             .artSize = &m_services.artSize,
                                                                             .updates = m_services.updates},
                                            this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scaffold);
    setFocusProxy(m_scaffold);

    // m_browser was null until the scaffold's construction ran bodyBuilder, and with it
    // buildBody(), so this connection can't move above the scaffold.
    connect(m_browser, &LibraryBrowser::queryChanged, this, [this] { rebuild(); });
    // The stream is held in a member next to its subscription. The header declares the streams
    // before the watches, and since members are destroyed in reverse order, each subscription goes
    // before the stream it listens to.
    m_setlistsStream = m_services.repositories.setlists().watchAll(m_bandId);
    m_setlistsWatch = m_setlistsStream->subscribe([this](const std::vector<Setlist> &setlists) {
        m_model.setSetlists(setlists);
        rebuild();
    });
    // Songs and setlists may arrive in either order: until the model has setlists, rebuild() stays
    // on the loading page. The songs are needed for the first song that each item shows.
    m_songsStream = m_services.repositories.songs().watchAllSummaries(m_bandId);
    m_songsWatch = m_songsStream->subscribe([this](const std::vector<SongSummary> &songs) {
        m_model.setSongs(songs);
        rebuild();
    });
    if (m_services.bandScope)
        m_scopeWatch = m_services.bandScope->subscribe([this](const BandScope &) { rebuild(); });
    // Runs beside the streams, so the list needn't wait for it; when the state arrives, rebuild()
    // refreshes the unread marks.
    fireAndForget(loadReadState(), QStringLiteral("setlist read state"));
}

SetlistListScreen::~SetlistListScreen()
{
    // Ended in the destructor's body, while the members still exist, so that work tied to the life
    // token stops before they are torn down.
    m_life.end();
    m_services.shortcuts.registry.unregisterScreen(QString::fromLatin1(kScreenName), this);
}

// Builds the whole list from the current state. It runs again after each sort change because the
// sort command's label names the next order; ids stay the same, as registerHelp() and
// commandKeysLabel() look commands up by them.
std::vector<Command> SetlistListScreen::buildCommands()
{
    using K = KeyCombination;
    // Asks for the right each time it is called, so a change of band scope takes effect without
    // building the commands again.
    const auto editing = [this] { return mayEdit(); };
    std::vector<Command> commands;
    commands.push_back(Command{.id = QStringLiteral("setlist.new"),
                               .label = QStringLiteral("New Setlist..."),
                               .run = [this](QWidget *) { createSetlist(); },
                               .icon = LucideGlyph::plus,
                               .activators = {K::ctrl(Qt::Key_N)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("New setlist"),
                               .enabledWhen = editing,
                               .section = MenuSection::annotate});
    commands.push_back(Command{.id = QStringLiteral("setlist.cycleSort"),
                               .label = m_model.sort().nextTooltip(),
                               .run = [this](QWidget *) { cycleSort(); },
                               .icon = LucideGlyph::arrowUpDown,
                               .activators = {K::plain(Qt::Key_F3)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Cycle sort (Title / Recent)"),
                               .section = MenuSection::annotate});
    commands.push_back(Command{.id = QStringLiteral("setlist.rename"),
                               .label = QStringLiteral("Rename highlighted setlist..."),
                               .run = [this](QWidget *) { renameHighlighted(); },
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Rename highlighted setlist"),
                               .enabledWhen = editing,
                               .section = MenuSection::annotate});
    commands.push_back(Command{.id = QStringLiteral("setlist.duplicate"),
                               .label = QStringLiteral("Duplicate highlighted setlist..."),
                               .run = [this](QWidget *) { duplicateHighlighted(); },
                               .icon = LucideGlyph::copy,
                               .activators = {K::ctrlShift(Qt::Key_N)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Duplicate setlist"),
                               .enabledWhen = editing,
                               .section = MenuSection::annotate});
    // Delete is given as a shown key, not as an activator like the other commands' keys; the grid
    // gets its own onDelete handler in rebuild().
    commands.push_back(Command{.id = QStringLiteral("setlist.deleteHighlighted"),
                               .label = QStringLiteral("Delete highlighted setlist"),
                               .run = [this](QWidget *) { deleteHighlighted(); },
                               .icon = LucideGlyph::trash,
                               .shownKeys = {KeyCombination::plain(Qt::Key_Delete)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Delete highlighted setlist"),
                               .enabledWhen = editing,
                               .section = MenuSection::annotate});
    if (m_services.settings)
        commands.push_back(standardSettingsCommand(*m_services.settings));
    commands.push_back(Command{.id = QStringLiteral("setlist.contextMenu"),
                               .label = QStringLiteral("Show actions for the highlighted setlist"),
                               .run = [this](QWidget *) { showHighlightedActionsMenu(); },
                               .activators = {K::shifted(Qt::Key_F10), K::plain(Qt::Key_Menu)},
                               .helpLabel = QStringLiteral("Show actions for the highlighted setlist (Rename, Duplicate, Delete)"),
                               .enabledWhen = editing});
    return commands;
}

// Called once, after buildCommands(), since the lookup reads m_commands. The rows aren't
// registered again when the sort changes; the sort command's help label covers both orders and so
// stays correct.
void SetlistListScreen::registerHelp()
{
    const ShortcutEntryLookup entry(m_commands, this);
    std::vector<ShortcutEntry> entries{
        entry(QStringLiteral("setlist.new")),
        entry(QStringLiteral("setlist.duplicate")),
        helpRow(QStringLiteral("A-Z 0-9"), QStringLiteral("Start filtering, even while the list has focus")),
        helpRow(QStringLiteral("Esc"), QStringLiteral("Clear the search filter")),
        entry(QStringLiteral("setlist.cycleSort")),
        helpRow(QStringLiteral("+ / -"), QStringLiteral("Bigger / smaller art")),
        entry(QStringLiteral("setlist.deleteHighlighted")),
        entry(QStringLiteral("setlist.contextMenu")),
        helpRow(QStringLiteral("Ctrl+B"), QStringLiteral("Rodo Dad - switch, start, or join a band")),
    };
    // The same condition under which buildCommands() adds the settings command; without settings
    // there is no such command to look up.
    if (m_services.settings)
        entries.push_back(entry(QStringLiteral("app.settings")));
    m_services.shortcuts.registry.registerScreen(QString::fromLatin1(kScreenName), std::move(entries), this);
}

// Called back by the scaffold during its construction. It stores m_browser, m_body and m_grid,
// which rebuild() and highlighted() rely on, and starts on the loading page since no setlists have
// been delivered yet. The empty page is only a holder with a layout; showEmptyPanel() puts its
// content in later.
QWidget *SetlistListScreen::buildBody(QWidget *parent, LibraryBrowser &browser)
{
    m_browser = &browser;
    m_body = new QStackedWidget(parent);
    m_body->setObjectName(QStringLiteral("setlistListBody"));
    m_body->insertWidget(loadingPage, new LibraryLoadingPlaceholder(m_body));
    m_grid = new LibraryTileGrid(m_services.artSize, LibraryTileGrid::Args{}, m_body);
    m_grid->setObjectName(QStringLiteral("setlistGrid"));
    m_body->insertWidget(listPage, m_grid);
    auto *emptyHolder = new QWidget(m_body);
    auto *emptyLayout = new QVBoxLayout(emptyHolder);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    m_body->insertWidget(emptyPage, emptyHolder);
    m_body->setCurrentIndex(loadingPage);
    return m_body;
}

// Brings the page in line with the model, the query and the edit right. It is safe to call at any
// time after construction and as often as needed, but it replaces m_visible, so references and
// pointers into the old vector don't survive it.
void SetlistListScreen::rebuild()
{
    if (m_body == nullptr)
        return;
    m_visible = m_model.visibleSetlists(m_browser->query());
    // Noted before anything changes, because switching the page or giving the grid new arguments
    // can take the focus away from the widget that has it. With no focused widget at all the
    // answer is false.
    const bool focusInBody = m_body->isAncestorOf(QApplication::focusWidget());
    // No setlists delivered yet is different from a delivered empty list: the first keeps the
    // loading page, the second goes on to the empty panel.
    if (!m_model.hasSetlists()) {
        m_body->setCurrentIndex(loadingPage);
        return;
    }
    if (m_visible.empty()) {
        // Setlists that exist but are all filtered out count as "no match". With five setlists and
        // a query that fits none, m_visible is empty while isEmpty() is false, so noMatch is true;
        // with none at all it is false.
        showEmptyPanel(!m_model.isEmpty());
    } else {
        LibraryTileGrid::Args args;
        args.itemCount = static_cast<int>(m_visible.size());
        // The grid's indexes refer to m_visible as it was when these arguments were set, which is
        // why every change of m_visible that leaves items also hands the grid new arguments.
        args.onOpen = [this](int index) { openDetail(m_visible.at(static_cast<std::size_t>(index))); };
        // Without the edit right the grid gets no delete handler. The second check inside covers a
        // right that was withdrawn after these arguments were set.
        if (mayEdit())
            args.onDelete = [this](int index) {
                if (mayEdit())
                    fireAndForget(confirmAndDelete(m_visible.at(static_cast<std::size_t>(index))), QStringLiteral("delete setlist"));
            };
        args.tileBuilder = [this](QWidget *parent, int index, bool highlighted, int tileWidth) {
            return buildItem(parent, index, highlighted, tileWidth);
        };
        // The missing width is what tells buildItem() to make a row instead of a tile.
        args.rowBuilder = [this](QWidget *parent, int index, bool highlighted) { return buildItem(parent, index, highlighted, std::nullopt); };
        args.routes = &m_services.shortcuts.routes;
        m_grid->setArgs(std::move(args));
        m_body->setCurrentIndex(listPage);
        m_browser->setNavigator(m_grid->navigator());
        m_browser->setEmptyState(nullptr);
        // Highlights the setlist whose id tryCreate() left in m_host.pendingSelectId, so a newly
        // made setlist becomes the selected one once it is listed.
        m_host.selectPendingItem(m_visible, *m_browser, [](const Setlist &setlist) { return setlist.id(); });
    }
    // Focus is restored only if it was in the body, so a rebuild set off by a stream doesn't pull
    // it away from elsewhere, such as another part of the window.
    if (focusInBody)
        m_scaffold->restoreDefaultFocus();
}

// Shows one of two panels: the search matched nothing, or the band has no setlists. The second
// offers creation only to those who may edit, so the edit right is part of what decides whether a
// panel still fits.
void SetlistListScreen::showEmptyPanel(bool noMatch)
{
    m_body->setCurrentIndex(emptyPage);
    m_browser->setNavigator(nullptr);
    if (m_emptyPanel && m_emptyPanelIsNoMatch == noMatch && m_emptyPanelMayEdit == mayEdit())
        return;
    // On the first call the pointer is null and the delete does nothing. Later it removes the old
    // panel, and thereby its layout entry, before the new one is added.
    delete m_emptyPanel.data();
    LibraryEmptyState::Args args;
    args.icon = LucideGlyph::listMusic;
    args.routes = &m_services.shortcuts.routes;
    if (noMatch) {
        args.title = QStringLiteral("No setlists match your search");
        args.shortcuts = {{QStringLiteral("Esc"), QStringLiteral("clears the search")}};
    } else {
        args.title = QStringLiteral("No setlists yet");
        if (mayEdit()) {
            args.shortcuts.push_back({commandKeysLabel(m_commands, QStringLiteral("setlist.new")), QStringLiteral("to create a new setlist")});
            args.onAction = [this] { createSetlist(); };
            args.actionTooltip = QStringLiteral("New setlist");
            args.actionKeys = commandKeysLabel(m_commands, QStringLiteral("setlist.new"));
        }
        args.shortcuts.push_back({GlobalMenuController::defaultKeysLabel(), QStringLiteral("opens the menu")});
    }
    auto *panel = new LibraryEmptyState(std::move(args), m_body->widget(emptyPage));
    panel->setObjectName(noMatch ? QStringLiteral("setlistsNoMatch") : QStringLiteral("setlistsEmpty"));
    m_body->widget(emptyPage)->layout()->addWidget(panel);
    m_emptyPanel = panel;
    // Both values describe what the panel was built for and are compared on the next call. They
    // start out empty, and an empty optional equals neither true nor false.
    m_emptyPanelIsNoMatch = noMatch;
    m_emptyPanelMayEdit = mayEdit();
    m_browser->setEmptyState(panel->focusNode());
}

// Serves both views: with a width it makes a tile, without one a row. The setlist reference points
// into m_visible, so each callback captures its own copy and still works after a rebuild has
// replaced the vector.
QWidget *SetlistListScreen::buildItem(QWidget *parent, int index, bool highlighted, std::optional<int> tileWidth)
{
    const Setlist &setlist = m_visible.at(static_cast<std::size_t>(index));
    SetlistItemArgs args{setlist,
                         m_model.firstSong(setlist),
                         SetlistListModel::songCountText(setlist),
                         m_model.isUnread(setlist),
                         highlighted,
                         mayEdit(),
                         QString::fromLatin1(kSetlistMenuKey),
                         {},
                         [this, setlist](QMenu &menu) { fillActionsMenu(menu, setlist); },
                         [this, setlist](QPoint at) { showActionsMenuAt(setlist, at); }};
    if (tileWidth) {
        args.onOpen = [this, setlist] { openDetail(setlist); };
        return buildSetlistTile(m_services.clock, m_services.art, m_services.metadata, std::move(args), *tileWidth, parent);
    }
    // A row moves the highlight to itself before opening, so the list shows the opened setlist as
    // the current one on return. The navigator may be null, and then the setlist just opens.
    args.onOpen = [this, setlist, index] {
        if (KeyboardListNavigator *list = m_browser->navigator())
            list->select(index);
        openDetail(setlist);
    };
    return buildSetlistRow(m_services.clock, m_services.art, m_services.metadata, std::move(args), parent);
}

// Fills a menu that may belong to an item or to showActionsMenuAt(). The actions hold a guarded
// pointer to the screen and a copy of the setlist, and check the edit right again when chosen,
// since it can change while the menu is open.
void SetlistListScreen::fillActionsMenu(QMenu &menu, const Setlist &setlist)
{
    // 48 - 16 makes the rule "min-height: 32px".
    menu.setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; }").arg(kMenuEntryHeightPx - 16));
    QPointer<SetlistListScreen> self(this);
    menu.addAction(QStringLiteral("Rename"), [self, setlist] {
        if (self && self->mayEdit())
            fireAndForget(self->rename(setlist), QStringLiteral("rename setlist"));
    });
    menu.addAction(QStringLiteral("Duplicate..."), [self, setlist] {
        if (self && self->mayEdit())
            fireAndForget(self->duplicate(setlist), QStringLiteral("duplicate setlist"));
    });
    menu.addAction(QStringLiteral("Delete"), [self, setlist] {
        if (self && self->mayEdit())
            fireAndForget(self->confirmAndDelete(setlist), QStringLiteral("delete setlist"));
    });
}

void SetlistListScreen::showActionsMenuAt(const Setlist &setlist, QPoint globalPosition)
{
    if (!mayEdit())
        return;
    // popup() returns at once, so the menu must live on the heap; it deletes itself on closing, or
    // goes with the screen as its parent.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillActionsMenu(*menu, setlist);
    menu->popup(globalPosition);
}

// Null unless the list page is showing, so commands do nothing while loading or on an empty panel.
// The result is good only until the next rebuild(); the coroutines that take it receive the
// setlist by value.
const Setlist *SetlistListScreen::highlighted() const
{
    return m_browser != nullptr && m_body->currentIndex() == listPage ? m_browser->highlighted(m_visible) : nullptr;
}

// The model must move on first: the command's label, the scaffold's label and tooltip and the new
// order in rebuild() are all read from it.
void SetlistListScreen::cycleSort()
{
    m_model.cycleSort();
    m_commands = buildCommands();
    m_scaffold->setSort(m_model.sort().current().label, m_model.sort().nextTooltip());
    rebuild();
}

void SetlistListScreen::createSetlist()
{
    if (mayEdit())
        fireAndForget(create(), QStringLiteral("new setlist"));
}

void SetlistListScreen::renameHighlighted()
{
    // The setlist is copied into the coroutine's parameter at the call, so a rebuild while the
    // prompt is open can't leave it dangling.
    if (const Setlist *setlist = highlighted(); setlist && mayEdit())
        fireAndForget(rename(*setlist), QStringLiteral("rename setlist"));
}

void SetlistListScreen::duplicateHighlighted()
{
    if (const Setlist *setlist = highlighted(); setlist && mayEdit())
        fireAndForget(duplicate(*setlist), QStringLiteral("duplicate setlist"));
}

void SetlistListScreen::deleteHighlighted()
{
    if (const Setlist *setlist = highlighted(); setlist && mayEdit())
        fireAndForget(confirmAndDelete(*setlist), QStringLiteral("delete setlist"));
}

void SetlistListScreen::showHighlightedActionsMenu()
{
    const Setlist *setlist = highlighted();
    if (setlist == nullptr || !mayEdit())
        return;
    // Copied because the fallback lambda may use it after m_visible has changed. The leading ::
    // below picks the free function over this method of the same name.
    const Setlist chosen = *setlist;
    ::showHighlightedActionsMenu(true, LibraryTileMenuButton::mountedWithKey(this, QString::fromLatin1(kSetlistMenuKey)),
                                 [this, chosen] { showActionsMenuAt(chosen, keyboardMenuAnchor(this)); });
}

void SetlistListScreen::openDetail(const Setlist &setlist)
{
    fireAndForget(openDetailAndReload(setlist), QStringLiteral("open setlist"));
}

// Yields the trimmed name, or nothing when the dialog was cancelled or the text was blank: "
// Friday " gives "Friday", while "   " gives no name. Callers treat no name as a cancel and end
// without a message.
OwnedTask<std::optional<QString>> SetlistListScreen::promptForName(QString title, QString initial, QString confirmLabel, bool selectAll)
{
    TextPromptRequest request;
    request.title = std::move(title);
    request.label = QStringLiteral("Name");
    request.initial = std::move(initial);
    request.confirmLabel = std::move(confirmLabel);
    request.selectAll = selectAll;
    Task<std::optional<QString>> prompt = showTextPromptDialog(m_services.pages, std::move(request));
    const std::optional<QString> answer = co_await prompt;
    if (!answer || isWhiteSpaceOnly(*answer))
        co_return std::nullopt;
    co_return trimText(*answer);
}

OwnedTask<> SetlistListScreen::create()
{
    OwnedTask<std::optional<QString>> prompt = promptForName(QStringLiteral("New setlist"), QString(), QStringLiteral("Save"), false);
    const std::optional<QString> name = co_await prompt;
    if (!name)
        co_return;
    OwnedTask<> creating = tryCreate(*name, {}, QStringLiteral("create"));
    co_await creating;
}

// Copies the entries of the setlist as it was when the action was chosen, not as stored after the
// prompt. The suggested name comes fully selected, so typing replaces it.
OwnedTask<> SetlistListScreen::duplicate(Setlist source)
{
    OwnedTask<std::optional<QString>> prompt =
        promptForName(QStringLiteral("Duplicate setlist"), SetlistListModel::duplicateDefaultName(source.name()), QStringLiteral("Create"), true);
    const std::optional<QString> name = co_await prompt;
    if (!name)
        co_return;
    OwnedTask<> creating = tryCreate(*name, source.entries(), QStringLiteral("duplicate"));
    co_await creating;
}

// The shared last step of create() and duplicate(); failureVerb only sets the wording of a
// failure. The name is passed on as a copy because the failure message still needs it.
OwnedTask<> SetlistListScreen::tryCreate(QString name, std::vector<SetlistEntry> entries, QString failureVerb)
{
    try {
        Task<Setlist> creating = m_services.repositories.setlists().create(m_bandId, std::move(entries), name, m_services.identity.updatedBy());
        const Setlist created = co_await creating;
        // Set before opening, so that the next rebuild() listing the new setlist can select it.
        m_host.pendingSelectId = created.id();
        openDetail(created);
    } catch (const InputLimitException &limit) {
        m_services.messages.showMessage(limit.message());
    } catch (...) {
        reportFailure(m_services.messages, failureVerb, name, std::current_exception());
    }
}

// Writes only the name and who changed it, on top of the stored record. A failure is reported
// under the old name, the one the user still sees.
OwnedTask<> SetlistListScreen::rename(Setlist setlist)
{
    OwnedTask<std::optional<QString>> prompt = promptForName(QStringLiteral("Rename setlist"), setlist.name(), QStringLiteral("Save"), false);
    const std::optional<QString> name = co_await prompt;
    if (!name)
        co_return;
    SetlistRepository &setlists = m_services.repositories.setlists();
    try {
        // Read afresh: entries changed while the prompt was open must not be reverted.
        const std::optional<Setlist> stored = co_await setlists.getById(setlist.id());
        // The setlist is no longer found, for instance because it was removed while the prompt was
        // open; the rename then ends without a message.
        if (!stored)
            co_return;
        SetlistChanges changes;
        changes.name = *name;
        changes.updatedBy = m_services.identity.updatedBy();
        co_await setlists.update(stored->copyWith(changes));
    } catch (const InputLimitException &limit) {
        m_services.messages.showMessage(limit.message());
    } catch (...) {
        reportFailure(m_services.messages, QStringLiteral("rename"), setlist.name(), std::current_exception());
    }
}

// Asks first, then deletes softly, which is what lets the undo restore by id. If the delete fails,
// the method ends before the undo is offered.
OwnedTask<> SetlistListScreen::confirmAndDelete(Setlist setlist)
{
    Task<bool> asking = confirmLibraryDelete(m_services.pages, setlist.name(), QStringLiteral("Delete setlist?"));
    const bool confirmed = co_await asking;
    if (!confirmed)
        co_return;
    MessageBarHost &messages = m_services.messages;
    SetlistRepository &setlists = m_services.repositories.setlists();
    const QString updatedBy = m_services.identity.updatedBy();
    try {
        co_await setlists.softDelete(setlist.id(), updatedBy);
    } catch (...) {
        reportFailure(messages, QStringLiteral("delete"), setlist.name(), std::current_exception());
        co_return;
    }
    const QString id = setlist.id();
    const QString name = setlist.name();
    // Captures the services by reference and the strings by value but not this screen, so the undo
    // still works after the page is gone.
    showDeletedWithUndo(messages, m_services.pendingUndo, name, [&messages, &setlists, id, name, updatedBy] {
        fireAndForget(restoreSetlist(messages, setlists, id, name, updatedBy), QStringLiteral("restore setlist"));
    });
}

// Marks the setlist as viewed, shows its page, waits for the page to finish and then loads the
// read state again. The parameter is a copy, since m_visible may change many times while the page
// is open.
OwnedTask<> SetlistListScreen::openDetailAndReload(Setlist setlist)
{
    try {
        Task<SetlistReadState> marking = m_services.reads.markViewed(setlist.id(), setlist.updatedAt());
        SetlistReadState state = co_await marking;
        m_model.setReadState(std::move(state));
        rebuild();
    } catch (...) {
        // Failing to record the view costs only the unread mark, so it is logged and the page
        // opens anyway.
        logDebug(QStringLiteral("Setlists: recording the view failed: ") + describeException(std::current_exception()));
    }
    SetlistScreenServices services = m_services;
    // Shared by the page and this coroutine, so the saves can still be awaited after the page
    // itself has been destroyed.
    const auto saves = std::make_shared<SetlistSaves>();
    Task<> page = pushLibraryScreen(PageContext{services.pages, services.messages},
                                    [services, setlist, saves] { return new SetlistDetailScreen(services, setlist, saves); });
    co_await page;
    // A save the page started as it closed records its own view: read the state after it.
    Task<> saved = SetlistSaves::settled(saves);
    co_await saved;
    OwnedTask<> reload = loadReadState();
    co_await reload;
}

// The model is changed only after the load succeeds; on failure it keeps the state it had and the
// error goes to the log alone.
OwnedTask<> SetlistListScreen::loadReadState()
{
    try {
        SetlistReadState state = co_await SetlistReadState::load(m_services.repositories.settings());
        m_model.setReadState(std::move(state));
        rebuild();
    } catch (...) {
        logDebug(QStringLiteral("Setlists: reading the read state failed: ") + describeException(std::current_exception()));
    }
}
