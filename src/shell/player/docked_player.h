#pragma once

#include "common/observable/subscription.h"
#include "media/docked_player_drag.h"
#include "shell/player/dock_footprint_scope.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class SpotifyPlayerController;
class VideoPositionController;

// The Spotify embed floating over the pages while the player shows one: black, raised, 340 x 98
// (420 x 620 while signing in, never larger than the area), with a strip on top that holds the
// drag handle and a close button. It sits at its stored place, moves under the user's drag and
// snaps to an edge within reach on release; its size is the pages' dock footprint.
class DockedPlayer final : public QWidget {
public:
    static constexpr QSizeF kEmbedSize{340, 98};
    static constexpr QSizeF kSignInSize{420, 620};
    static constexpr int kStripPx = 18;

    // Floats over the pages area, beside it in its parent; the stored place is bottom right
    // without a position controller, and then a drop is not kept.
    DockedPlayer(SpotifyPlayerController &spotify, VideoPositionController *position, QWidget *pagesArea);
    ~DockedPlayer() override;

    DockFootprint &footprint() { return m_footprint; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class DragHandle;

    void refresh();
    void place();
    void dragEnded();
    dockGeometry::Fraction stored() const;

    SpotifyPlayerController &m_spotify;
    VideoPositionController *m_position;
    QWidget *m_area;
    DockFootprintScope m_footprint;
    DockedPlayerDrag m_drag;
    std::optional<QSizeF> m_dockSize;
    QWidget *m_sizeBox;
    QPointer<QWidget> m_surface;
    std::vector<Subscription> m_subscriptions;
};
