#pragma once

#include "records/setlist_entry.h"
#include "records/song_summary.h"
#include "screens/art/song_artwork.h"

#include <QWidget>
#include <functional>

class Clock;
class SpotifyMetadataService;

// What one row of the setlist detail shows and does.
struct EntryTileArgs {
    SetlistEntry entry;
    const SongSummary *song = nullptr; // none for a break, or a song no longer in the band's library
    bool highlighted = false;
    bool mayEdit = false;              // drag handle, override and remove buttons
    std::function<void()> onTap;       // highlight the row, then open it
    std::function<void()> onOverride;
    std::function<void()> onRemove;
};

// A row of the setlist detail: a break (its label centred in bold, muted) or a song (64 px art,
// the title or "(removed)", the artist and the metadata line whose overridden parts are accented),
// with a drag handle and its buttons when the user may edit, inside the row highlight.
QWidget *buildEntryTile(Clock &clock, const SongArtworkServices &art, SpotifyMetadataService *metadata, EntryTileArgs args,
                        QWidget *parent);

// Shows the row as highlighted or not.
void setEntryTileHighlighted(QWidget *tile, bool highlighted);

// The grip a row of a reorderable list is dragged by: two columns of three dots.
class DragHandle final : public QWidget {
    Q_OBJECT
public:
    explicit DragHandle(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {20, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
