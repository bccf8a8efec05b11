#include "screens/library/song_list_screen.h"

#include "chart/spotify/spotify_metadata_service.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/input_limits.h"
#include "data/repository/local_audio_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/pdf_chart_repository.h"
#include "data/repository/repositories.h"
#include "data/repository/settings_repository.h"
#include "data/repository/song_repository.h"
#include "import/directory_dialog.h"
#include "import/sample_songs.h"
#include "screen_models/library/add_to_setlist.h"
#include "screen_models/library/library_messages.h"
#include "screen_models/library/song_export.h"
#include "screen_models/library/song_list_body.h"
#include "screens/library/library_browser_scaffold.h"
#include "screens/library/library_delete.h"
#include "screens/library/library_pickers.h"
#include "screens/library/song_openers.h"
#include "screens/library/tiles/art_list_row.h"
#include "screens/library/tiles/library_loading_placeholder.h"
#include "screens/library/tiles/library_tile.h"
#include "screens/library/welcome_card/empty_band_welcome_card.h"
#include "screens/reference/reference_players.h"
#include "screens/settings/settings_command.h"
#include "settings/library_art_size.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/keys_label.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/menu/band_menu_state.h"
#include "shell/menu/shortcut_entry_lookup.h"
#include "shell/root/page_stack.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/welcome/first_run_reveal_gate.h"
#include "shell/widgets/library_empty_state.h"
#include "shell/widgets/library_tile_buttons.h"
#include "shell/widgets/sized_font.h"
#include "shell/menu/global_menu_controller.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Rows draw their art at this fixed size with rounded corners; tiles pass their own width and a
// radius of 0 instead.
constexpr int kSongRowArtPx = 64;
constexpr int kSongRowArtRadiusPx = 5;
// Serves as the page title and as the name under which the help rows are registered, so
// registering and unregistering must both use it.
const QString kSongsScreen = QStringLiteral("Songs");

constexpr double kSongRowMetaPx = 11;

// Returns a label without a parent: the layout it is added to takes it over. Without a pixel size
// it keeps the default font.
QLabel *songSecondaryLine(const QString &text, std::optional<double> pixelSize = std::nullopt)
{
    auto *label = new QLabel(text);
    if (pixelSize)
        label->setFont(sizedFont(label->font(), *pixelSize));
    // QLabel guesses the format by default, so an artist named "<b>X</b>" would be drawn as
    // markup; plain text shows it as typed.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    // The muted tone comes from the label's own palette, not from a fixed colour, so it fits the
    // palette in use.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

// Makes a help row for keys that have no command in m_commands; rows of real commands come from
// the lookup in registerHelp().
ShortcutEntry helpRow(const QString &keys, const QString &description, std::optional<QString> group = std::nullopt)
{
    ShortcutEntry entry;
    entry.keysLabel = keys;
    entry.description = description;
    entry.group = std::move(group);
    return entry;
}

} // namespace

SongListScreen::SongListScreen(LibraryPageServices services, Band band, Tabs tabs, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_band(std::move(band)), m_tabs(std::move(tabs))
{
    setObjectName(QStringLiteral("songListScreen"));
    // Must come first: registerHelp() and the key labels in the scaffold's options are read from
    // m_commands.
    m_commands = buildCommands();
    registerHelp();

    LibraryBrowserScaffold::Options options;
    options.title = kSongsScreen;
    // Converted from m_commands at each call, so a label that cycleSort() has rewritten shows up
    // the next time the items are asked for.
    options.menuItems = [this] { return toMenuItems(m_commands, this); };
    options.searchHint = QStringLiteral("Artist / Title / Tag");
    // Decided once, with the rights held at construction. addSong() asks for the rights again when
    // it runs.
    if (rights().canEdit) {
        options.addTooltip = QStringLiteral("New song");
        options.addKeys = commandKeysLabel(m_commands, QStringLiteral("song.new"));
        options.onAdd = [this] { addSong(false); };
    }
    options.sortLabel = m_model.sort().current().label;
    options.sortTooltip = m_model.sort().nextTooltip();
    options.sortKeys = commandKeysLabel(m_commands, QStringLiteral("song.cycleSort"));
    options.onCycleSort = [this] { cycleSort(); };
    options.tabIndex = m_tabs.index;
    options.onSelectTab = m_tabs.select;
    options.bandChip = m_band.chip;
    options.onPlayHighlighted = [this] { playHighlighted(false); };
    options.onPlayHighlightedSecondary = [this] { playHighlighted(true); };
    options.bodyBuilder = [this](QWidget *parent, LibraryBrowser &browser) { return buildBody(parent, browser); };
    m_scaffold = new LibraryBrowserScaffold(std::move(options),
                                            {m_services.keys, m_services.shortcuts, m_services.messages, m_services.clock,
                                             &m_services.artSize, m_services.updates},
                                            this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // Focus given to the page goes on to the scaffold, so callers needn't know what the page is
    // made of.
    setFocusProxy(m_scaffold);

    // The scope is optional; without one rights() answers with a default BandScope and there is
    // nothing to follow.
    if (m_services.bandScope)
        m_services.bandScope->subscribe(this, [this](const BandScope &) { refresh(); });
    // The id streams first, so the first list already knows its PDF and audio files.
    Repositories &library = m_services.repositories;
    m_localAudioIdsStream = library.localAudio().watchAllSongIds();
    m_subscriptions.push_back(m_localAudioIdsStream->subscribe([this](const QSet<QString> &ids) {
        m_localAudioIds = ids;
        refresh();
    }));
    m_pdfIdsStream = library.pdfCharts().watchAllSongIds();
    m_subscriptions.push_back(m_pdfIdsStream->subscribe([this](const QSet<QString> &ids) {
        m_pdfIds = ids;
        refresh();
    }));
    m_songsStream = library.songs().watchAllSummaries(m_band.id);
    m_subscriptions.push_back(m_songsStream->subscribe([this](const std::vector<SongSummary> &songs) {
        // Each value becomes a new shared snapshot. A null m_songs means that no value has come
        // yet, which refresh() tells apart from an empty list, and warmArtwork() compares the
        // pointers to see whether it has already handled this list.
        m_songs = std::make_shared<const std::vector<SongSummary>>(songs);
        // Only an empty library asks for the trash count (the welcome card waits for a count of 0):
        // a full one never counts its trash.
        if (songs.empty())
            watchDeletedCount();
        // Told once this event is done: the first value may come while the page is still being
        // made, before it sits in the first-run gate that waits for the count.
        QMetaObject::invokeMethod(
            this, [this, count = static_cast<int>(songs.size())] { FirstRunRevealGate::markLibraryRendered(this, count); },
            Qt::QueuedConnection);
        markFirstRun();
        warmArtwork();
        refresh();
    }));
}

// Called for each empty list but subscribes once: a library that goes from empty to one song and
// back to empty keeps its first subscription, which then lasts as long as the page.
void SongListScreen::watchDeletedCount()
{
    if (m_deletedCountStream)
        return;
    m_deletedCountStream = m_services.repositories.songs().watchDeletedCount(m_band.id);
    m_subscriptions.push_back(m_deletedCountStream->subscribe([this](const qint64 &count) {
        m_deletedCount = count;
        refresh();
    }));
}

SongListScreen::~SongListScreen()
{
    m_life.end();
    // Dropped while the other members still exist, because the callbacks write to fields such as
    // m_songs and call refresh().
    m_subscriptions.clear();
    // Undoes registerHelp() with the same name and owner.
    m_services.shortcuts.registry.unregisterScreen(kSongsScreen, this);
}

// Reads the scope at each call and caches nothing, so commands and coroutines that ask again see a
// change of rights made while the page is open.
BandScope SongListScreen::rights() const
{
    return m_services.bandScope ? m_services.bandScope->value() : BandScope{};
}

// The ids are keys, not just names: registerHelp(), commandKeysLabel() and cycleSort() find
// commands by them, so an id changed here must change there too.
std::vector<Command> SongListScreen::buildCommands()
{
    using K = KeyCombination;
    // Evaluated when a command is asked whether it is enabled, not while the list is being built.
    const auto canEdit = [this] { return rights().canEdit; };
    std::vector<Command> commands;
    commands.push_back(Command{.id = QStringLiteral("song.new"),
                               .label = QStringLiteral("New Song..."),
                               .run = [this](QWidget *) { addSong(false); },
                               .icon = LucideGlyph::plus,
                               .activators = {K::ctrl(Qt::Key_N)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("New song"),
                               .enabledWhen = canEdit});
    // Shares addSong() with the command above; the flag true asks the new-song page to open its
    // file picker.
    commands.push_back(Command{.id = QStringLiteral("song.import"),
                               .label = QStringLiteral("Import Song..."),
                               .run = [this](QWidget *) { addSong(true); },
                               .icon = LucideGlyph::download,
                               .activators = {K::ctrl(Qt::Key_I)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Import song from file..."),
                               .enabledWhen = canEdit});
    commands.push_back(Command{.id = QStringLiteral("song.importFolder"),
                               .label = QStringLiteral("Import folder of songs..."),
                               .run = [this](QWidget *context) { m_services.openers.importFolder(context, m_band.id, m_band.name); },
                               .icon = LucideGlyph::download,
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Import folder of songs"),
                               .enabledWhen = canEdit});
    // Sets no enabledWhen, and exportAll() checks no right either: exporting is open to members
    // who may not edit. The band's name is put into the label when the commands are built.
    commands.push_back(Command{.id = QStringLiteral("song.exportAll"),
                               .label = QStringLiteral("Export all songs in ") + m_band.name + QStringLiteral("..."),
                               .run = [this](QWidget *) { fireAndForget(this->exportAll(), QStringLiteral("export all songs")); },
                               .icon = LucideGlyph::download,
                               .showInMenu = true});
    // Depends on the right to edit setlists, which is separate from the right to edit songs. The
    // highlighted song is a pointer into m_visible, but addSongToSetlist() takes its parameter by
    // value, so the coroutine works on its own copy.
    commands.push_back(Command{.id = QStringLiteral("song.addToSetlist"),
                               .label = QStringLiteral("Add to setlist..."),
                               .run =
                                   [this](QWidget *) {
                                       if (const SongSummary *song = highlighted())
                                           fireAndForget(addSongToSetlist(*song), QStringLiteral("add to setlist"));
                                   },
                               .icon = LucideGlyph::listMusic,
                               .activators = {K::plain(Qt::Key_F6)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Add highlighted song to a setlist"),
                               .enabledWhen = [this] { return rights().canEditSetlists; }});
    // The label names the order that comes next, so it is out of date after each cycle;
    // cycleSort() writes the new one into this command.
    commands.push_back(Command{.id = QStringLiteral("song.cycleSort"),
                               .label = m_model.sort().nextTooltip(),
                               .run = [this](QWidget *) { cycleSort(); },
                               .icon = LucideGlyph::arrowUpDown,
                               .activators = {K::plain(Qt::Key_F3)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Cycle sort (Title / Artist / Recent)")});
    // The Delete key is given as a shown key and not as an activator, unlike the keys of the
    // commands above. The grid has its own way to delete, the onDelete that gridArgs() sets.
    commands.push_back(Command{.id = QStringLiteral("song.deleteHighlighted"),
                               .label = QStringLiteral("Delete highlighted song"),
                               .run = [this](QWidget *) { deleteHighlighted(); },
                               .icon = LucideGlyph::trash,
                               .shownKeys = {KeyCombination::plain(Qt::Key_Delete)},
                               .showInMenu = true,
                               .helpLabel = QStringLiteral("Delete highlighted song"),
                               .enabledWhen = canEdit});
    // registerHelp() looks up the settings command under this same condition; the two must stay
    // alike, or the help would ask for an id that isn't in the list.
    if (m_services.settings)
        commands.push_back(standardSettingsCommand(*m_services.settings));
    commands.push_back(Command{.id = QStringLiteral("song.contextMenu"),
                               .label = QStringLiteral("Show actions for the highlighted song"),
                               .run = [this](QWidget *) { showHighlightedActions(); },
                               .activators = {K::shifted(Qt::Key_F10), K::plain(Qt::Key_Menu)},
                               .helpLabel = QStringLiteral("Show actions for the highlighted song"),
                               .enabledWhen = canEdit});
    return commands;
}

// Needs m_commands to be filled. Commands are looked up by id, so their help rows follow the
// commands' own keys and help labels, while helpRow() texts have to be kept in step by hand.
void SongListScreen::registerHelp()
{
    const ShortcutEntryLookup lookup(m_commands, this);
    std::vector<ShortcutEntry> rows{lookup(QStringLiteral("song.new")),
                                    lookup(QStringLiteral("song.import")),
                                    helpRow(QStringLiteral("A-Z 0-9"), QStringLiteral("Start filtering, even while the list has focus")),
                                    helpRow(QStringLiteral("Esc"), QStringLiteral("Clear the search filter")),
                                    lookup(QStringLiteral("song.cycleSort")),
                                    helpRow(QStringLiteral("+ / -"), QStringLiteral("Bigger / smaller art")),
                                    helpRow(QStringLiteral("Space"),
                                            QStringLiteral("Play/pause the highlighted song's reference (not while search has focus)"),
                                            QStringLiteral("Playback")),
                                    helpRow(QStringLiteral("Shift+Space"), QStringLiteral("Play the highlighted song's next reference source"),
                                            QStringLiteral("Playback")),
                                    lookup(QStringLiteral("song.addToSetlist")),
                                    lookup(QStringLiteral("song.deleteHighlighted")),
                                    lookup(QStringLiteral("song.contextMenu"))};
    rows.push_back(helpRow(keysLabelOf(BandMenuState::openKeys()), QStringLiteral("Rodo Dad - switch, start, or join a band")));
    if (m_services.settings)
        rows.push_back(lookup(QStringLiteral("app.settings")));
    m_services.shortcuts.registry.registerScreen(kSongsScreen, std::move(rows), this);
}

QWidget *SongListScreen::buildBody(QWidget *parent, LibraryBrowser &browser)
{
    // From here on refresh() does its work; before this it returns at once.
    m_browser = &browser;
    auto *body = new QWidget(parent);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new LibraryTileGrid(m_services.artSize, {}, body);
    m_grid->setObjectName(QStringLiteral("songsGrid"));
    // Stays hidden until refresh() has songs to list. bodyName() goes by this state, so a grid
    // left shown would count as the current body.
    m_grid->hide();
    m_bodyLayout->addWidget(m_grid);
    browser.setNavigator(m_grid->navigator());
    connect(&browser, &LibraryBrowser::queryChanged, this, [this] { refresh(); });
    return body;
}

// Names the body now in place, or gives an empty string before the first one. refresh() compares
// this with the object names it sets itself, so a name changed in one place must change in the
// other.
QString SongListScreen::bodyName() const
{
    // isHidden() tells whether the grid itself was hidden. isVisible() would also be false while
    // the page around it isn't on screen yet, and the grid would then be missed.
    if (m_grid && !m_grid->isHidden())
        return m_grid->objectName();
    return m_otherBody ? m_otherBody->objectName() : QString();
}

void SongListScreen::showBody(QWidget *body)
{
    if (m_otherBody) {
        m_otherBody->hide();
        // Deleted later because the call may come from a handler of this very widget, such as a
        // button on the welcome card; deleting it at once would pull it away from under the
        // running code.
        m_otherBody->deleteLater();
    }
    m_otherBody = body;
    m_grid->setVisible(body == nullptr);
    if (body)
        m_bodyLayout->addWidget(body);
    // A default that fits a plain body. Callers whose body has a navigator or focus node of its
    // own set that after showBody(), since this line would overwrite it if they did so before.
    m_browser->setEmptyState(body);
}

// Runs on every change of the songs, their file sets, the trash count, the query, the order or the rights.
void SongListScreen::refresh()
{
    // The streams may deliver before the body is built. Their values are already stored in the
    // fields by then, so the next refresh() after that picks them up.
    if (m_browser == nullptr)
        return;
    const BandScope scope = rights();
    // Replaces the whole list: pointers from highlighted() and indexes taken before this line may
    // no longer fit.
    m_visible = m_songs ? m_model.visibleSongs(m_songs, m_browser->query()) : VisibleSongs{};
    const int songCount = m_songs ? static_cast<int>(m_songs->size()) : 0;
    // Passes both counts, so that an empty library (0 songs, 0 visible) can be told from a search
    // without hits (say 40 songs, 0 visible).
    const SongListBody kind = songListBodyFor(m_songs != nullptr, songCount, static_cast<int>(m_visible.size()), scope.canEdit,
                                              m_band.serverBacked, m_deletedCount);
    const QString shownName = bodyName();
    switch (kind) {
    case SongListBody::loading:
        if (shownName != QStringLiteral("songsLoading")) {
            auto *loading = new LibraryLoadingPlaceholder();
            loading->setObjectName(QStringLiteral("songsLoading"));
            showBody(loading);
        }
        return;
    case SongListBody::welcomeCard: {
        if (shownName == QStringLiteral("songsWelcome"))
            return;
        EmptyBandWelcomeCard::Config card;
        card.keys = {commandKeysLabel(m_commands, QStringLiteral("song.new")), commandKeysLabel(m_commands, QStringLiteral("song.import")),
                     keysLabelOf(BandMenuState::openKeys())};
        card.onNewSong = [this] { addSong(false); };
        card.onExploreSamples = [this] { return plainTask(exploreSampleSongs()); };
        // Both the chip and its band may be missing; the card then gets no action for opening the
        // band hub.
        if (m_band.chip && m_band.chip->band)
            card.onOpenBandHub = [this, band = m_band.chip->band] { band->open(this); };
        auto *welcome = new EmptyBandWelcomeCard(std::move(card), m_services.clock);
        welcome->setObjectName(QStringLiteral("songsWelcome"));
        showBody(welcome);
        // Takes the place of the plain widget that showBody() has just set, so that the keys reach
        // the card's own navigator.
        m_browser->setEmptyState(welcome->navigator());
        return;
    }
    // Built again on each refresh, with no check for the shown name, because its texts and its add
    // button depend on the edit right, which may have changed since the last one.
    case SongListBody::emptyPanel: {
        const SongsEmptyPanel texts = songsEmptyPanel(
            scope.canEdit, {.newSong = commandKeysLabel(m_commands, QStringLiteral("song.new")),
                            .import = commandKeysLabel(m_commands, QStringLiteral("song.import")),
                            .menu = GlobalMenuController::defaultKeysLabel()});
        LibraryEmptyState::Args args;
        args.icon = LucideGlyph::listMusic;
        args.title = texts.title;
        args.message = texts.message;
        for (const SongsEmptyPanel::Hint &hint : texts.hints)
            args.shortcuts.push_back({hint.keys, hint.description});
        if (texts.addButton) {
            args.onAction = [this] { addSong(false); };
            args.actionTooltip = QStringLiteral("New song");
            args.actionKeys = commandKeysLabel(m_commands, QStringLiteral("song.new"));
        }
        args.routes = &m_services.pages;
        auto *empty = new LibraryEmptyState(std::move(args));
        empty->setObjectName(QStringLiteral("songsEmpty"));
        showBody(empty);
        m_browser->setEmptyState(empty->focusNode());
        return;
    }
    // Typing further letters that still match nothing keeps the same panel, as its text doesn't
    // depend on the query.
    case SongListBody::noMatches: {
        if (shownName == QStringLiteral("songsNoMatches"))
            return;
        LibraryEmptyState::Args args;
        args.icon = LucideGlyph::listMusic;
        args.title = QStringLiteral("No songs match your search");
        args.shortcuts = {{QStringLiteral("Esc"), QStringLiteral("clears the search")}};
        args.routes = &m_services.pages;
        auto *empty = new LibraryEmptyState(std::move(args));
        empty->setObjectName(QStringLiteral("songsNoMatches"));
        showBody(empty);
        m_browser->setEmptyState(empty->focusNode());
        return;
    }
    case SongListBody::list:
        // The grid is shown with its routes known, so it never takes the focus from a dialog over it.
        m_grid->setArgs(gridArgs());
        // The songs may come before anything else was shown, while the grid is still hidden.
        if (m_otherBody || m_grid->isHidden())
            showBody(nullptr);
        // Comes after setArgs(), so that the grid already holds the items of m_visible when one is
        // selected. The id to select is the one addSong() leaves in pendingSelectId.
        m_host.selectPendingItem(m_visible, *m_browser, [](const SongSummary &song) { return song.id(); });
        return;
    }
}

// Made anew for each refresh that shows the list. Only the item count is fixed here; the callbacks
// read m_visible when they are called.
LibraryTileGrid::Args SongListScreen::gridArgs()
{
    LibraryTileGrid::Args args;
    args.itemCount = static_cast<int>(m_visible.size());
    args.onOpen = [this](int index) { fireAndForget(openChart(index), QStringLiteral("open chart")); };
    // Without the edit right onDelete stays unset, so the grid has nothing to call.
    if (rights().canEdit) {
        args.onDelete = [this](int index) {
            // The list may have become shorter since the grid took the index, so it is checked
            // here. onOpen needs no such check, as openChart() does its own.
            if (index < static_cast<int>(m_visible.size()))
                fireAndForget(confirmAndDelete(m_visible[static_cast<std::size_t>(index)]), QStringLiteral("delete song"));
        };
    }
    args.tileBuilder = [this](QWidget *parent, int index, bool highlighted, int width) { return tile(parent, index, highlighted, width); };
    args.rowBuilder = [this](QWidget *parent, int index, bool highlighted) { return row(parent, index, highlighted); };
    // A song whose row changed is built again; the others keep their views.
    args.itemIdentity = [this](int index) {
        // A song "a1" last updated at 5000 ms that has a PDF gives "a1@5000+pdf". The suffix is
        // needed because the tile's meta line shows whether there is a PDF, and that comes from
        // m_pdfIds, not from the song: losing the PDF changes the identity to "a1@5000".
        const SongSummary &song = m_visible[static_cast<std::size_t>(index)];
        return song.id() + QLatin1Char('@') + QString::number(song.updatedAt().toMSecsSinceEpoch())
               + (m_pdfIds.contains(song.id()) ? QStringLiteral("+pdf") : QString());
    };
    args.routes = &m_services.pages;
    return args;
}

// Builds one grid tile. The callbacks below hold a copy of the song or its id, since the reference
// into m_visible is good only until the next refresh.
QWidget *SongListScreen::tile(QWidget *parent, int index, bool highlighted, int width)
{
    const SongSummary &song = m_visible[static_cast<std::size_t>(index)];
    const bool canEdit = rights().canEdit;
    LibraryTile::Args args;
    args.art = new SongArtwork(m_services.art, SongArtwork::Args{song, m_services.metadata, width, 0});
    args.width = width;
    args.title = song.title();
    args.subtitle = song.artist();
    args.meta = songTileMetaLine(song, m_pdfIds.contains(song.id()));
    // There may be no play controls for a song; the tile then has no such button.
    if (QWidget *controls = m_services.players.tileControls(this, song, m_localAudioIds.contains(song.id())))
        args.trailingButtons.push_back(controls);
    if (canEdit) {
        LibraryTileMenuButton::Args menu;
        menu.tooltip = QStringLiteral("Song actions (Shift+F10)");
        // The entries are made when the menu is filled, not when the tile is built, so songMenu()
        // sees the rights of that moment.
        menu.itemBuilder = [this, song](QMenu &menu) {
            for (const LibraryTileMenuEntry &entry : songMenu(song))
                menu.addAction(entry.label, this, entry.onSelected);
        };
        args.trailingButtons.push_back(new LibraryTileMenuButton(std::move(menu)));
        args.onLongPressAt = [this, song](QPoint at) { showLibraryTileActionMenu(this, at, songMenu(song)); };
    }
    args.highlighted = highlighted;
    // Keeps the id and not the index: a tile whose identity is unchanged keeps its view even when
    // the order changes, so its index may be outdated. For a song no longer listed
    // visibleIndexOf() gives -1, which openChart() ignores.
    args.onTap = [this, id = song.id()] { fireAndForget(openChart(visibleIndexOf(id)), QStringLiteral("open chart")); };
    auto *view = new LibraryTile(m_services.clock, std::move(args));
    // Only the first tile is a stop of the tour, and only when there is a tour; other tiles go
    // straight under the grid's parent.
    if (index != 0 || m_services.tour == nullptr) {
        view->setParent(parent);
        return view;
    }
    // The wrapper becomes the item's widget and takes the tile in. Its action opens index 0, the
    // only index that gets this far.
    CoachMarkTarget::Options stop{CoachMarkStopId::songTile, [this] { fireAndForget(openChart(0), QStringLiteral("open chart")); }, {}};
    return new CoachMarkTarget(*m_services.tour, &m_services.pages, std::move(stop), view, parent);
}

// Builds the list form of an item: title, then up to two muted lines under it. It has no menu
// button, so its actions are reached by a long press or the keyboard.
QWidget *SongListScreen::row(QWidget *parent, int index, bool highlighted)
{
    const SongSummary &song = m_visible[static_cast<std::size_t>(index)];
    ArtListRow::Args args;
    args.art = new SongArtwork(m_services.art, SongArtwork::Args{song, m_services.metadata, kSongRowArtPx, kSongRowArtRadiusPx});
    args.artSize = kSongRowArtPx;
    args.title = song.title();
    auto *lines = new QWidget();
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An empty artist adds no label, which would otherwise leave a blank line in the row.
    if (!song.artist().isEmpty())
        column->addWidget(songSecondaryLine(song.artist()));
    if (const std::optional<QString> meta = songRowMetaLine(song))
        column->addWidget(songSecondaryLine(*meta, kSongRowMetaPx));
    args.subtitle = lines;
    args.highlighted = highlighted;
    // The row's view may be refreshed by the move: nothing of it is used after.
    args.onTap = [this, id = song.id()] {
        // Copied to locals because select() may rebuild the row and destroy this lambda together
        // with its captures; after that call only self and at are used.
        SongListScreen *self = this;
        const int at = visibleIndexOf(id);
        if (at < 0)
            return;
        self->m_grid->navigator()->select(at);
        fireAndForget(self->openChart(at), QStringLiteral("open chart"));
    };
    if (rights().canEdit)
        args.onLongPressAt = [this, song](QPoint at) { showLibraryTileActionMenu(this, at, songMenu(song)); };
    return new ArtListRow(m_services.clock, std::move(args), parent);
}

// The entries own a copy of the song and a guarded pointer to the page, so an entry chosen after
// the page has closed does nothing.
std::vector<LibraryTileMenuEntry> SongListScreen::songMenu(const SongSummary &song)
{
    std::vector<LibraryTileMenuEntry> entries;
    QPointer<SongListScreen> page(this);
    if (rights().canEditSetlists) {
        entries.push_back({QStringLiteral("Add to setlist..."), [page, song] {
                               if (page)
                                   fireAndForget(page->addSongToSetlist(song), QStringLiteral("add to setlist"));
                           }});
    }
    // A link stored as an empty string counts as no link.
    if (song.youtubeUrl() && !song.youtubeUrl()->isEmpty()) {
        entries.push_back({QStringLiteral("Play YouTube video"), [page, song] {
                               if (page)
                                   page->m_services.players.playYoutubeVideo(page, song);
                           }});
    }
    // Added without asking for rights: tile(), row() and showHighlightedActions() offer this menu
    // only to those who may edit, and a new caller has to do the same.
    entries.push_back({QStringLiteral("Delete"), [page, song] {
                           if (page)
                               fireAndForget(page->confirmAndDelete(song), QStringLiteral("delete song"));
                       }});
    return entries;
}

// The result points into m_visible and lasts until the next refresh(). Copy the song before
// awaiting or opening a menu. Null when nothing is highlighted or the body isn't built yet.
const SongSummary *SongListScreen::highlighted() const
{
    return m_browser ? m_browser->highlighted(m_visible) : nullptr;
}

// Three things follow the new order: the command's label, the scaffold's sort button and the list
// itself. The command is changed in place so that its id and keys stay the same.
void SongListScreen::cycleSort()
{
    m_model.sort().cycle();
    const QString next = m_model.sort().nextTooltip();
    for (Command &command : m_commands) {
        if (command.id == QStringLiteral("song.cycleSort"))
            command.label = next;
    }
    m_scaffold->setSort(m_model.sort().current().label, next);
    refresh();
}

void SongListScreen::addSong(bool openFilePicker)
{
    // Asked again because the callers may have been set up earlier, under other rights: the
    // scaffold's add button, for instance, is decided in the constructor.
    if (!rights().canEdit)
        return;
    QPointer<SongListScreen> page(this);
    // The new-song page may report back after this page is gone, hence the guarded pointer. The id
    // is stored before refresh(), which is what selects the pending song.
    m_services.openers.openNewSong(PageContext{m_services.pages, m_services.messages}, m_band.id, openFilePicker,
                                   [page](const QString &songId) {
                                       if (!page)
                                           return;
                                       page->m_host.pendingSelectId = songId;
                                       page->refresh();
                                   });
}

void SongListScreen::deleteHighlighted()
{
    if (const SongSummary *song = highlighted(); song && rights().canEdit)
        fireAndForget(confirmAndDelete(*song), QStringLiteral("delete song"));
}

// Takes the song by value so that it lives in the coroutine's frame: m_visible may be replaced
// while the question is open. Nothing here removes the song from the list; that happens when the
// songs stream delivers its next value.
OwnedTask<> SongListScreen::confirmAndDelete(SongSummary song)
{
    Task<bool> asked = confirmLibraryDelete(m_services.pages, song.title(), QStringLiteral("Delete song?"));
    const bool confirmed = co_await asked;
    if (!confirmed)
        co_return;
    SongRepository &songs = m_services.repositories.songs();
    // Read once, so the delete and a later undo are written under the same name.
    const QString updatedBy = m_services.identity.updatedBy();
    Task<> deleted = songs.softDelete(song.id(), updatedBy);
    co_await deleted;
    // The undo holds the repository, the id and the name but not the page, so it still works after
    // the page has closed. The repository must outlive the offer to undo.
    showDeletedWithUndo(m_services.messages, m_services.pendingUndo, song.title(), [&songs, id = song.id(), updatedBy] {
        fireAndForget(songs.restore(id, updatedBy), QStringLiteral("undo song delete"));
    });
}

void SongListScreen::showHighlightedActions()
{
    const SongSummary *song = highlighted();
    if (song == nullptr || !rights().canEdit)
        return;
    // Prefers the menu button of the highlighted item, found anywhere below its widget and so also
    // inside the tour's wrapper. Rows have no such button, and an item may have no widget; the
    // menu then opens at the page's keyboard anchor.
    LibraryTileMenuButton *button = nullptr;
    if (const std::optional<int> index = m_browser->highlightedIndex()) {
        if (QWidget *item = m_grid->navigator()->itemWidget(*index))
            button = item->findChild<LibraryTileMenuButton *>();
    }
    // Copied because the list may change before the menu is opened or an entry is chosen.
    const SongSummary chosen = *song;
    showHighlightedActionsMenu(true, button && button->isVisible() ? button : nullptr,
                               [this, chosen] { showLibraryTileActionMenu(this, keyboardMenuAnchor(this), songMenu(chosen)); });
}

// With nothing highlighted the two keys differ: the primary one toggles the track that is playing,
// the secondary one does nothing.
void SongListScreen::playHighlighted(bool secondary)
{
    const SongSummary *song = highlighted();
    if (secondary) {
        if (song)
            m_services.players.toggleSecondaryReference(this, *song);
        return;
    }
    if (song)
        m_services.players.toggleReference(this, *song);
    else
        m_services.players.togglePlayingTrack();
}

void SongListScreen::warmArtwork()
{
    // Two null pointers are equal as well, so a call before the first songs also ends here and the
    // loop below never meets a null list.
    if (m_songs == m_warmed || m_services.metadata == nullptr)
        return;
    m_warmed = m_songs;
    QStringList links;
    // Goes through the whole library and not just the visible songs, so a search doesn't need a
    // new request.
    for (const SongSummary &song : *m_songs) {
        if (song.spotifyUrl())
            links << *song.spotifyUrl();
    }
    m_services.metadata->prefetch(links);
}

void SongListScreen::markFirstRun()
{
    // An empty list leaves the mark unset, so a library that gets its first song later is still
    // recorded.
    if (m_firstRunMarked || !m_songs || m_songs->empty())
        return;
    // Set before the write is started, so later song values don't start a second one. This page
    // doesn't repeat a write that failed.
    m_firstRunMarked = true;
    fireAndForget(m_services.repositories.settings().setBool(QStringLiteral("first_run_welcome_done"), true),
                  QStringLiteral("first-run welcome flag"));
}

void SongListScreen::showPageMessage(const QString &text)
{
    m_services.messages.showMessage(text);
}

// Gives -1 for a song that the current search hides or that is gone; row() checks for it, and
// openChart() accepts it as out of range.
int SongListScreen::visibleIndexOf(const QString &songId) const
{
    const auto found = std::find_if(m_visible.begin(), m_visible.end(), [&songId](const SongSummary &song) { return song.id() == songId; });
    return found != m_visible.end() ? static_cast<int>(found - m_visible.begin()) : -1;
}

OwnedTask<> SongListScreen::openChart(int index)
{
    if (index < 0 || index >= static_cast<int>(m_visible.size()))
        co_return;
    // Taken before the load, because m_visible may change while it is awaited. With songs a, b, c
    // and index 1, b is loaded; if a refresh drops a meanwhile, the chart still gets a, b, c with
    // index 1, which points at b.
    LibrarySongSequence sequence;
    for (const SongSummary &song : m_visible)
        sequence.songIds.push_back(song.id());
    sequence.index = index;
    std::optional<Song> song;
    try {
        Task<std::optional<Song>> load = m_services.repositories.songs().getById(sequence.songIds[static_cast<std::size_t>(index)]);
        song = co_await load;
    } catch (...) {
        // A failed load is only logged: the user stays on the list and sees no message.
        logDebug(QStringLiteral("Songs: the chart could not be loaded: ") + describeException(std::current_exception()));
        co_return;
    }
    // The song may have gone from the store since the list was made; nothing is opened then.
    if (!song)
        co_return;
    // Told only once the song is loaded, so a failed load doesn't move the tour on. Opening any
    // song counts, not just the tile that carries the tour's mark.
    if (m_services.tour)
        m_services.tour->notifyAdvance(CoachMarkStopId::songTile);
    m_services.openers.openChart(PageContext{m_services.pages, m_services.messages}, *song, sequence);
}

// Asks for a folder and ends silently when none is chosen. The outcome, good or bad, is reported
// as a message.
OwnedTask<> SongListScreen::exportAll()
{
    Task<std::optional<QString>> asked = m_services.directories.getDirectoryPath(this);
    const std::optional<QString> folder = co_await asked;
    if (!folder)
        co_return;
    Repositories &library = m_services.repositories;
    const QString bandName = m_band.name;
    try {
        Task<SongExportResult> exported = exportAllSongs({library.songs(), library.pdfCharts(), library.songArt(), m_services.dataDirectory},
                                                         m_band.id, *folder);
        const SongExportResult result = co_await exported;
        m_services.messages.showMessage(songsExportedMessage(result.songs, bandName, result.lostImages));
    } catch (...) {
        // Caught here so that the user learns why the export failed, instead of the exception
        // leaving the coroutine.
        m_services.messages.showMessage(QStringLiteral("Export failed: ") + describeException(std::current_exception()));
    }
}

// Run by the welcome card. Without a sample service it finishes with no message; otherwise the
// message is made from the number that the service reports as created.
OwnedTask<> SongListScreen::exploreSampleSongs()
{
    if (m_services.samples == nullptr)
        co_return;
    const QString bandName = m_band.name;
    Task<SampleSongsResult> ensured = m_services.samples->ensureSampleSongs(m_band.id, m_services.identity.updatedBy());
    const SampleSongsResult result = co_await ensured;
    showPageMessage(sampleSongsAddedMessage(result.created, bandName));
}

OwnedTask<> SongListScreen::addSongToSetlist(SongSummary song)
{
    // Checked here as well as in the command and the menu, because the right may have been lost
    // since the menu was built.
    if (!rights().canEditSetlists)
        co_return;
    // The page stack fills two roles, the place where the dialog opens and the routes by which the
    // picker knows whether it is in front.
    LibraryPickerServices pickers{
        .host = PickerHost{.dialogs = m_services.pages, .routes = m_services.pages, .keys = m_services.keys, .clock = m_services.clock},
        .repositories = m_services.repositories,
        .art = m_services.art,
        .metadata = m_services.metadata};
    Task<std::optional<Setlist>> picked = showAddToSetlistDialog(pickers, m_band.id);
    const std::optional<Setlist> setlist = co_await picked;
    if (!setlist)
        co_return;
    // The name is kept for both messages below; of the picked setlist only the id goes into the
    // write.
    const QString name = setlist->name();
    try {
        Task<Setlist> written = appendSongToStoredSetlist(m_services.repositories.setlists(), setlist->id(), song.id(),
                                                          m_services.identity.updatedBy());
        co_await written;
        showPageMessage(addedToSetlistMessage(song.title(), name));
    } catch (const InputLimitException &limit) {
        // A limit has a message meant for the user, so that text is shown as it is. This handler
        // has to stand before the general one, which would otherwise take the exception.
        showValidationMessage(m_services.messages, limit.message());
    } catch (...) {
        // The details go to the log, while the user gets a general text with the names of the song
        // and the setlist.
        logDebug(QStringLiteral("Songs: add to setlist failed: ") + describeException(std::current_exception()));
        showPageMessage(couldNotAddToSetlistMessage(song.title(), name));
    }
}
