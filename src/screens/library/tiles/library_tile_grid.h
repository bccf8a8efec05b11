#pragma once

#include "common/observable/subscription.h"
#include "screen_models/library/tiles/library_tile_layout.h"

#include <QWidget>
#include <functional>

class KeyboardListNavigator;
class LibraryArtSizeController;
class PinchToZoomArea;
class RouteStack;

// A library page's items at the current art size: list rows at the list step, otherwise columns of
// tiles with 10 px between them and 12 px of margin, laid out by the grid's own width. It is the
// shared list navigator configured for the step, rebuilt when the art size or the width changes
// the layout; a pinch over it steps the art size.
class LibraryTileGrid final : public QWidget {
    Q_OBJECT
public:
    using TileBuilder = std::function<QWidget *(QWidget *parent, int index, bool highlighted, int tileWidth)>;
    using RowBuilder = std::function<QWidget *(QWidget *parent, int index, bool highlighted)>;

    struct Args {
        int itemCount = 0;
        std::function<void(int index)> onOpen;
        std::function<void(int index)> onDelete; // none without the edit right
        TileBuilder tileBuilder;
        RowBuilder rowBuilder;
        // An item's identity: a rebuild with the same count keeps the views of items that stay
        // and refreshes their highlight through setHighlighted (a LibraryTile or ArtListRow).
        std::function<QString(int index)> itemIdentity;
        const RouteStack *routes = nullptr;
        double textScale = 1.0;
    };

    LibraryTileGrid(LibraryArtSizeController &artSize, Args args, QWidget *parent = nullptr);
    ~LibraryTileGrid() override;

    // The page rebuilt its items (a new count, other items).
    void setArgs(Args args);

    KeyboardListNavigator *navigator() const { return m_navigator; }
    const LibraryGridLayout &layout() const { return m_layout; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void configure(bool force);

    LibraryArtSizeController &m_artSize;
    Args m_args;
    LibraryGridLayout m_layout;
    bool m_configured = false;
    KeyboardListNavigator *m_navigator;
    PinchToZoomArea *m_pinch;
    Subscription m_artSizeChanges;
};
