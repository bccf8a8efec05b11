/*
 * Paints a pill-shaped button whose colours follow one animated number between 0 and 1, and
 * reports clicks to a callback. A mouse click, Space or a plain Enter ends in the clicked signal,
 * which runs the callback; the look changes only when the owner calls setSelected. That call
 * switches the stored flag at once and sets the animation going, and each new value repaints the
 * pill with freshly mixed colours.
 */
#include "shell/widgets/choice_pill.h"

#include "common/async/fire_and_forget.h"
#include "shell/keyboard/shortcut_tooltip.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// Blends each channel linearly, alpha included: at t 0.25 a channel going from 0.2 to 0.6 becomes
// 0.3. t has to stay within 0 to 1 to keep the result between the two colours.
QColor mixedColor(const QColor &from, const QColor &to, double t)
{
    const auto mix = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

} // namespace

ChoicePill::ChoicePill(const QString &label, bool selected, std::function<void()> onSelected, const QString &tooltipSuffix,
                       QWidget *parent)
    : QAbstractButton(parent), m_selected(selected), m_onSelected(std::move(onSelected)), m_change(new QVariantAnimation(this))
{
    setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_change->setDuration(kChangeMs);
    m_change->setStartValue(0.0);
    m_change->setEndValue(1.0);
    // Puts the idle animation at the end that matches the initial selection, so the first paint
    // shows it without a fade.
    m_change->setCurrentTime(selected ? kChangeMs : 0);
    connect(m_change, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_onSelected)
            return;
        // An exception must not leave a slot and unwind through Qt's event handling, so it is
        // caught and reported here.
        try {
            m_onSelected();
        } catch (...) {
            reportUnhandledError(QStringLiteral("choice pill"), std::current_exception());
        }
    });
    ShortcutTooltip::attach(this, label + tooltipSuffix, {}, std::chrono::milliseconds(kTooltipWaitMs));
}

void ChoicePill::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // A running fade turns round where it is: reversed 80 ms into the 200, it takes 80 ms to get
    // back. An idle one starts from the end that its direction implies.
    m_change->setDirection(selected ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (m_change->state() != QAbstractAnimation::Running)
        m_change->start();
    update();
}

QFont ChoicePill::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(qRound(kLabelPx));
    font.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

QSize ChoicePill::sizeHint() const
{
    // Measured semi-bold either way, so a pill keeps its size when it is chosen.
    QFont font = labelFont();
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    // A label 40 wide and 15 high gives 40 + 20 + 2 = 62 by 15 + 8 + 2 = 25; the last 2 is the 1
    // px inset that paintEvent leaves on each side.
    return {metrics.horizontalAdvance(text()) + 2 * kPaddingXPx + 2, metrics.height() + 2 * kPaddingYPx + 2};
}

void ChoicePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The theme's palette carries the roles: Highlight is primary, HighlightedText on-primary,
    // PlaceholderText on-surface-variant, Mid outline-variant.
    const QPalette &colors = palette();
    const QColor primary = colors.color(QPalette::Highlight);
    const QColor onPrimary = colors.color(QPalette::HighlightedText);
    // The primary colour at alpha 0, not Qt::transparent: that one is black, and would darken the
    // colours half way through the fade.
    QColor clear = primary;
    clear.setAlpha(0);
    const double t = m_change->currentValue().toDouble();
    // The pen is centred on the outline, so the 1.6 px focus border reaches 0.8 px outwards and
    // still fits the inset.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = box.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, mixedColor(clear, primary, t));
    if (hasFocus()) {
        painter.setPen(QPen(m_selected ? onPrimary : primary, kFocusBorderPx));
        painter.drawPath(shape);
    } else {
        painter.setPen(QPen(mixedColor(colors.color(QPalette::Mid), primary, t), 1));
        painter.drawPath(shape);
    }
    if (isDown()) {
        QColor pressed = m_selected ? onPrimary : primary;
        pressed.setAlphaF(0.12f);
        painter.fillPath(shape, pressed);
    }
    painter.setFont(labelFont());
    painter.setPen(mixedColor(colors.color(QPalette::PlaceholderText), onPrimary, t));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void ChoicePill::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Enter is the dialog's: only a plain Enter chooses the pill.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    // Space is among the keys left to the base class, which clicks when it is released.
    QAbstractButton::keyPressEvent(event);
}
