/*
 * Lays out a checkbox and an optional label inside a focus ring and turns clicks into requests to
 * the owner. A click on the box, or a left button release within the row, goes to toggle, which
 * focuses the box and passes the wanted value to the callback. The stored value changes only in
 * setValue, and an event filter on the box drives the ring.
 */
#include "shell/widgets/dense_checkbox_row.h"

#include "common/async/fire_and_forget.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/focus_ring.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace {

constexpr qreal kDenseRingRadiusPx = 6;
constexpr int kDenseGapPx = 6;

} // namespace

DenseCheckboxRow::DenseCheckboxRow(Config config, Clock &clock, QWidget *parent)
    : QWidget(parent), m_value(config.value), m_onChanged(std::move(config.onChanged)), m_box(new QCheckBox())
{
    setObjectName(QStringLiteral("denseCheckboxRow"));
    setEnabled(config.enabled);
    auto *inner = new QWidget();
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kDenseGapPx);
    m_box->setObjectName(QStringLiteral("denseCheckbox"));
    m_box->setChecked(m_value);
    row->addWidget(m_box, 0, Qt::AlignVCenter);
    if (config.child) {
        // A click on the label reaches the row, which toggles.
        config.child->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(config.child, 1, Qt::AlignVCenter);
    }
    m_ring = new FocusRing(inner, kDenseRingRadiusPx, QMargins(4, 2, 6, 2), clock);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(config.insets);
    outer->addWidget(m_ring);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Installed only once the ring exists, because the filter passes focus changes on to it.
    m_box->installEventFilter(this);
    connect(m_box, &QCheckBox::clicked, this, [this](bool checked) {
        // The owner decides: the box shows the owner's value until it answers.
        m_box->setChecked(m_value);
        toggle(checked);
    });
    if (!config.tooltip.isEmpty())
        ShortcutTooltip::attach(this, config.tooltip, config.tooltipKeys);
}

void DenseCheckboxRow::setValue(bool value)
{
    m_value = value;
    // setChecked does not emit clicked, so the owner's answer cannot set off another request.
    m_box->setChecked(value);
}

void DenseCheckboxRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the row before the release does not toggle.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        toggle(!m_value);
    // Accepted in either case, so the release does not go on to the parent widget.
    event->accept();
}

bool DenseCheckboxRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_ring->setFocused(event->type() == QEvent::FocusIn && m_box->hasFocus());
    return QWidget::eventFilter(watched, event);
}

void DenseCheckboxRow::toggle(bool next)
{
    // Focus moves even when there is no callback, and before the callback can change anything.
    m_box->setFocus(Qt::MouseFocusReason);
    if (!m_onChanged)
        return;
    try {
        m_onChanged(next);
    } catch (...) {
        reportUnhandledError(QStringLiteral("dense checkbox"), std::current_exception());
    }
}
