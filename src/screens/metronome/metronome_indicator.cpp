/*
 * Draws the metronome's box from the shared tick and turns mouse events on it into taps and double
 * taps, with the count-in number in a separate label above. The tick's listener repaints the box,
 * while the sequence's callback updates the number. The label belongs to the indicator's parent
 * rather than to the indicator, so the indicator has to move and delete it itself.
 */
#include "screens/metronome/metronome_indicator.h"

#include "screen_models/metronome/metronome_tick.h"
#include "screens/metronome/metronome_painters.h"
#include "shell/theme/app_theme.h"
#include "shell/widgets/color_opacity.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/widget_tap.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kBoxRadiusPx = 10;
constexpr qreal kNumberPx = 40;
constexpr qreal kNumberShadowBlurPx = 3;

} // namespace

MetronomeBox::MetronomeBox(MetronomeTick &tick, Clock &clock, const AppTheme &theme, QWidget *parent)
    : QWidget(parent), m_tick(tick), m_clock(clock), m_fill(atOpacity(theme.scheme.surfaceContainerHigh, 0.92)),
      m_border(atOpacity(theme.scheme.outlineVariant, 0.4)), m_accent(theme.scheme.primary), m_outline(theme.scheme.outlineVariant)
{
    setObjectName(QStringLiteral("metronomeBox"));
    setFixedSize(kSidePx, kSidePx);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tick.listen(this, [this](const MetronomeBeatFrame &) { update(); });
}

void MetronomeBox::setTapHandlers(std::function<void()> onTap, std::function<void()> onDoubleTap)
{
    m_onTap = std::move(onTap);
    m_onDoubleTap = std::move(onDoubleTap);
    // One handler is enough to make the box take the mouse; with neither, events pass to what lies
    // beneath. Calling this again with empty handlers turns input off again.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_onTap && !m_onDoubleTap);
    setCursor(m_onTap || m_onDoubleTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MetronomeBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px border on whole pixels, so it stays sharp and inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(box, kBoxRadiusPx, kBoxRadiusPx);
    paintMetronome(painter, QRectF(rect()), m_tick.frame(), m_accent, m_outline);
}

void MetronomeBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Qt sends press, release, double click, release for a double tap. This drops the last
    // release, which would otherwise start another single tap.
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    if (!rect().contains(event->position().toPoint()) || !m_onTap)
        return;
    // With no double tap to tell apart, the tap runs at once instead of waiting.
    if (!m_onDoubleTap) {
        runTap(*event, m_onTap);
        return;
    }
    // A tap counts once no second tap follows within the double-click interval.
    m_tapWait = m_clock.singleShot(std::chrono::milliseconds(QApplication::doubleClickInterval()), [this] {
        if (m_onTap)
            m_onTap();
    });
}

void MetronomeBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    // The first release has already started the wait, so it is cancelled here; otherwise a double
    // tap would also run the single tap.
    m_tapWait.cancel();
    m_swallowRelease = true;
    if (m_onDoubleTap)
        m_onDoubleTap();
}

MetronomeIndicator::MetronomeIndicator(MetronomeTick &tick, Clock &clock, const AppTheme &theme, Options options, QWidget *parent)
    : QWidget(parent), m_number(new QLabel(parent)), m_box(new MetronomeBox(tick, clock, theme, this)),
      m_sequence(clock, tick, options.config,
                 MetronomeSequence::Callbacks{std::move(options.onCountInComplete), [this] { showCountIn(); }},
                 std::move(options.refreshRateHz))
{
    setObjectName(QStringLiteral("metronomeIndicator"));
    // The handlers are read here and moved into the box further down, so this check must come
    // before that move.
    setAttribute(Qt::WA_TransparentForMouseEvents, !options.onTap && !options.onDoubleTap);
    setFixedSize(MetronomeBox::kSidePx, MetronomeBox::kSidePx);
    m_number->setObjectName(QStringLiteral("metronomeCountIn"));
    m_number->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_number->resize(MetronomeBox::kSidePx, kNumberHeightPx);
    m_number->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_number->setFont(sizedFont(m_number->font(), kNumberPx, QFont::ExtraBold));
    QPalette palette = m_number->palette();
    palette.setColor(QPalette::WindowText, theme.scheme.primary);
    m_number->setPalette(palette);
    auto *shadow = new QGraphicsDropShadowEffect(m_number);
    shadow->setBlurRadius(kNumberShadowBlurPx);
    shadow->setOffset(0, 0);
    shadow->setColor(atOpacity(theme.scheme.surface, 0.55));
    m_number->setGraphicsEffect(shadow);
    m_box->setTapHandlers(std::move(options.onTap), std::move(options.onDoubleTap));
    // From here on showCountIn() may read m_sequence. The call that follows catches up on what was
    // reported during construction.
    m_built = true;
    showCountIn();
}

MetronomeIndicator::~MetronomeIndicator()
{
    // The label may already be gone if the parent destroyed it first; the QPointer is then null
    // and the delete does nothing.
    delete m_number;
}

void MetronomeIndicator::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Both widgets share the parent's coordinates: with the box at y 200 the label goes to 200 - 4
    // - 48 = 148.
    m_number->move(x(), y() - kNumberGapPx - kNumberHeightPx);
}

void MetronomeIndicator::showCountIn()
{
    // The sequence reports from its own constructor too; the indicator reads it once it is built.
    if (!m_built)
        return;
    // No number means the count-in is not running, so the text is emptied and the label hidden.
    const std::optional<int> number = m_sequence.countInNumber();
    const QString text = number ? QString::number(*number) : QString();
    if (m_number->text() != text)
        m_number->setText(text);
    m_number->setVisible(number.has_value());
    m_number->raise();
}
