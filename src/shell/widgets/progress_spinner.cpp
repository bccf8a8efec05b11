/*
 * Steps an angle on a periodic timer that is started by the show event and cancelled by the hide
 * event; painting only reads that angle.
 */
#include "shell/widgets/progress_spinner.h"

#include <QPainter>

namespace {

constexpr std::chrono::milliseconds kSpinnerFrame{16};
// 360 / 6 = 60 frames of 16 ms, so 960 ms for a turn.
constexpr int kTurnPerFrameDeg = 6; // a turn a second
constexpr int kArcSpanDeg = 270;

} // namespace

ProgressSpinner::ProgressSpinner(Clock &clock, int sizePx, qreal strokePx, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_strokePx(strokePx)
{
    setObjectName(QStringLiteral("progressSpinner"));
    setFixedSize(sizePx, sizePx);
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer = m_clock.periodic(kSpinnerFrame, [this] {
        m_angleDeg = (m_angleDeg + kTurnPerFrameDeg) % 360;
        update();
    });
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    // The angle is kept, so the next show continues from where the arc stopped.
    m_timer.cancel();
    QWidget::hideEvent(event);
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), m_strokePx);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // A pen is centred on its line, so half the stroke falls outside it: a 4 px stroke needs an
    // inset of 2 to stay within the widget.
    const qreal inset = m_strokePx / 2;
    // Qt counts arc angles in sixteenths of a degree, anticlockwise.
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -m_angleDeg * 16, kArcSpanDeg * 16);
}
