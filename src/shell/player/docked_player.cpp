/*
 * Hosts the player's embed surface in a floating widget and works out its size and place in a
 * single method, place(). Player changes, area resizes or moves, stored position changes and drags
 * all end there. During a drag the handle feeds pointer steps into m_drag; on release the
 * resulting fraction goes to the position controller, if there is one. The surface is only
 * borrowed: it is reparented in and out, not deleted by the dock.
 */
#include "shell/player/docked_player.h"

#include "common/async/after_frame.h"
#include "common/async/fire_and_forget.h"
#include "media/spotify_player_controller.h"
#include "settings/video_position_controller.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr IconButtonStyle kCloseButtonStyle{DockedPlayer::kStripPx, 12, DockedPlayer::kStripPx / 2.0};
constexpr int kGripDotPx = 2;

} // namespace

// The strip's handle: the dock follows the pointer while it is held, and snaps when released.
class DockedPlayer::DragHandle final : public QWidget {
public:
    explicit DragHandle(DockedPlayer &dock) : QWidget(&dock), m_dock(dock)
    {
        setObjectName(QStringLiteral("docked-video-drag-handle"));
        setToolTip(QStringLiteral("Drag to move"));
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The drag indicator: two rows of three dots in the middle of the strip.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 150));
        const QPointF centre = rect().center();
        // Dot centres lie 5 pixels apart both ways: -5, 0 and 5 across, -2.5 and 2.5 down from the
        // centre.
        for (int row = 0; row < 2; ++row) {
            for (int column = -1; column <= 1; ++column)
                painter.drawEllipse(QPointF(centre.x() + column * 5, centre.y() + (row == 0 ? -2.5 : 2.5)), kGripDotPx / 2.0,
                                    kGripDotPx / 2.0);
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // m_last doubles as the sign that a drag is on: it is set only by a left press, and moves
        // and releases without it are ignored.
        m_last = pointer(event);
        setCursor(Qt::ClosedHandCursor);
        m_dock.m_drag.start(m_dock.stored());
        m_dock.place();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_last)
            return;
        const QPointF now = pointer(event);
        // Passes on only the step since the last event. The stored last point must then advance,
        // or the same distance would be added again.
        m_dock.m_drag.move(now - *m_last);
        m_last = now;
        m_dock.place();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_last)
            return;
        m_last.reset();
        setCursor(Qt::OpenHandCursor);
        m_dock.dragEnded();
    }

private:
    // In the dock's parent, which stays where it is while the dock follows the pointer.
    QPointF pointer(const QMouseEvent *event) const { return mapTo(m_dock.parentWidget(), event->position()); }

    DockedPlayer &m_dock;
    std::optional<QPointF> m_last;
};

// The dock is a child of the pages area's parent, so it is a sibling of the area and can lie over
// it. The area must therefore have a parent.
DockedPlayer::DockedPlayer(SpotifyPlayerController &spotify, VideoPositionController *position, QWidget *pagesArea)
    : QWidget(pagesArea->parentWidget()), m_spotify(spotify), m_position(position), m_area(pagesArea), m_sizeBox(new QWidget(this))
{
    setObjectName(QStringLiteral("docked-spotify-material"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#docked-spotify-material { background: black; }"));
    m_sizeBox->setObjectName(QStringLiteral("docked-spotify-size"));
    auto *close = new IconButton(LucideGlyph::x, kCloseButtonStyle);
    close->setObjectName(QStringLiteral("docked-video-close"));
    close->setIconColor(QColor(Qt::white));
    ShortcutTooltip::attach(close, QStringLiteral("Close player"), QStringLiteral("Ctrl+Shift+Space"));
    // stop() is asynchronous, so the click doesn't hide anything itself; the dock goes when
    // refresh() finds no surface.
    connect(close, &QAbstractButton::clicked, this, [this] { fireAndForget(m_spotify.stop(), QStringLiteral("close docked player")); });

    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(new DragHandle(*this), 1);
    strip->addWidget(close);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(strip);
    column->addWidget(m_sizeBox, 1);
    auto *box = new QVBoxLayout(m_sizeBox);
    box->setContentsMargins(0, 0, 0, 0);

    // The dock isn't in a layout with the area, so it watches the area's resizes and moves to
    // follow them.
    m_area->installEventFilter(this);
    m_subscriptions.push_back(m_spotify.changes().subscribe([this](std::monostate) { refresh(); }));
    if (m_position != nullptr)
        m_subscriptions.push_back(m_position->changes().subscribe([this](const VideoPosition &) { place(); }));
    refresh();
}

// Has to happen before the QWidget destructor deletes the children, because the surface sits
// inside m_sizeBox and would be deleted with it.
DockedPlayer::~DockedPlayer()
{
    // The surface is its host's.
    if (m_surface)
        m_surface->setParent(nullptr);
}

bool DockedPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    // The event is passed on, so the area still handles its own resize or move.
    return QWidget::eventFilter(watched, event);
}

dockGeometry::Fraction DockedPlayer::stored() const
{
    if (m_position == nullptr)
        return dockGeometry::Fraction{};
    const VideoPosition position = m_position->value();
    return dockGeometry::Fraction{position.x, position.y};
}

// Runs on each player change, but touches the layout only when the surface is a different widget.
// The old one is hidden and detached for its host to keep. m_surface is a QPointer, so a surface
// its host has deleted reads as null here.
void DockedPlayer::refresh()
{
    QWidget *surface = m_spotify.buildEmbedSurface();
    if (surface != m_surface.data()) {
        if (m_surface) {
            m_sizeBox->layout()->removeWidget(m_surface);
            m_surface->hide();
            m_surface->setParent(nullptr);
        }
        m_surface = surface;
        if (surface != nullptr) {
            m_sizeBox->layout()->addWidget(surface);
            surface->show();
        }
    }
    place();
}

// Picks a size first, then lets m_drag lay out for it, then reads the top left corner. The corner
// comes last because it depends on the area and size given to layout(). No surface means no size,
// and the dock hides.
void DockedPlayer::place()
{
    const QSizeF area = m_area->size();
    if (!m_surface) {
        m_dockSize.reset();
        m_drag.clearOffset();
    } else if (m_spotify.isSigningIn()) {
        const QRectF drag = dockGeometry::dragArea(area);
        // Each side is cut down separately: a drag area of 500 x 500 gives 420 x 500 for the
        // sign-in size of 420 x 620.
        m_dockSize = QSizeF(std::min(kSignInSize.width(), drag.width()), std::min(kSignInSize.height(), drag.height()));
    } else {
        m_dockSize = kEmbedSize;
    }
    m_drag.layout(area, m_dockSize);
    // The pages learn of a new size only after the frame, so they aren't laid out again in the
    // middle of this pass. The size is captured by value, since m_dockSize may have changed by
    // then.
    if (m_dockSize != m_footprint.footprint().value()) {
        runAfterFrame(this, [this, size = m_dockSize] { m_footprint.footprint().set(size); });
    }
    const std::optional<QPointF> topLeft = m_drag.topLeft(stored());
    if (!topLeft || !m_dockSize) {
        hide();
        return;
    }
    // The corner is relative to the area, while setGeometry() works in the shared parent: with the
    // area at (200, 50), a corner of (10, 20) becomes (210, 70).
    setGeometry(QRect(m_area->pos() + topLeft->toPoint(), m_dockSize->toSize()));
    // Raised only when it appears, not on every pointer step of a drag.
    if (isHidden()) {
        show();
        raise();
    }
}

// When end() gives no fraction, nothing is saved. The save is asynchronous, so place() is called
// here without waiting for it; a change the controller reports later places the dock again.
void DockedPlayer::dragEnded()
{
    const std::optional<dockGeometry::Fraction> dropped = m_drag.end();
    if (dropped && m_position != nullptr)
        fireAndForget(m_position->setPosition(VideoPosition{dropped->x, dropped->y}), QStringLiteral("docked player place"));
    place();
}
