/*
 * Turns one setlist into either a grid tile or a list row, and paints the dot that marks it as
 * unread. Both builders get their picture from one helper, copy the texts and callbacks into the
 * arguments of a shared library widget, and then construct that widget. Opening is wired up for
 * everyone, but the menu can be reached only when the arguments permit editing.
 */
#include "screens/setlist/setlist_list_items.h"

#include "screens/art/generated_art.h"
#include "screens/library/tiles/art_list_row.h"
#include "screens/library/tiles/library_tile.h"
#include "shell/widgets/library_tile_buttons.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int kRowArtPx = 64;
constexpr int kRowArtCornerPx = 5;

QWidget *setlistArt(const SongArtworkServices &art, SpotifyMetadataService *metadata, const SetlistItemArgs &args, int size,
                    int cornerRadius)
{
    // A setlist without a first song gets art derived from its name instead, so an empty one still
    // has a picture.
    if (args.firstSong != nullptr)
        return new SongArtwork(art, SongArtwork::Args{*args.firstSong, metadata, size, cornerRadius, false});
    auto *generated = new GeneratedArt(art.generated, args.setlist.name(), size);
    generated->setObjectName(QStringLiteral("setlistGeneratedArt"));
    return generated;
}

} // namespace

UnreadDot::UnreadDot(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unreadDot"));
    setFixedSize(kDiameterPx, kDiameterPx);
}

void UnreadDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    // With no pen the fill alone makes up the shape, and the fixed 7 by 7 px size keeps the
    // ellipse a circle.
    painter.drawEllipse(rect());
}

QWidget *buildSetlistTile(Clock &clock, const SongArtworkServices &art, SpotifyMetadataService *metadata,
                          SetlistItemArgs args, int tileWidth, QWidget *parent)
{
    LibraryTile::Args tile;
    // The art is as wide as the tile itself and has square corners, hence the radius of 0.
    tile.art = setlistArt(art, metadata, args, tileWidth, 0);
    tile.width = tileWidth;
    tile.title = args.setlist.name();
    tile.unreadDot = args.unread ? new UnreadDot : nullptr;
    tile.subtitle = args.subtitle;
    if (args.mayEdit) {
        auto *menu = new LibraryTileMenuButton(
            LibraryTileMenuButton::Args{QStringLiteral("Setlist actions (Shift+F10)"), args.buildMenu, args.highlighted ? args.menuKey : QString()});
        menu->setObjectName(QStringLiteral("setlistMenuButton"));
        tile.trailingButtons.push_back(menu);
        // Left unset for users who may not edit, so a long press has no menu handler to call.
        tile.onLongPressAt = args.onMenuAt;
    }
    tile.highlighted = args.highlighted;
    tile.onTap = args.onOpen;
    auto *widget = new LibraryTile(clock, std::move(tile), parent);
    widget->setObjectName(QStringLiteral("setlistTile"));
    return widget;
}

QWidget *buildSetlistRow(Clock &clock, const SongArtworkServices &art, SpotifyMetadataService *metadata, SetlistItemArgs args,
                         QWidget *parent)
{
    ArtListRow::Args row;
    row.art = setlistArt(art, metadata, args, kRowArtPx, kRowArtCornerPx);
    row.artSize = kRowArtPx;
    row.title = args.setlist.name();
    row.titleBadge = args.unread ? new UnreadDot : nullptr;
    auto *count = new QLabel(args.subtitle);
    count->setObjectName(QStringLiteral("setlistSongCount"));
    count->setForegroundRole(QPalette::PlaceholderText);
    row.subtitle = count;
    row.highlighted = args.highlighted;
    row.onTap = args.onOpen;
    // The row is given no menu button, so buildMenu and menuKey go unused here and the long press
    // is the way to the menu that this builder provides.
    if (args.mayEdit)
        row.onLongPressAt = args.onMenuAt;
    auto *widget = new ArtListRow(clock, std::move(row), parent);
    widget->setObjectName(QStringLiteral("setlistRow"));
    return widget;
}
