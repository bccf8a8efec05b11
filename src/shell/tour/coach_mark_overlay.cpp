/*
 * Builds a coach mark out of stacked child widgets and keeps them in place. The constructor makes
 * the glow and the arrow only for a live stop with a target, so m_arrow being set is what selects
 * the live layout over the centred card. layOut() takes one placement from placeCoachMark() and
 * shares it out among the dimming, the glow, the card and the arrow, on construction and again
 * after a resize. Between those runs a periodic clock callback moves the arrow alone.
 * inputRegion() computes the same placement from the current size, so it must be asked after the
 * geometry is set.
 */
#include "shell/tour/coach_mark_overlay.h"

#include "shell/tour/coach_mark_card.h"
#include "shell/tour/model/coach_mark_geometry.h"

#include <QGraphicsBlurEffect>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kDimColor = QColor::fromRgba(0xB2000000);
const QColor kHighlightColor = QColor::fromRgba(0xFFFFC940);
constexpr double kGlowOpacity = 0.4;
// Room around the hole for the glow to fade out; the blur reaches about three times its sigma of 12.
constexpr int kGlowMarginPx = 36;
constexpr qreal kGlowBlurRadius = 24;
constexpr std::chrono::milliseconds kArrowFrame{16};

QPainterPath holePath(const QRectF &hole)
{
    QPainterPath path;
    path.addRoundedRect(hole, kCoachMarkHoleRadiusPx, kCoachMarkHoleRadiusPx);
    return path;
}

// The dimming with its hole (none while reviewing) and the hole's crisp outline.
class DimHolePainter final : public QWidget {
public:
    explicit DimHolePainter(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setHole(std::optional<QRectF> hole)
    {
        m_hole = hole;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath dim;
        // A point in the hole lies inside both the rectangle and the rounded path, an even count,
        // so the fill leaves it clear.
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(QRectF(rect()));
        if (m_hole)
            dim.addPath(holePath(*m_hole));
        painter.fillPath(dim, kDimColor);
        if (m_hole) {
            painter.setPen(QPen(kHighlightColor, kCoachMarkOutlineWidthPx));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(holePath(*m_hole));
        }
    }

private:
    std::optional<QRectF> m_hole;
};

// The hole's outline at 40% opacity, blurred into a glow; a widget just around the hole, so the
// blur works on a small picture.
class HoleGlow final : public QWidget {
public:
    explicit HoleGlow(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *blur = new QGraphicsBlurEffect(this);
        blur->setBlurRadius(kGlowBlurRadius);
        setGraphicsEffect(blur);
    }

    // Takes the hole in the parent's coordinates and stores it in this widget's own. The geometry
    // must be set first, because pos() is read after it: a hole at x 100 puts the widget at 64 and
    // the stored hole at 36, while one at x 3 has the widget clipped to 0 and stays at 3.
    void setHole(const QRectF &hole)
    {
        // Clipped to the window: the glow past its edges is never seen.
        const QRect around = hole.toAlignedRect().adjusted(-kGlowMarginPx, -kGlowMarginPx, kGlowMarginPx, kGlowMarginPx);
        setGeometry(around.intersected(parentWidget()->rect()));
        m_hole = hole.translated(-QPointF(pos()));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(kGlowOpacity);
        painter.setPen(QPen(kHighlightColor, kCoachMarkOutlineWidthPx));
        painter.drawPath(holePath(m_hole));
    }

private:
    QRectF m_hole;
};

// Fills its whole box with the arrow; the bobbing comes from moving the widget, so only a change
// of direction asks for a repaint here.
class ArrowPainter final : public QWidget {
public:
    explicit ArrowPainter(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("coachMarkArrow"));
    }

    bool pointsUp() const { return m_pointsUp; }
    void setPointsUp(bool pointsUp)
    {
        if (pointsUp == m_pointsUp)
            return;
        m_pointsUp = pointsUp;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kHighlightColor);
        painter.drawPolygon(coachMarkArrowShape(QSizeF(size()), m_pointsUp));
    }

private:
    bool m_pointsUp = true;
};

} // namespace

CoachMarkOverlay::CoachMarkOverlay(Content content, Clock &clock, QWidget *parent)
    : QWidget(parent), m_content(std::move(content)), m_clock(clock), m_bobStartedAt(clock.nowUtcMillis())
{
    setObjectName(QStringLiteral("coachMarkOverlay"));
    // Reviewing wins over a target: even with a rectangle given, no hole, glow or arrow is made.
    const bool live = !m_content.reviewing && m_content.targetRect.has_value();
    // Later siblings are drawn on top, so this order puts the card over the arrow, the glow and
    // the dimming. All of them must exist before setVisible(), since showing can deliver a resize
    // event whose layOut() uses m_dim and m_card.
    m_dim = new DimHolePainter(this);
    if (live) {
        m_glow = new HoleGlow(this);
        m_arrow = new ArrowPainter(this);
    }
    m_card = new CoachMarkCard(CoachMarkCard::Content{m_content.caption, m_content.onSkip, m_content.onNext, m_content.onBack,
                                                      m_content.stopNumber, m_content.stopCount, m_content.isLastStop},
                               this);
    // Live without a target: nothing at all, so the application is usable until one is found.
    setVisible(m_content.reviewing || live);
    layOut();
    if (m_arrow)
        m_bob = m_clock.periodic(kArrowFrame, [this] { placeArrow(); });
}

CoachMarkOverlay::~CoachMarkOverlay() = default;

// Gives the whole widget in review, nothing without a target, and otherwise everything but the
// inside of the hole.
QRegion CoachMarkOverlay::inputRegion() const
{
    if (m_content.reviewing)
        return QRegion(rect());
    if (!m_content.targetRect)
        return {};
    return coachMarkInputRegion(placeCoachMark(*m_content.targetRect, QSizeF(size())).hole, QSizeF(size()));
}

void CoachMarkOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// The card's width is settled first, since its height depends on how the caption wraps at that
// width. The centred branch never sets a hole, so the dimming stays unbroken.
void CoachMarkOverlay::layOut()
{
    m_dim->setGeometry(rect());
    const QSizeF window(size());
    if (!m_arrow) {
        const int width = static_cast<int>(coachMarkCardWidth(window.width()));
        const int height = m_card->layOutForWidth(width);
        m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
        return;
    }
    const CoachMarkPlacement placement = placeCoachMark(*m_content.targetRect, window);
    const int width = static_cast<int>(placement.cardWidth);
    const int height = m_card->layOutForWidth(width);
    // Above the hole only the card's bottom edge is known: with that edge at 352 and a height of
    // 150, the top is 202.
    const double top = placement.belowHole ? placement.cardEdgeY : placement.cardEdgeY - height;
    m_card->setGeometry(QRectF(placement.cardLeft, top, width, height).toRect());
    // The members are plain QWidget pointers because the painter classes are local to this file;
    // the casts hold because the constructor made exactly these types. The glow and the arrow are
    // made together, so the m_arrow test above covers both.
    static_cast<DimHolePainter *>(m_dim)->setHole(placement.hole);
    static_cast<HoleGlow *>(m_glow)->setHole(placement.hole);
    static_cast<ArrowPainter *>(m_arrow)->setPointsUp(placement.belowHole);
    placeArrow();
}

// Runs on each timer tick and at the end of a live layOut(). The bob is worked out from the time
// since construction, not added up per tick, so late or dropped ticks don't make it drift.
void CoachMarkOverlay::placeArrow()
{
    if (!m_arrow)
        return;
    const CoachMarkPlacement placement = placeCoachMark(*m_content.targetRect, QSizeF(size()));
    const double bob = coachMarkArrowBob(m_clock.nowUtcMillis() - m_bobStartedAt);
    m_arrow->setGeometry(coachMarkArrowBox(placement, width(), bob).toRect());
}
