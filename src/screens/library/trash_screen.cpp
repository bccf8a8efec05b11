/*
 * Shows the trashed songs and setlists of one band and lets people with the matching right restore
 * them or delete them forever. The trash stream fills m_items; refresh() then has showBody()
 * filter them by the search query into m_visible and show the grid or an empty panel. Changes to
 * the query, the rights or the retention days go through refresh() too. Commands, taps, buttons
 * and menus all end in restore() or confirmAndPurge(), which check the right for the item's kind
 * themselves.
 */
#include "screens/library/trash_screen.h"

#include "common/async/fire_and_forget.h"
#include "common/clock.h"
#include "common/text.h"
#include "data/repository/entity_sync_store.h"
#include "data/repository/local_identity.h"
#include "data/repository/repositories.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "data/trash/trash_retention_purge.h"
#include "screen_models/library/trash_model.h"
#include "screens/art/generated_art.h"
#include "screens/art/song_artwork.h"
#include "screens/library/library_browser.h"
#include "screens/library/library_browser_scaffold.h"
#include "screens/library/library_menus.h"
#include "screens/library/tiles/art_list_row.h"
#include "screens/library/tiles/library_tile.h"
#include "screens/library/tiles/library_tile_grid.h"
#include "screens/settings/settings_command.h"
#include "shell/dialogs/confirm_dialogs.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/menu/shortcut_entry_lookup.h"
#include "shell/root/page_stack.h"
#include "shell/widgets/library_empty_state.h"
#include "shell/widgets/library_tile_buttons.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kTrashRowArtPx = 64;
constexpr int kTrashRowArtRadiusPx = 5;
const QString kTrashScreen = QStringLiteral("Recently Deleted");

// Trashed items show dimmed as a whole.
QWidget *dimmed(QWidget *item)
{
    // The item takes ownership of the effect, which also covers its child widgets, so the title
    // and the buttons are dimmed along with the art.
    auto *effect = new QGraphicsOpacityEffect(item);
    effect->setOpacity(TrashScreen::kItemOpacity);
    item->setGraphicsEffect(effect);
    return item;
}

QString quotedName(const TrashedItem &item)
{
    return quotedText(trashItemName(item));
}

ShortcutEntry trashHelpRow(const QString &keys, const QString &description)
{
    ShortcutEntry entry;
    entry.keysLabel = keys;
    entry.description = description;
    return entry;
}

} // namespace

TrashScreen::TrashScreen(LibraryPageServices services, QString bandId, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_bandId(std::move(bandId))
{
    setObjectName(QStringLiteral("trashScreen"));
    // Either right enables the commands, whatever kind of item is highlighted. With only canEdit
    // and a setlist highlighted, the command runs but restore() or confirmAndPurge() returns at
    // once through mayChange().
    const auto eitherRight = [this] { return rights().canEdit || rights().canEditSetlists; };
    m_commands.push_back(Command{.id = QStringLiteral("trash.restoreHighlighted"),
                                 .label = QStringLiteral("Restore highlighted item"),
                                 .run =
                                     [this](QWidget *) {
                                         if (const TrashedItem *item = highlighted())
                                             fireAndForget(restore(*item), QStringLiteral("restore"));
                                     },
                                 .icon = LucideGlyph::rotateCcw,
                                 .shownKeys = {KeyCombination::plain(Qt::Key_Return)},
                                 .showInMenu = true,
                                 .helpLabel = QStringLiteral("Restore highlighted item"),
                                 .enabledWhen = eitherRight});
    m_commands.push_back(Command{.id = QStringLiteral("trash.purgeHighlighted"),
                                 .label = QStringLiteral("Delete highlighted item forever"),
                                 .run =
                                     [this](QWidget *) {
                                         if (const TrashedItem *item = highlighted())
                                             fireAndForget(confirmAndPurge(*item), QStringLiteral("delete forever"));
                                     },
                                 .icon = LucideGlyph::trash,
                                 .shownKeys = {KeyCombination::plain(Qt::Key_Delete)},
                                 .showInMenu = true,
                                 .helpLabel = QStringLiteral("Delete highlighted item forever"),
                                 .enabledWhen = eitherRight});
    if (m_services.settings)
        m_commands.push_back(standardSettingsCommand(*m_services.settings));
    registerHelp();

    LibraryBrowserScaffold::Options options;
    options.title = kTrashScreen;
    options.menuItems = [this] { return toMenuItems(m_commands, this); };
    options.searchHint = QStringLiteral("Search Recently Deleted");
    options.backTitle = kTrashScreen;
    options.bodyBuilder = [this](QWidget *parent, LibraryBrowser &browser) { return buildBody(parent, browser); };
    m_scaffold = new LibraryBrowserScaffold(std::move(options),
                                            {m_services.keys, m_services.shortcuts, m_services.messages, m_services.clock,
                                             &m_services.artSize, m_services.updates},
                                            this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    setFocusProxy(m_scaffold);

    // The help rows and the items' buttons both depend on the rights, so a change of scope has to
    // renew the two of them.
    if (m_services.bandScope) {
        m_services.bandScope->subscribe(this, [this](const BandScope &) {
            registerHelp();
            refresh();
        });
    }
    m_trashStream = watchTrash(m_services.repositories, m_bandId);
    // Items may arrive before the body exists; they are kept in m_items, and refresh() does
    // nothing until buildBody() has set m_browser.
    m_trash = m_trashStream->subscribe([this](const std::vector<TrashedItem> &items) {
        m_items = items;
        refresh();
    });
    fireAndForget(loadRetention(), QStringLiteral("trash retention"));
}

TrashScreen::~TrashScreen()
{
    m_life.end();
    // Dropped by hand while the members its callback uses, such as m_items and the grid pointers,
    // still exist.
    m_trash = Subscription();
    m_services.shortcuts.registry.unregisterScreen(kTrashScreen, this);
}

BandScope TrashScreen::rights() const
{
    // Read afresh on each call, so a changed right counts from the next check on and there is no
    // copy to keep in step.
    return m_services.bandScope ? m_services.bandScope->value() : BandScope{};
}

bool TrashScreen::mayChange(const TrashedItem &item) const
{
    // Songs and setlists have separate rights: someone with canEditSetlists alone can restore a
    // setlist but not a song.
    return isTrashedSong(item) ? rights().canEdit : rights().canEditSetlists;
}

void TrashScreen::registerHelp()
{
    std::vector<ShortcutEntry> rows{trashHelpRow(QStringLiteral("A-Z 0-9"), QStringLiteral("Start filtering, even while the list has focus")),
                                    trashHelpRow(QStringLiteral("Esc"), QStringLiteral("Clear the search filter")),
                                    trashHelpRow(QStringLiteral("+ / -"), QStringLiteral("Bigger / smaller art"))};
    const ShortcutEntryLookup lookup(m_commands, this);
    // These two commands have shown keys but no activators, so the loop below passes them over.
    // They are added here by id, and only while a right makes them usable.
    if (rights().canEdit || rights().canEditSetlists) {
        rows.push_back(lookup(QStringLiteral("trash.restoreHighlighted")));
        rows.push_back(lookup(QStringLiteral("trash.purgeHighlighted")));
    }
    for (const Command &command : m_commands) {
        if (!command.activators.empty())
            rows.push_back(lookup(command.id));
    }
    m_services.shortcuts.registry.registerScreen(kTrashScreen, std::move(rows), this);
}

OwnedTask<> TrashScreen::loadRetention()
{
    Task<int> asked = effectiveTrashRetentionDays(m_services.repositories, m_bandId);
    const int days = co_await asked;
    // Until the answer comes, subtitles are worked out with the value already held. An equal
    // answer changes no text, so the rebuild is skipped.
    if (days == m_retentionDays)
        co_return;
    m_retentionDays = days;
    refresh();
}

QWidget *TrashScreen::buildBody(QWidget *parent, LibraryBrowser &browser)
{
    // From here on refresh() takes effect. It uses m_grid without a check, so the grid must be
    // created in this same call, before control returns to the event loop.
    m_browser = &browser;
    auto *body = new QWidget(parent);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    // Starts with no items and no builders; showBody() supplies both once there is something to
    // show.
    m_grid = new LibraryTileGrid(m_services.artSize, {}, body);
    m_grid->setObjectName(QStringLiteral("trashGrid"));
    m_bodyLayout->addWidget(m_grid);
    browser.setNavigator(m_grid->navigator());
    connect(&browser, &LibraryBrowser::queryChanged, this, [this] { refresh(); });
    // Before the first value the trash counts as empty.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    return body;
}

QString TrashScreen::bodyName() const
{
    // The panel's object name doubles as its state: showBody() compares it with the wanted name to
    // tell whether the right panel is already up.
    if (m_empty)
        return m_empty->objectName();
    return m_grid ? m_grid->objectName() : QString();
}

void TrashScreen::refresh()
{
    if (m_browser == nullptr)
        return;
    // The focus that was in the body goes to the grid or the panel that takes its place.
    const bool focusInBody = m_grid->parentWidget()->isAncestorOf(QApplication::focusWidget());
    // The focus is looked up before this call because showBody() may hide or delete the very
    // widget that has it, and afterwards nothing would tell that it had been in the body.
    showBody();
    if (focusInBody)
        m_scaffold->restoreDefaultFocus();
}

void TrashScreen::showBody()
{
    m_visible = trashVisibleItems(m_items, m_browser->query());
    // The whole trash is tested before the matches: with no items the result is trashEmpty
    // whatever the query, while three items and a query that fits none give trashNoMatches.
    const QString wanted = m_items.empty() ? QStringLiteral("trashEmpty")
                           : m_visible.empty() ? QStringLiteral("trashNoMatches")
                                               : QStringLiteral("trashGrid");
    if (wanted != QStringLiteral("trashGrid")) {
        // A panel is built only when the wanted kind changes. Typing further letters that still
        // match nothing keeps the present panel, and its focus node with it.
        if (bodyName() != wanted) {
            if (m_empty)
                m_empty->deleteLater();
            LibraryEmptyState::Args args;
            args.icon = LucideGlyph::trash;
            args.title = m_items.empty() ? QStringLiteral("Recently Deleted is empty") : QStringLiteral("No matches");
            if (!m_items.empty())
                args.shortcuts = {{QStringLiteral("Esc"), QStringLiteral("clears the search")}};
            args.routes = &m_services.pages;
            auto *empty = new LibraryEmptyState(std::move(args));
            empty->setObjectName(wanted);
            m_empty = empty;
            m_grid->hide();
            m_bodyLayout->addWidget(empty);
            empty->show();
            // The browser gets the new panel's focus node, since the grid is now hidden and cannot
            // take the focus.
            m_browser->setEmptyState(empty->focusNode());
        }
        return;
    }
    if (m_empty) {
        // deleteLater() acts only once the event loop runs again, so the panel is hidden now to
        // keep it from sharing the layout with the grid in the meantime.
        m_empty->hide();
        m_empty->deleteLater();
        m_empty = nullptr;
        // The node belongs to the panel being deleted, so the browser must let go of it here.
        m_browser->setEmptyState(nullptr);
    }
    LibraryTileGrid::Args args;
    args.itemCount = static_cast<int>(m_visible.size());
    // The handler looks the item up when it is called, in the m_visible of that moment, so an
    // index past the end of a list that has since become shorter is ignored. The delete handler
    // below works the same way.
    args.onOpen = [this](int index) {
        if (index < static_cast<int>(m_visible.size()))
            fireAndForget(restore(m_visible[static_cast<std::size_t>(index)]), QStringLiteral("restore"));
    };
    args.onDelete = [this](int index) {
        if (index < static_cast<int>(m_visible.size()))
            fireAndForget(confirmAndPurge(m_visible[static_cast<std::size_t>(index)]), QStringLiteral("delete forever"));
    };
    args.tileBuilder = [this](QWidget *parent, int index, bool highlighted, int width) { return tile(parent, index, highlighted, width); };
    args.rowBuilder = [this](QWidget *parent, int index, bool highlighted) { return row(parent, index, highlighted); };
    args.routes = &m_services.pages;
    // Shown with its routes known, so it never takes the focus from a dialog over it.
    m_grid->setArgs(std::move(args));
    m_grid->show();
}

QWidget *TrashScreen::art(const TrashedItem &item, int size, int cornerRadius)
{
    // Only song artwork takes the corner radius and the metadata. A setlist's art is generated
    // from its name and size alone.
    if (const auto *song = std::get_if<TrashedSong>(&item))
        return new SongArtwork(m_services.art, SongArtwork::Args{song->song.toSummary(), m_services.metadata, size, cornerRadius});
    return new GeneratedArt(m_services.art.generated, trashItemName(item), size);
}

std::vector<QWidget *> TrashScreen::buttons(const TrashedItem &item)
{
    // An empty result also tells row() to leave out its trailing widget, so items that may not be
    // changed show no controls.
    if (!mayChange(item))
        return {};
    // The buttons hold a guarded page pointer and their own copy of the item. A click therefore
    // neither reaches a destroyed page nor depends on m_visible, which each refresh refills.
    QPointer<TrashScreen> page(this);
    auto *restoreButton = new LibraryTileIconButton({LucideGlyph::rotateCcw, QStringLiteral("Restore"), QStringLiteral("Enter"), [page, item] {
                                                         if (page)
                                                             fireAndForget(page->restore(item), QStringLiteral("restore"));
                                                     }});
    auto *purgeButton = new LibraryTileIconButton({LucideGlyph::trash, QStringLiteral("Delete forever"), QStringLiteral("Delete"), [page, item] {
                                                       if (page)
                                                           fireAndForget(page->confirmAndPurge(item), QStringLiteral("delete forever"));
                                                   }});
    return {restoreButton, purgeButton};
}

QWidget *TrashScreen::tile(QWidget *parent, int index, bool highlighted, int width)
{
    const TrashedItem &item = m_visible[static_cast<std::size_t>(index)];
    LibraryTile::Args args;
    args.art = art(item, width, 0);
    args.width = width;
    args.title = trashItemName(item);
    // The text is worked out from the clock as the tile is built, so it stays as it is until the
    // tile is built again.
    args.subtitle = trashItemSubtitle(trashItemDeletedAt(item), QDateTime::fromMSecsSinceEpoch(m_services.clock.nowUtcMillis(), Qt::UTC), m_retentionDays);
    args.trailingButtons = buttons(item);
    args.highlighted = highlighted;
    QPointer<TrashScreen> page(this);
    // Set even without the right to change the item; the tap then ends in restore(), which returns
    // before doing anything.
    args.onTap = [page, item] {
        if (page)
            fireAndForget(page->restore(item), QStringLiteral("restore"));
    };
    // The menu offers the same two actions as the buttons, so it depends on the same right;
    // without it the callback stays unset.
    if (mayChange(item)) {
        args.onLongPressAt = [page, item](QPoint at) {
            if (!page)
                return;
            showLibraryTileActionMenu(page, at,
                                      {{QStringLiteral("Restore"), [page, item] {
                                            // Checked again because the page may be destroyed
                                            // between the opening of the menu and the choice.
                                            if (page)
                                                fireAndForget(page->restore(item), QStringLiteral("restore"));
                                        }},
                                       {QStringLiteral("Delete forever"), [page, item] {
                                            if (page)
                                                fireAndForget(page->confirmAndPurge(item), QStringLiteral("delete forever"));
                                        }}});
        };
    }
    return dimmed(new LibraryTile(m_services.clock, std::move(args), parent));
}

QWidget *TrashScreen::row(QWidget *parent, int index, bool highlighted)
{
    const TrashedItem &item = m_visible[static_cast<std::size_t>(index)];
    ArtListRow::Args args;
    args.art = art(item, kTrashRowArtPx, kTrashRowArtRadiusPx);
    args.artSize = kTrashRowArtPx;
    args.title = trashItemName(item);
    auto *subtitle = new QLabel(trashItemSubtitle(trashItemDeletedAt(item), QDateTime::fromMSecsSinceEpoch(m_services.clock.nowUtcMillis(), Qt::UTC), m_retentionDays));
    // QLabel otherwise guesses the format, and text that looks like markup would be rendered as
    // rich text.
    subtitle->setTextFormat(Qt::PlainText);
    args.subtitle = subtitle;
    const std::vector<QWidget *> controls = buttons(item);
    if (!controls.empty()) {
        auto *trailing = new QWidget();
        auto *layout = new QHBoxLayout(trailing);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding a button to the layout makes it a child of the trailing widget, which then owns
        // it.
        for (QWidget *control : controls)
            layout->addWidget(control);
        args.trailing = trailing;
    }
    args.highlighted = highlighted;
    QPointer<TrashScreen> page(this);
    args.onTap = [page, item] {
        if (page)
            fireAndForget(page->restore(item), QStringLiteral("restore"));
    };
    return dimmed(new ArtListRow(m_services.clock, std::move(args), parent));
}

const TrashedItem *TrashScreen::highlighted() const
{
    // The result is for immediate use: the commands copy the item straight into a by-value
    // parameter, so nothing holds the pointer while m_visible is refilled.
    return m_browser ? m_browser->highlighted(m_visible) : nullptr;
}

// The item is taken by value because the coroutine outlives the call, and the trash stream may
// replace m_items and m_visible while it waits. Nothing here removes the item from the list; that
// happens when the stream delivers the new contents.
OwnedTask<> TrashScreen::restore(TrashedItem item)
{
    if (!mayChange(item))
        co_return;
    const QString updatedBy = m_services.identity.updatedBy();
    bool restored = true;
    try {
        Task<> done = isTrashedSong(item) ? m_services.repositories.songs().restore(trashItemId(item), updatedBy)
                                          : m_services.repositories.setlists().restore(trashItemId(item), updatedBy);
        co_await done;
    } catch (...) {
        // A failure is only noted, so both outcomes reach the same message below and no exception
        // leaves the task.
        restored = false;
    }
    m_services.messages.hideCurrent();
    m_services.messages.showMessage((restored ? QStringLiteral("Restored ") : QStringLiteral("Could not restore ")) + quotedName(item));
}

// Asks for confirmation, then checks whether the deletion may go ahead, and only then purges. The
// steps must stay in this order, because a purge can't be undone. The item is a copy, so the
// dialog and the waits may outlast the list it came from.
OwnedTask<> TrashScreen::confirmAndPurge(TrashedItem item)
{
    if (!mayChange(item))
        co_return;
    ConfirmDialogRequest request;
    request.title = QStringLiteral("Delete forever?");
    request.confirmLabel = QStringLiteral("Delete Forever");
    request.message = quotedName(item) + QStringLiteral(" will be permanently deleted. This can't be undone.");
    Task<bool> asked = showKeyboardConfirmDialog(m_services.pages, std::move(request));
    const bool confirmed = co_await asked;
    if (!confirmed)
        co_return;
    Repositories &library = m_services.repositories;
    const QString id = trashItemId(item);
    const bool song = isTrashedSong(item);
    try {
        Task<bool> keeps = bandKeepsCloudTrash(library, m_bandId);
        const bool keepsCloudTrash = co_await keeps;
        // Stays false for a band that keeps no cloud trash, where the sync state isn't looked up
        // at all.
        bool pending = false;
        if (keepsCloudTrash) {
            if (song) {
                Task<std::optional<SongSyncState>> state = library.songSync().stateOf(id);
                const std::optional<SongSyncState> row = co_await state;
                // An item without a sync row counts as not pending.
                pending = row && row->pendingSync();
            } else {
                Task<std::optional<SetlistSyncState>> state = library.setlistSync().stateOf(id);
                const std::optional<SetlistSyncState> row = co_await state;
                pending = row && row->pendingSync();
            }
        }
        // The gate below reads the uid. Before sign-in has resolved, a missing uid could just mean
        // that it isn't known yet, so a pending item waits here; other items go on without the
        // delay.
        if (pending) {
            Task<> resolved = m_services.identity.authResolved();
            co_await resolved;
        }
        const TrashPurgeGate gate = trashPurgeGate(keepsCloudTrash, pending, m_services.identity.uid().has_value());
        // Any answer but purge ends here with a message giving the reason, before anything has
        // been deleted.
        if (gate != TrashPurgeGate::purge) {
            m_services.messages.hideCurrent();
            m_services.messages.showMessage(trashPurgeRefusedMessage(gate, trashItemName(item)));
            co_return;
        }
        Task<> purged = song ? library.songs().purge(id) : library.setlists().purge(id);
        co_await purged;
    } catch (...) {
        // Reached when any wait in the block throws, so a failed sync state lookup gives this
        // message just as a failed purge does. A successful purge shows no message.
        m_services.messages.showMessage(QStringLiteral("Couldn't delete ") + quotedName(item) + QStringLiteral(" forever."));
    }
}
