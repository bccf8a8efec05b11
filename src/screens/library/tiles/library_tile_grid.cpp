/*
 * Every route to a new layout ends in configure(): a resize calls it unforced, while new args and
 * an art size change force it. It works out the layout for the present width, step and text scale,
 * then hands the navigator a complete new Config with either the row builder or the tile builder.
 * Until the first resize has set m_configured, new args are only stored and art size changes are
 * ignored.
 */
#include "screens/library/tiles/library_tile_grid.h"

#include "common/async/fire_and_forget.h"
#include "screens/library/tiles/art_list_row.h"
#include "screens/library/tiles/library_tile.h"
#include "screens/library/tiles/pinch_to_zoom_area.h"
#include "settings/library_art_size.h"
#include "shell/lists/keyboard_list_navigator.h"

#include <QVBoxLayout>
#include <cmath>

LibraryTileGrid::LibraryTileGrid(LibraryArtSizeController &artSize, Args args, QWidget *parent)
    : QWidget(parent), m_artSize(artSize), m_args(std::move(args))
{
    m_navigator = new KeyboardListNavigator(KeyboardListNavigator::Config{}, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_navigator);
    setFocusProxy(m_navigator);
    // The width is read when a pinch steps the size, not when the callbacks are made, so the step
    // is taken from the width the grid has at that moment.
    m_pinch = new PinchToZoomArea(
        this, [this] { fireAndForget(m_artSize.stepUp(width()), QStringLiteral("art size")); },
        [this] { fireAndForget(m_artSize.stepDown(width()), QStringLiteral("art size")); });
    // Laid out first at its real width, when the first resize comes.
    m_artSizeChanges = m_artSize.subscribe([this](const int &) {
        if (m_configured)
            configure(true);
    });
}

LibraryTileGrid::~LibraryTileGrid() = default;

void LibraryTileGrid::setArgs(Args args)
{
    m_args = std::move(args);
    if (m_configured)
        configure(true);
}

void LibraryTileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    configure(false);
}

void LibraryTileGrid::configure(bool force)
{
    const double width = this->width();
    const LibraryGridLayout layout = libraryGridLayoutFor(m_artSize.stepInEffect(width), width, m_args.textScale);
    const bool changed = layout.columns != m_layout.columns || layout.tileWidth != m_layout.tileWidth
                         || layout.tileExtent != m_layout.tileExtent;
    // A resize that leaves the columns, tile width and extent unchanged keeps the present items.
    // Forced calls go on regardless, because the item count or the builders may differ under an
    // equal layout.
    if (m_configured && !force && !changed)
        return;
    m_layout = layout;
    m_configured = true;

    KeyboardListNavigator::Config config;
    config.itemCount = m_args.itemCount;
    config.onOpen = m_args.onOpen;
    config.onDelete = m_args.onDelete;
    config.autofocusWhenCurrent = true;
    config.routes = m_args.routes;
    config.padding = QMargins(kLibraryGridMarginPx, kLibraryGridMarginPx, kLibraryGridMarginPx, kLibraryGridMarginPx);
    if (m_args.itemIdentity) {
        config.itemIdentity = m_args.itemIdentity;
        config.updateItem = [](QWidget *item, int, bool selected) {
            // The item may wrap its tile (a tour target around the first one).
            if (auto *tile = qobject_cast<LibraryTile *>(item) ? qobject_cast<LibraryTile *>(item) : item->findChild<LibraryTile *>())
                tile->setHighlighted(selected);
            else if (auto *row = qobject_cast<ArtListRow *>(item))
                row->setHighlighted(selected);
        };
    }
    if (layout.isList()) {
        config.columns = 1;
        config.itemBuilder = [rows = m_args.rowBuilder](QWidget *parent, int index, bool selected) {
            return rows(parent, index, selected);
        };
    } else {
        // Rounding down keeps the columns within the grid's width, and rounding the extent up
        // keeps a row from being shorter than its tile: 181.7 by 240.2 becomes 181 by 241.
        const int tileWidth = static_cast<int>(std::floor(layout.tileWidth));
        config.columns = layout.columns;
        config.rowExtent = static_cast<int>(std::ceil(layout.tileExtent));
        config.columnSpacing = kLibraryGridGapPx;
        config.rowSpacing = kLibraryGridGapPx;
        config.itemBuilder = [tiles = m_args.tileBuilder, tileWidth](QWidget *parent, int index, bool selected) {
            return tiles(parent, index, selected, tileWidth);
        };
    }
    m_navigator->setConfig(std::move(config));
}
