/*
 * Shows one setlist as a keyboard-driven list of songs and breaks, with commands to perform and
 * print it and, where mayEdit() allows, to change it. The model holds the rows; the song and
 * setlist streams feed it, and rebuild() draws it as list tiles or as an empty panel. Edits go to
 * the model, whose rows-changed callback leads back to rebuild(). Work that waits for a dialog or
 * a play context runs in coroutines, started by short wrapper methods. The commands are built
 * first, because the shortcuts, top bar and empty panel look up their keys in them.
 */
#include "screens/setlist/setlist_detail_screen.h"

#include "common/async/after_frame.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/text.h"
#include "data/repository/local_identity.h"
#include "data/repository/repositories.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "print/export/export_filename.h"
#include "print/setlist_stage_sheet.h"
#include "screen_models/setlist/setlist_detail_model.h"
#include "screens/print_preview/print_preview_screen.h"
#include "screens/setlist/entry_override_dialog.h"
#include "screens/setlist/setlist_entry_tile.h"
#include "screens/setlist/setlist_song_openers.h"
#include "screens/settings/settings_command.h"
#include "shell/dialogs/text_prompt_dialog.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/help_row.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/menu/menu_services.h"
#include "shell/menu/shortcut_entry_lookup.h"
#include "shell/menu_widgets/global_menu_button.h"
#include "shell/root/app_top_bar.h"
#include "shell/root/page_stack.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/library_empty_state.h"
#include "shell/menu/global_menu_controller.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kBreakPromptWidthPx = 360;

// The values are the page indexes of m_body, so buildBody() must insert the entries page before
// the empty one.
enum DetailPage { entriesPage, emptyDetailPage };

} // namespace

SetlistDetailScreen::SetlistDetailScreen(SetlistScreenServices services, Setlist setlist, std::shared_ptr<SetlistSaves> saves,
                                         QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("setlistDetailScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // Through this pointer the model's question whether editing is allowed gets the answer no once
    // the screen is gone. The message callback holds the message bar alone, not the screen.
    QPointer<SetlistDetailScreen> self(this);
    MessageBarHost &messages = m_services.messages;
    m_model = std::make_unique<SetlistDetailModel>(
        std::move(setlist),
        SetlistDetailModel::Services{.setlists = m_services.repositories.setlists(),
                                     .songs = m_services.repositories.songs(),
                                     .identity = m_services.identity,
                                     .reads = m_services.reads,
                                     .clock = m_services.clock,
                                     .mayEdit = [self] { return self && self->mayEdit(); },
                                     .showMessage = [&messages](const QString &message) { showValidationMessage(messages, message); }},
        std::move(saves));
    m_model->setOnRowsChanged([this] { rebuild(); });
    // registerShortcuts() and buildTopBar() look commands up by id, so the list must be complete
    // before either runs.
    m_commands = buildCommands();
    registerShortcuts();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    // The body comes before the subscriptions below, because their callbacks call rebuild(), which
    // uses m_body and m_list.
    column->addWidget(buildBody(), 1);

    const QString bandId = m_model->setlist().bandId();
    m_songsStream = m_services.repositories.songs().watchAllSummaries(bandId);
    m_songsWatch = m_songsStream->subscribe([this](const std::vector<SongSummary> &songs) {
        m_model->setSongs(songs);
        rebuild();
    });
    m_setlistsStream = m_services.repositories.setlists().watchAll(bandId);
    // Stored setlists go to the model alone. If they change the rows, the list hears of it through
    // the rows-changed callback set above.
    m_setlistsWatch = m_setlistsStream->subscribe([this](const std::vector<Setlist> &setlists) { m_model->storedSetlistsChanged(setlists); });
    // The band scope is optional. A change of it redraws the list or the empty panel, since both
    // depend on mayEdit().
    if (m_services.bandScope)
        m_scopeWatch = m_services.bandScope->subscribe([this](const BandScope &) { rebuild(); });
    // Draws the setlist passed in, without relying on the streams to have delivered anything yet.
    rebuild();
}

SetlistDetailScreen::~SetlistDetailScreen()
{
    m_life.end();
    m_services.shortcuts.registry.unregisterScreen(QString::fromLatin1(kScreenName), this);
    // The model's end starts a pending save at once, whose write the watches must no longer bring here.
    m_setlistsWatch.release();
    m_songsWatch.release();
    m_scopeWatch.release();
    // Reset here and not left to the member destructors, so that the model's callbacks still find
    // a screen whose members all exist.
    m_model.reset();
}

void SetlistDetailScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    claimFocusOverFrames(kFocusClaimFrames);
}

// Lists the screen's commands, the one source for shortcuts, menu items and button key labels.
// Conditions are lambdas and not stored values, so the answer follows the current rights, rows and
// selection. The ids are repeated as text in registerShortcuts(), buildTopBar() and
// showEmptyPanel(), so a renamed id must change there too.
std::vector<Command> SetlistDetailScreen::buildCommands()
{
    using K = KeyCombination;
    const auto editing = [this] { return mayEdit(); };
    const auto editingNonEmpty = [this] { return mayEdit() && !m_model->editor().isEmpty(); };
    std::vector<Command> commands;
    // Perform has no condition, so it is offered to viewers as well. performSet() opens the stage
    // only if the model gives a play context.
    commands.push_back(Command{.id = QStringLiteral("setlist.perform"),
                               .label = QStringLiteral("Perform"),
                               .run = [this](QWidget *) { perform(); },
                               .icon = LucideGlyph::mic,
                               .activators = {K::plain(Qt::Key_F5)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Perform this set (fullscreen stage view)"),
                               .section = MenuSection::playback});
    commands.push_back(Command{.id = QStringLiteral("setlist.addSongs"),
                               .label = QStringLiteral("Add songs..."),
                               .run = [this](QWidget *) { addSongs(); },
                               .icon = LucideGlyph::listPlus,
                               .activators = {K::plain(Qt::Key_F6)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Add songs"),
                               .enabledWhen = editing,
                               .section = MenuSection::annotate});
    commands.push_back(Command{.id = QStringLiteral("setlist.insertBreak"),
                               .label = QStringLiteral("Insert break..."),
                               .run = [this](QWidget *) { insertBreak(); },
                               .icon = LucideGlyph::separatorHorizontal,
                               .activators = {K::plain(Qt::Key_B)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Insert break after the highlighted entry"),
                               .enabledWhen = editing,
                               .section = MenuSection::annotate});
    // The menu services may be null, so both the action and its condition check the pointer.
    MenuServices *menu = m_services.shortcuts.menu;
    commands.push_back(Command{.id = QStringLiteral("setlist.bandHub"),
                               .label = QStringLiteral("Rodo Dad"),
                               .run =
                                   [this, menu](QWidget *) {
                                       if (menu != nullptr)
                                           menu->band.open(this);
                                   },
                               .icon = LucideGlyph::users,
                               .activators = {K::ctrl(Qt::Key_B)},
                               .helpLabel = QStringLiteral("Rodo Dad - switch, start, or join a band"),
                               .enabledWhen = [menu] { return menu != nullptr && menu->band.hasOpener(); }});
    commands.push_back(Command{.id = QStringLiteral("setlist.override"),
                               .label = QStringLiteral("Override key, capo or tempo..."),
                               .run = [this](QWidget *) { editOverrideForSelected(); },
                               .icon = LucideGlyph::slidersHorizontal,
                               .activators = {K::plain(Qt::Key_O)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Override key, capo or tempo for the highlighted entry"),
                               .enabledWhen = [this] { return mayEdit() && highlightedIsSong(); },
                               .section = MenuSection::annotate});
    // Delete is listed under shownKeys and not as an activator, because the key press comes in
    // through the list's onDelete, set in rebuild(). The command itself serves the menu.
    commands.push_back(Command{.id = QStringLiteral("setlist.removeEntry"),
                               .label = QStringLiteral("Remove highlighted entry"),
                               .run = [this](QWidget *) { removeAt(selected()); },
                               .icon = LucideGlyph::listMinus,
                               .shownKeys = {KeyCombination::plain(Qt::Key_Delete)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Remove highlighted entry"),
                               .enabledWhen = editingNonEmpty,
                               .section = MenuSection::annotate});
    commands.push_back(Command{.id = QStringLiteral("setlist.moveEntryUp"),
                               .label = QStringLiteral("Move entry up"),
                               .run = [this](QWidget *) { moveHighlighted(-1); },
                               .icon = LucideGlyph::arrowUp,
                               .activators = {K::ctrl(Qt::Key_Up)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Move the highlighted entry up"),
                               .enabledWhen = editingNonEmpty,
                               .section = MenuSection::annotate});
    commands.push_back(Command{.id = QStringLiteral("setlist.moveEntryDown"),
                               .label = QStringLiteral("Move entry down"),
                               .run = [this](QWidget *) { moveHighlighted(+1); },
                               .icon = LucideGlyph::arrowDown,
                               .activators = {K::ctrl(Qt::Key_Down)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Move the highlighted entry down"),
                               .enabledWhen = editingNonEmpty,
                               .section = MenuSection::annotate});
    // Printing changes nothing in the set, so it asks for entries but not for the right to edit.
    commands.push_back(Command{.id = QStringLiteral("setlist.print"),
                               .label = QStringLiteral("Print setlist..."),
                               .run = [this](QWidget *) { printSetlist(); },
                               .icon = LucideGlyph::printer,
                               .activators = {K::ctrl(Qt::Key_P)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Print this set as a stage sheet"),
                               .enabledWhen = [this] { return !m_model->editor().isEmpty(); },
                               .section = MenuSection::share});
    // registerShortcuts() looks up app.settings under the same condition, so the two checks must
    // stay alike.
    if (m_services.settings)
        commands.push_back(standardSettingsCommand(*m_services.settings));
    return commands;
}

// Registers the shortcut rows and creates the screen's key handling, both from m_commands. Arrow
// keys and Delete have plain help rows, as no command here has them as activators.
void SetlistDetailScreen::registerShortcuts()
{
    const ShortcutEntryLookup entry(m_commands, this);
    std::vector<ShortcutEntry> entries{
        entry(QStringLiteral("setlist.addSongs")),
        entry(QStringLiteral("setlist.insertBreak")),
        entry(QStringLiteral("setlist.override")),
        helpRow(QStringLiteral("Arrows, Home / End, PgUp / PgDn"), QStringLiteral("Move the highlighted selection (drag rows to reorder)")),
        entry(QStringLiteral("setlist.moveEntryUp")),
        entry(QStringLiteral("setlist.moveEntryDown")),
        helpRow(QStringLiteral("Delete"), QStringLiteral("Remove the highlighted entry"), [this] { return mayEdit(); }),
        entry(QStringLiteral("setlist.perform")),
        entry(QStringLiteral("setlist.print")),
        entry(QStringLiteral("setlist.bandHub")),
    };
    if (m_services.settings)
        entries.push_back(entry(QStringLiteral("app.settings")));
    // The destructor unregisters with the same name and the same owner, so both must match in the
    // two places.
    m_services.shortcuts.registry.registerScreen(QString::fromLatin1(kScreenName), std::move(entries), this);
    ScreenShortcuts::Options options;
    options.screenName = QString::fromLatin1(kScreenName);
    // A callback and not a finished list, so the menu items can be made from the commands each
    // time they are asked for.
    options.menuItems = [this] { return toMenuItems(m_commands, this); };
    options.restoreFocus = [this] { claimFocusOverFrames(1); };
    new ScreenShortcuts(this, std::move(options), m_services.shortcuts);
}

QWidget *SetlistDetailScreen::buildTopBar()
{
    AppTopBar::Options options;
    options.routes = &m_services.shortcuts.routes;
    options.messages = &m_services.messages;
    auto *bar = new AppTopBar(m_model->setlist().name(), options, this);
    const auto addButton = [this, bar](LucideGlyph glyph, const QString &name, const QString &tooltip, const char *commandId,
                                       std::function<void()> run) {
        auto *button = new IconButton(glyph, kTopNavIconButtonStyle, bar);
        button->setObjectName(name);
        button->setAccessibleName(tooltip);
        // The key label is read from the command, so the tooltip shows the keys that the command
        // really has.
        ShortcutTooltip::attach(button, tooltip, commandKeysLabel(m_commands, QString::fromLatin1(commandId)));
        // The bar is the connection's context, so the connection ends when the bar is destroyed.
        QObject::connect(button, &QAbstractButton::clicked, bar, std::move(run));
        bar->trailing()->addWidget(button);
    };
    addButton(LucideGlyph::mic, QStringLiteral("performButton"), QStringLiteral("Perform"), "setlist.perform", [this] { perform(); });
    // Whether the two edit buttons exist is settled once, when the bar is built. addSongs() and
    // insertBreak() ask mayEdit() again at each click.
    if (mayEdit()) {
        addButton(LucideGlyph::listPlus, QStringLiteral("addSongsButton"), QStringLiteral("Add songs"), "setlist.addSongs", [this] { addSongs(); });
        addButton(LucideGlyph::separatorHorizontal, QStringLiteral("insertBreakButton"), QStringLiteral("Insert break"), "setlist.insertBreak",
                  [this] { insertBreak(); });
    }
    if (m_services.shortcuts.menu != nullptr)
        bar->trailing()->addWidget(new GlobalMenuButton(m_services.shortcuts.menu->controller, bar));
    return bar;
}

QWidget *SetlistDetailScreen::buildBody()
{
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("setlistDetailBody"));
    // The list starts with an empty configuration; rebuild() supplies the real one as soon as
    // there are entries.
    m_list = new KeyboardListNavigator(KeyboardListNavigator::Config{}, m_body);
    m_list->setObjectName(QStringLiteral("setlistEntries"));
    m_body->insertWidget(entriesPage, m_list);
    // The holder keeps the page index fixed while showEmptyPanel() deletes and remakes the panel
    // inside it.
    auto *emptyHolder = new QWidget(m_body);
    new QVBoxLayout(emptyHolder);
    emptyHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_body->insertWidget(emptyDetailPage, emptyHolder);
    return m_body;
}

// Brings the body in line with the model: the empty panel for a set without entries, otherwise a
// new list configuration. It can run at any stream update, so it must not take the focus without a
// reason.
void SetlistDetailScreen::rebuild()
{
    if (m_model->editor().isEmpty()) {
        showEmptyPanel();
        return;
    }
    // Read before the page changes below. Focus moves to the list only when the empty panel was
    // showing, as after adding the first song; an ordinary update leaves it where it is.
    const bool focusWasEmpty = m_emptyPanel && m_body->currentIndex() == emptyDetailPage;
    KeyboardListNavigator::Config config;
    config.itemCount = m_model->editor().count();
    config.itemBuilder = [this](QWidget *parent, int index, bool highlighted) { return buildRow(parent, index, highlighted); };
    // A change of highlight restyles the existing tile instead of building a new one.
    config.updateItem = [](QWidget *item, int, bool highlighted) { setEntryTileHighlighted(item, highlighted); };
    config.onOpen = [this](int index) { openEntryAt(index); };
    // Without the right to edit, the list gets no delete or reorder callback at all.
    if (mayEdit()) {
        config.onDelete = [this](int index) { removeAt(index); };
        config.onReorder = [this](int from, int to) { reorder(from, to); };
    }
    config.itemIdentity = [this](int index) { return rowIdentity(index); };
    config.autofocusWhenCurrent = true;
    config.routes = &m_services.shortcuts.routes;
    m_list->setConfig(std::move(config));
    m_body->setCurrentIndex(entriesPage);
    if (focusWasEmpty)
        claimFocusOverFrames(1);
}

void SetlistDetailScreen::showEmptyPanel()
{
    m_body->setCurrentIndex(emptyDetailPage);
    // The panel is kept while the right to edit is the same. Its hints and its action depend on
    // that right, so a change means a new panel.
    if (m_emptyPanel && m_emptyPanelMayEdit == mayEdit())
        return;
    // Deleted at once and not later, so the page's layout never holds two panels. On the first
    // call the pointer is null, and deleting null does nothing.
    delete m_emptyPanel.data();
    const auto keysOf = [this](const char *commandId) { return commandKeysLabel(m_commands, QString::fromLatin1(commandId)); };
    LibraryEmptyState::Args args;
    args.icon = LucideGlyph::listPlus;
    args.title = QStringLiteral("No songs yet");
    args.routes = &m_services.shortcuts.routes;
    if (mayEdit()) {
        args.shortcuts = {{keysOf("setlist.addSongs"), QStringLiteral("to add songs")}, {keysOf("setlist.insertBreak"), QStringLiteral("to insert a break")}};
        args.onAction = [this] { addSongs(); };
        args.actionTooltip = QStringLiteral("Add songs");
        args.actionKeys = keysOf("setlist.addSongs");
    }
    // The menu hint comes last and is shown to viewers too, for whom it is the only one.
    args.shortcuts.push_back({GlobalMenuController::defaultKeysLabel(), QStringLiteral("opens the menu")});
    auto *panel = new LibraryEmptyState(std::move(args), m_body->widget(emptyDetailPage));
    panel->setObjectName(QStringLiteral("setlistDetailEmpty"));
    m_body->widget(emptyDetailPage)->layout()->addWidget(panel);
    m_emptyPanel = panel;
    m_emptyPanelMayEdit = mayEdit();
}

// Makes a text that changes when the data behind a row change: the row key, the right to edit, the
// entry and the song's details. A song without key or tempo adds \"|Title|Artist||-1|\" and its
// update time in milliseconds. The index must be a valid row, as at() throws for any other.
QString SetlistDetailScreen::rowIdentity(int index) const
{
    const EditableEntry &row = m_model->editor().rows().at(static_cast<std::size_t>(index));
    // The order is set to 0 before the entry is written out, so a row moved from place 3 to place
    // 1 keeps its identity.
    QString identity = row.rowKey + (mayEdit() ? QStringLiteral("|e|") : QStringLiteral("|v|")) +
                       QString::fromStdString(row.entry.copyWith({.order = 0}).toJson().dump());
    if (const SongSummary *song = m_model->song(row.entry.songId()))
        identity += QLatin1Char('|') + song->title() + QLatin1Char('|') + song->artist() + QLatin1Char('|') +
                    song->songKey().value_or(QString()) + QLatin1Char('|') + QString::number(song->tempo().value_or(-1)) +
                    QLatin1Char('|') + QString::number(song->updatedAt().toMSecsSinceEpoch());
    return identity;
}

// Builds one tile. Its callbacks hold the row key and not the index, because the identity leaves
// out the order: a tile may stay in use after its row has moved, and an index captured here would
// then name another row.
QWidget *SetlistDetailScreen::buildRow(QWidget *parent, int index, bool highlighted)
{
    const EditableEntry &row = m_model->editor().rows().at(static_cast<std::size_t>(index));
    const QString rowKey = row.rowKey;
    QPointer<SetlistDetailScreen> self(this);
    EntryTileArgs args{row.entry};
    // The song is null for a break, and also for a song the model does not know.
    args.song = row.entry.isBreak() ? nullptr : m_model->song(row.entry.songId());
    args.highlighted = highlighted;
    args.mayEdit = mayEdit();
    args.onTap = [this, rowKey] {
        const int at = indexOfRow(rowKey);
        // The row may have been removed since the tile was built; the tap is then ignored.
        if (at < 0)
            return;
        m_list->select(at);
        openEntryAt(at);
    };
    args.onOverride = [self, rowKey] {
        if (self && self->mayEdit())
            fireAndForget(self->editOverride(rowKey), QStringLiteral("setlist override"));
    };
    args.onRemove = [this, rowKey] { removeAt(indexOfRow(rowKey)); };
    return buildEntryTile(m_services.clock, m_services.art, m_services.metadata, std::move(args), parent);
}

// Finds the present index of a row key by going through the rows, or gives -1 when the key is no
// longer in the set.
int SetlistDetailScreen::indexOfRow(const QString &rowKey) const
{
    const std::vector<EditableEntry> &rows = m_model->editor().rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].rowKey == rowKey)
            return static_cast<int>(i);
    return -1;
}

int SetlistDetailScreen::selected() const
{
    // For an empty set rebuild() leaves the list's configuration untouched, so the list's own
    // index could still refer to rows that are gone. 0 stands in for it.
    return m_model->editor().isEmpty() ? 0 : m_list->selectedIndex();
}

bool SetlistDetailScreen::highlightedIsSong() const
{
    if (m_model->editor().isEmpty())
        return false;
    const SetlistEntry &entry = m_model->editor().rows().at(static_cast<std::size_t>(selected())).entry;
    // An entry whose song the model does not know counts as no song here, since the override
    // dialog needs the song's details.
    return !entry.isBreak() && m_model->song(entry.songId()) != nullptr;
}

void SetlistDetailScreen::highlightAfterFrame(int index)
{
    // The row is selected in a later frame and not inside the edit itself. The callback uses the
    // list alone, which is also its context.
    runAfterFrame(m_list, [list = m_list, index] { list->select(index); });
}

// Sets the focus now and again in the following frames. Called with 3, it tries three times,
// passing 3, 2 and 1, and the call with 0 ends the chain. The target is chosen anew each time, so
// a switch between list and empty panel in between is followed.
void SetlistDetailScreen::claimFocusOverFrames(int frames)
{
    if (frames <= 0)
        return;
    QWidget *target = m_body->currentIndex() == entriesPage ? static_cast<QWidget *>(m_list)
                                                            : (m_emptyPanel ? qobject_cast<LibraryEmptyState *>(m_emptyPanel)->focusNode() : nullptr);
    // A hidden screen, or one that is not the current route, does not take the focus, though the
    // remaining frames still run.
    if (target != nullptr && isVisible() && m_services.shortcuts.routes.isRouteCurrent(this))
        target->setFocus(Qt::OtherFocusReason);
    runAfterFrame(this, [this, frames] { claimFocusOverFrames(frames - 1); });
}

void SetlistDetailScreen::removeAt(int index)
{
    if (!m_model->removeAt(index))
        return;
    // The highlight stays at the same index, which now holds the next entry, or moves to the new
    // last one: removing index 4 of five entries leaves four, and min(4, 3) selects 3.
    if (!m_model->editor().isEmpty())
        m_list->select(std::min(index, m_model->editor().count() - 1));
}

void SetlistDetailScreen::reorder(int from, int to)
{
    // `to` is used as the row's index after the move, so the highlight can follow it unchanged.
    // Nothing is highlighted when the model refuses.
    if (m_model->reorder(from, to))
        highlightAfterFrame(to);
}

void SetlistDetailScreen::moveHighlighted(int delta)
{
    if (!mayEdit() || m_model->editor().isEmpty())
        return;
    const int from = selected();
    const int target = from + delta;
    // There is no wrapping round: moving row 0 up gives -1 and moving the last row down gives the
    // count, and both are ignored.
    if (target >= 0 && target < m_model->editor().count())
        reorder(from, target);
}

void SetlistDetailScreen::openEntryAt(int index)
{
    fireAndForget(openEntry(index), QStringLiteral("open setlist entry"));
}

void SetlistDetailScreen::perform()
{
    fireAndForget(performSet(), QStringLiteral("perform setlist"));
}

void SetlistDetailScreen::addSongs()
{
    // The song picker is an optional service; without it the command does nothing.
    if (mayEdit() && m_services.pickSongs)
        fireAndForget(pickSongs(), QStringLiteral("add songs"));
}

void SetlistDetailScreen::insertBreak()
{
    if (mayEdit())
        fireAndForget(askBreakLabel(), QStringLiteral("insert break"));
}

void SetlistDetailScreen::editOverrideForSelected()
{
    if (!mayEdit() || !highlightedIsSong())
        return;
    // Passes the row key on, as a tile's override button does, so that editOverride() has one way
    // to find its row.
    fireAndForget(editOverride(m_model->editor().rows().at(static_cast<std::size_t>(selected())).rowKey),
                  QStringLiteral("setlist override"));
}

// Opens the print preview for the set as it is now.
void SetlistDetailScreen::printSetlist()
{
    if (m_model->editor().isEmpty())
        return;
    const std::vector<SetlistEntry> entries = m_model->editor().entries();
    std::map<QString, SongSummary> songsById;
    for (auto it = m_model->songsById().cbegin(); it != m_model->songsById().cend(); ++it)
        songsById.emplace(it.key(), it.value());
    const QString name = m_model->setlist().name();
    // The builder owns copies of the entries, songs and name. It can therefore run for whichever
    // page format the preview asks, and later edits on this screen do not reach the sheet.
    PrintDocumentBuilder build = [entries, songsById, name](PrintPageFormat format) {
        return buildSetlistStageSheet(entries, std::move(format), name, songsById);
    };
    fireAndForget(showPrintPreview(m_services.pages,
                                   PrintPreviewScreen::Services{.shortcuts = m_services.shortcuts,
                                                                .messages = m_services.messages,
                                                                .printService = m_services.printService,
                                                                .clock = m_services.clock},
                                   std::move(build), sanitizeFilename(name), name),
                  QStringLiteral("print setlist"));
}

OwnedTask<> SetlistDetailScreen::openEntry(int index)
{
    Task<std::optional<SetlistPlayContext>> building = m_model->buildPlayContext(index);
    const std::optional<SetlistPlayContext> context = co_await building;
    // Without a context nothing is opened.
    if (context)
        m_services.openers.openChartView(this, context->current().song, *context);
}

OwnedTask<> SetlistDetailScreen::performSet()
{
    // The highlighted entry is passed as the starting point; for an empty set that is index 0.
    Task<std::optional<SetlistPlayContext>> building = m_model->performContext(selected());
    const std::optional<SetlistPlayContext> context = co_await building;
    if (context)
        m_services.openers.openStage(this, context->current().song, *context);
}

OwnedTask<> SetlistDetailScreen::pickSongs()
{
    // Copied before the wait, so the error message below can name the set without asking the model
    // again.
    const QString name = m_model->setlist().name();
    try {
        Task<std::optional<QStringList>> picking = m_services.pickSongs(m_model->setlist().bandId(), m_model->songIdsInSet());
        const std::optional<QStringList> picked = co_await picking;
        // Focus is claimed before the answer is looked at, so a cancelled picker gives it back
        // too.
        claimFocusOverFrames(1);
        if (!picked || picked->isEmpty())
            co_return;
        // New songs go to the end, so the last row is highlighted: two songs appended to four
        // entries make six, and index 5 is selected.
        if (m_model->appendSongs(*picked))
            highlightAfterFrame(m_model->editor().count() - 1);
    } catch (...) {
        // Errors from the picker and from adding the songs both end here, with the details in the
        // log and a short message for the user.
        logDebug(QStringLiteral("Setlist detail: adding songs failed: ") + describeException(std::current_exception()));
        m_services.messages.showMessage(QStringLiteral("Couldn't add songs to \"") + name + QStringLiteral("\"."));
    }
}

OwnedTask<> SetlistDetailScreen::askBreakLabel()
{
    // Taken before the prompt opens, so the label offered and the place of insertion belong to the
    // same position, even if the highlight moves meanwhile.
    const int position = m_model->editor().breakPosition(selected());
    TextPromptRequest request;
    request.title = QStringLiteral("Insert break");
    request.label = QStringLiteral("Label");
    request.initial = SetlistEntriesEditor::offeredBreakLabel(position);
    request.confirmLabel = QStringLiteral("Insert");
    request.width = kBreakPromptWidthPx;
    Task<std::optional<QString>> prompt = showTextPromptDialog(m_services.pages, std::move(request));
    const std::optional<QString> answer = co_await prompt;
    claimFocusOverFrames(1);
    // A cancelled prompt and a label of nothing but white space both insert nothing.
    if (!answer || isWhiteSpaceOnly(*answer))
        co_return;
    if (m_model->insertBreak(position, trimText(*answer)))
        highlightAfterFrame(position);
}

// Lets the user edit one row's overrides. The key is taken by value, so it lives in the coroutine
// while the dialog is open.
OwnedTask<> SetlistDetailScreen::editOverride(QString rowKey)
{
    const int index = indexOfRow(rowKey);
    if (index < 0)
        co_return;
    // A copy, because the model's rows may change while the dialog is open.
    const SetlistEntry entry = m_model->editor().rows().at(static_cast<std::size_t>(index)).entry;
    const SongSummary *song = m_model->song(entry.songId());
    // The dialog needs the song's details, so an entry without a known song ends here.
    if (song == nullptr)
        co_return;
    Task<std::optional<SetlistEntry>> dialog = showEntryOverrideDialog(m_services.pages, entry, *song);
    const std::optional<SetlistEntry> result = co_await dialog;
    claimFocusOverFrames(kFocusClaimFrames);
    // The right to edit is asked again, as it may have gone while the dialog was open. The entry
    // is replaced by key, so a row that has moved meanwhile is still the one changed.
    if (result && mayEdit())
        m_model->replaceEntry(rowKey, *result);
}
