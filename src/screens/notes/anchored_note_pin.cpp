/*
 * Shows a small pin for a note and floats the note's card beside it on an overlay widget. Hover
 * flags and the shared open note id feed syncPortal, which alone decides whether the card and the
 * click-away layer should exist, and creates or removes them to match. While a card is up, event
 * filters on the pin and its ancestors keep it in place. Card and layer belong to the overlay, not
 * to the pin, so hideCard must run before the pin goes.
 */
#include "screens/notes/anchored_note_pin.h"

#include "common/async/fire_and_forget.h"
#include "screens/notes/note_card_body.h"
#include "screens/notes/note_icons.h"
#include "shell/root/root_layers.h"
#include "shell/widgets/widget_tap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The click-away layer: takes every click outside the card while the card is pinned.
class ClickAwayLayer final : public QWidget {
public:
    ClickAwayLayer(std::function<void()> onClick, QWidget *parent) : QWidget(parent), m_onClick(std::move(onClick))
    {
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    // Accepting the press makes this layer the receiver of the release and keeps the click from
    // reaching the page below.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { runTap(*event, m_onClick); }

private:
    std::function<void()> m_onClick;
};

} // namespace

AnchoredNotePin::AnchoredNotePin(Args args, OpenNoteId &openNoteId, const AppTheme &theme, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_openNoteId(openNoteId), m_theme(theme)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // Every change of the open note arrives here, so opening another note's pin also closes this
    // one's card.
    m_openNoteId.subscribe(this, [this](const std::optional<QString> &) { syncPortal(); });
}

AnchoredNotePin::~AnchoredNotePin()
{
    // The card and the layer are children of the overlay host, so Qt would not delete them with
    // the pin.
    hideCard();
}

void AnchoredNotePin::setArgs(Args args)
{
    m_args = std::move(args);
    // A card copies its arguments when built, so it is replaced rather than updated. The pin's own
    // face uses none of the arguments and needs no repaint.
    if (m_card) {
        hideCard();
        syncPortal();
    }
}

void AnchoredNotePin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF glyph((width() - kGlyphPx) / 2.0, (height() - kGlyphPx) / 2.0, kGlyphPx, kGlyphPx);
    QPainterPath face;
    face.addRoundedRect(glyph, kGlyphRadiusPx, kGlyphRadiusPx);
    painter.fillPath(face, m_theme.scheme.tertiaryContainer);
    const double inset = (kGlyphPx - kIconPx) / 2.0;
    paintPushPinIcon(painter, glyph.adjusted(inset, inset, -inset, -inset), m_theme.scheme.onTertiaryContainer);
}

void AnchoredNotePin::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void AnchoredNotePin::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the pin and released elsewhere does nothing.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton) {
        togglePinned();
    } else if (event->button() == Qt::RightButton && m_args.onEdit) {
        // Exceptions must not escape into Qt's event dispatch, so they are reported here.
        try {
            m_args.onEdit();
        } catch (...) {
            reportUnhandledError(QStringLiteral("note pin"), std::current_exception());
        }
    }
}

void AnchoredNotePin::enterEvent(QEnterEvent *)
{
    setHover(true);
}

void AnchoredNotePin::leaveEvent(QEvent *)
{
    // Lifted before setHover, so the next entry into the pin can show the card again.
    m_suppressHover = false;
    setHover(false);
}

void AnchoredNotePin::setHover(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    syncPortal();
}

void AnchoredNotePin::togglePinned()
{
    if (isPinned()) {
        // Closed under the pointer: it stays closed until the pointer has left the pin.
        m_suppressHover = true;
        m_openNoteId.set(std::nullopt);
    } else {
        m_openNoteId.set(noteId());
    }
}

// Brings the card and the layer in line with the flags. It changes only what differs, so repeated
// calls with the same state do nothing.
void AnchoredNotePin::syncPortal()
{
    // Suppression cancels hovering only: a pinned card shows whatever m_suppressHover says.
    const bool visible = (m_hovering && !m_suppressHover) || isPinned();
    if (visible && !m_card)
        showCard();
    else if (!visible && m_card)
        hideCard();
    if (m_card) {
        // The click-away layer comes and goes with the pin.
        if (isPinned() && !m_barrier) {
            m_barrier = new ClickAwayLayer(
                [this] {
                    // Set before the id is cleared, because clearing it leads back to syncPortal.
                    // If the pin still counts as hovered, the card would otherwise stay open as a
                    // hover card.
                    m_suppressHover = m_hovering;
                    m_openNoteId.set(std::nullopt);
                },
                overlayHost());
            m_barrier->setGeometry(overlayHost()->rect());
            m_barrier->show();
            m_barrier->raise();
            // The card may already be up from hovering, so it has to be lifted over the new layer
            // or the layer would take its clicks.
            m_card->raise();
        } else if (!isPinned() && m_barrier) {
            // Deleted later because the layer's own click handler may be what unpinned the note
            // and may still be running.
            m_barrier->deleteLater();
            m_barrier->hide();
            m_barrier = nullptr;
        }
    }
}

// Finds the pages layer of the nearest RootLayers above the pin, or falls back to the window.
QWidget *AnchoredNotePin::overlayHost() const
{
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *layers = qobject_cast<RootLayers *>(widget))
            return layers->layer(RootLayer::pages);
    }
    return window();
}

void AnchoredNotePin::showCard()
{
    NoteCardBody::Args card;
    card.body = m_args.note.note.body();
    card.onTap = m_args.onEdit;
    card.elevated = true;
    card.showTail = true;
    card.tailOnRight = m_args.pinOverlay.opensLeft;
    card.isBandNote = m_args.note.isBandNote();
    card.authorLabel = m_args.authorLabel;
    card.noteLabelSize = m_args.noteLabelSize;
    card.cardMaxWidth = m_args.pinOverlay.cardWidth;
    m_card = new NoteCardBody(std::move(card), m_theme, overlayHost());
    // Being over the card counts as hovering the pin, so an unpinned card stays while the pointer
    // is on it.
    m_card->setOnHover([this](bool hovering) { setHover(hovering); });
    placeCard();
    m_card->show();
    m_card->raise();
    followAncestors(true);
}

void AnchoredNotePin::hideCard()
{
    followAncestors(false);
    if (m_barrier) {
        m_barrier->hide();
        m_barrier->deleteLater();
        m_barrier = nullptr;
    }
    if (m_card) {
        m_card->hide();
        m_card->deleteLater(); // later: its own event may be closing it
        m_card = nullptr;
    }
}

void AnchoredNotePin::placeCard()
{
    if (!m_card)
        return;
    QWidget *host = overlayHost();
    // mapTo requires the host to be an ancestor of the pin.
    const QRect pin(mapTo(host, QPoint(0, 0)), size());
    const QRectF card = m_card->cardRect();
    const double centreY = pin.top() + pin.height() / 2.0;
    // QRect::right() is the last pixel inside, hence the + 1. A pin at 100 that is 32 wide has
    // right() 131, so the card starts at 136, 4 past the pin's edge.
    const double cardLeft =
        m_args.pinOverlay.opensLeft ? pin.left() - kCardGapPx - card.width() : pin.right() + 1 + kCardGapPx;
    // cardRect() lies inside the widget, with room for shadow and tail around it. Subtracting its
    // offset lines up the visible card, not the widget's corner.
    m_card->move(QPointF(cardLeft - card.left(), centreY - card.height() / 2 - card.top()).toPoint());
    if (m_barrier)
        m_barrier->setGeometry(host->rect());
}

void AnchoredNotePin::followAncestors(bool follow)
{
    // Old filters go first, so following again never leaves one on a former ancestor. The
    // QPointers are null for ancestors deleted meanwhile.
    for (const QPointer<QWidget> &widget : m_followed) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_followed.clear();
    if (!follow)
        return;
    QWidget *host = overlayHost();
    // When any widget between pin and host moves, the pin shifts relative to the host without
    // getting a move event itself, so each one is watched.
    for (QWidget *widget = this; widget && widget != host; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_followed.emplace_back(widget);
    }
}

bool AnchoredNotePin::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeCard();
    else if (event->type() == QEvent::Hide && m_card && !isVisible())
        hideCard();
    // The filter only observes; the watched widgets still handle their events.
    return false;
}
