#pragma once

#include "records/setlist.h"
#include "records/song_summary.h"
#include "screens/art/song_artwork.h"

#include <QPoint>
#include <QWidget>
#include <functional>

class Clock;
class QMenu;
class SpotifyMetadataService;

// The dot beside a setlist that changed since the user last opened it: a filled circle 7 px across
// in the theme's primary colour.
class UnreadDot final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiameterPx = 7;
    explicit UnreadDot(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// What a setlist's tile or row shows and does.
struct SetlistItemArgs {
    Setlist setlist;
    const SongSummary *firstSong = nullptr; // none: art generated from the name
    QString subtitle;                       // the song count
    bool unread = false;
    bool highlighted = false;
    bool mayEdit = false;
    QString menuKey;                        // the highlighted tile's menu button carries it
    std::function<void()> onOpen;
    std::function<void(QMenu &menu)> buildMenu;
    std::function<void(QPoint globalPosition)> onMenuAt; // a long press
};

// The tile of the grid sizes: the first song's artwork at the tile's width, the name with the dot,
// the count, and the actions menu button when the user may edit.
QWidget *buildSetlistTile(Clock &clock, const SongArtworkServices &art, SpotifyMetadataService *metadata,
                          SetlistItemArgs args, int tileWidth, QWidget *parent);

// The row of the list size: 64 px art with corners of 5 px, the name with the dot and the count.
QWidget *buildSetlistRow(Clock &clock, const SongArtworkServices &art, SpotifyMetadataService *metadata, SetlistItemArgs args,
                         QWidget *parent);
