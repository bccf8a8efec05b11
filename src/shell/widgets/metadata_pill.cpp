/*
 * Lays out a pill as a row of optional icons around a label and makes it act like a button when it
 * has a tap callback. Mouse release and key press both lead to tap(), and the clear button has its
 * own callback; both callbacks go through runGuarded, which reports what they throw. Colour flows
 * from the label: followTextColor copies it to the icons at the end of construction and after each
 * style or palette change.
 */
#include "shell/widgets/metadata_pill.h"

#include "common/async/fire_and_forget.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// The radius is half the size, so the highlight is a circle.
constexpr IconButtonStyle kClearButtonStyle{18, 12, 9};
constexpr double kPillFocusBorderPx = 1.6;

// From a copy: the callback may delete the pill, and with it the pill's own.
void runGuarded(std::function<void()> callback, const QString &context)
{
    if (!callback)
        return;
    // An exception must not travel up through Qt's event dispatch, so it ends here as a report.
    try {
        callback();
    } catch (...) {
        reportUnhandledError(context, std::current_exception());
    }
}

} // namespace

MetadataPill::MetadataPill(const QString &label, Options options, QWidget *parent)
    : QFrame(parent), m_onTap(std::move(options.onTap)), m_label(new QLabel(label, this))
{
    setObjectName(QStringLiteral("metadataPill"));
    setProperty("emphasised", options.emphasised);
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // The clear button brings its own space around its 12 px icon, so the right margin shrinks
    // from 8 to 4.
    row->setContentsMargins(8, 3, options.onClear ? 4 : 8, 3);
    row->setSpacing(4);
    if (options.icon) {
        m_icon = new LucideIcon(*options.icon, kIconPx, this);
        row->addWidget(m_icon);
    }
    m_label->setObjectName(QStringLiteral("metadataPillText"));
    m_label->setFont(sizedFont(m_label->font(), kLabelPx));
    row->addWidget(m_label);
    if (!options.warning.isEmpty()) {
        m_warning = new LucideIcon(LucideGlyph::circleAlert, kIconPx, this);
        m_warning->setObjectName(QStringLiteral("metadataPillWarning"));
        ShortcutTooltip::attach(m_warning, options.warning);
        row->addWidget(m_warning);
    }
    if (options.onClear) {
        m_clear = new IconButton(LucideGlyph::x, kClearButtonStyle, this);
        // Replaces IconButton's Tab focus, so Tab stops at the pill itself and not at its clear
        // button.
        m_clear->setFocusPolicy(Qt::NoFocus);
        connect(m_clear, &IconButton::clicked, this,
                [onClear = std::move(options.onClear)] { runGuarded(onClear, QStringLiteral("metadata pill clear")); });
        row->addWidget(m_clear);
    }
    if (m_onTap) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        if (!options.tooltip.isEmpty())
            ShortcutTooltip::attach(this, options.tooltip, options.tooltipKeys);
    }
    followTextColor();
}

void MetadataPill::tap()
{
    runGuarded(m_onTap, QStringLiteral("metadata pill"));
}

void MetadataPill::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the pill, so dragging off before letting go cancels the tap.
    if (m_onTap && rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton) {
        // Focus comes first because the callback may delete the pill; after tap() no member may be
        // touched.
        setFocus(Qt::MouseFocusReason);
        tap();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void MetadataPill::keyPressEvent(QKeyEvent *event)
{
    // The numeric pad's Enter carries KeypadModifier, so that one is ignored, while Ctrl+Enter or
    // Shift+Space goes on to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (m_onTap && plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        tap();
        return;
    }
    QFrame::keyPressEvent(event);
}

void MetadataPill::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        followTextColor();
}

void MetadataPill::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), kPillFocusBorderPx));
    // The 1.6 px pen reaches 0.8 px to either side of its line, so an inset of 1 keeps the border
    // from being clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(box, 8, 8);
}

// The icons take the label's colour, which the theme's style sheet gives.
void MetadataPill::followTextColor()
{
    // Before polishing, the label's palette may not yet hold the style sheet's colour.
    m_label->ensurePolished();
    const QColor color = m_label->palette().color(QPalette::WindowText);
    for (LucideIcon *icon : {m_icon, m_warning}) {
        if (icon != nullptr)
            icon->setColor(color);
    }
    if (m_clear != nullptr)
        m_clear->setIconColor(color);
}
