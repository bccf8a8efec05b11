/*
 * Builds a menu row from its own copy of the item and routes clicks or stepper presses to the
 * overlay's callbacks. A stepper row reacts only through its buttons, any other row as a whole.
 * Highlight changes arrive from the base class and recolour or rebuild the icon.
 */
#include "shell/menu_widgets/menu_row.h"

#include "shell/keyboard/key_caps_label.h"
#include "shell/widgets/count_badge.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/stepper_control.h"
#include "shell/widgets/widget_tap.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace {

constexpr qreal kLabelFontPx = 14;
constexpr int kRowWashInsetYPx = 1;

// Takes a snapshot: valueText is called now, so a later value shows only after a new config is
// built. The lambdas copy `stepped`, as they outlive the reference passed in.
StepperControl::Config stepperConfig(const MenuStepperConfig &stepper, const std::function<void(bool)> &stepped)
{
    StepperControl::Config config;
    config.valueText = stepper.valueText ? stepper.valueText() : QString();
    config.valueWidth = stepper.valueWidth;
    config.onDecrement = [stepped] { stepped(false); };
    config.onIncrement = [stepped] { stepped(true); };
    config.decrementTooltip = stepper.decrementLabel;
    config.incrementTooltip = stepper.incrementLabel;
    config.decrementKeys = stepper.decrementKeysLabel;
    config.incrementKeys = stepper.incrementKeysLabel;
    config.compact = true;
    return config;
}

} // namespace

// Initialisation order matters: the base copies `hovered` before the callbacks are moved away, and
// the label reads m_item, which is declared earlier, rather than the moved-from parameter.
MenuRow::MenuRow(GlobalMenuItem item, Callbacks callbacks, QWidget *parent)
    : MenuHighlightCell(callbacks.hovered, kRowWashInsetYPx, parent), m_item(std::move(item)), m_callbacks(std::move(callbacks)),
      m_iconHolder(new QWidget(this)), m_label(new ElidedLabel(m_item.labelWithKeys(), this))
{
    setObjectName(QStringLiteral("menuRow"));
    setFixedHeight(kHeightPx);
    if (!m_item.stepper)
        setCursor(Qt::PointingHandCursor);
    m_iconHolder->setFixedSize(kIconPx, kIconPx);
    m_icon = buildIcon();
    m_label->setFont(sizedFont(font(), kLabelFontPx));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(12);
    row->addWidget(m_iconHolder);
    row->addWidget(m_label, 1);
    if (m_item.stepper) {
        if (m_item.stepper->leading) {
            if (QWidget *leading = m_item.stepper->leading(this))
                row->addWidget(leading);
        }
        m_stepper = new StepperControl(stepperConfig(*m_item.stepper, m_callbacks.stepped), this);
        row->addWidget(m_stepper);
    } else if (m_item.keysLabel) {
        row->addWidget(new KeyCapsLabel(*m_item.keysLabel, false, this), 0, Qt::AlignVCenter);
    }
    // A count of zero or less shows no badge. The badge is owned by the icon holder, its parent.
    if (m_item.badgeCount && *m_item.badgeCount > 0) {
        new CountBadge(*m_item.badgeCount, m_iconHolder);
    }
}

QColor MenuRow::iconColor() const
{
    return isHighlighted() ? palette().color(QPalette::Link) : palette().color(QPalette::WindowText);
}

QWidget *MenuRow::buildIcon()
{
    QWidget *icon = nullptr;
    if (m_item.iconBuilder) {
        icon = m_item.iconBuilder(kIconPx, iconColor(), m_iconHolder);
    } else {
        auto *glyph = new LucideIcon(m_item.icon.value_or(LucideGlyph::chevronRight), kIconPx, m_iconHolder);
        glyph->setColor(iconColor());
        icon = glyph;
    }
    // A builder may return null, which leaves the row without an icon but with the holder's space
    // still reserved.
    if (icon) {
        icon->setParent(m_iconHolder);
        icon->setGeometry(0, 0, kIconPx, kIconPx);
        // Presses and releases over the icon then go to the row itself, so clicking the icon works
        // like clicking the label.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->show();
    }
    return icon;
}

void MenuRow::highlightChanged()
{
    // A LucideIcon is recoloured in place. Any other built icon got its colour when it was made,
    // so it is deleted and built again with the new one.
    if (auto *glyph = qobject_cast<LucideIcon *>(m_icon)) {
        glyph->setColor(iconColor());
    } else if (m_item.iconBuilder) {
        delete m_icon;
        m_icon = buildIcon();
    }
}

void MenuRow::refreshStepper()
{
    // Building the config again calls valueText again, which is how a changed value reaches the
    // stepper.
    if (m_stepper && m_item.stepper)
        m_stepper->setConfig(stepperConfig(*m_item.stepper, m_callbacks.stepped));
}

void MenuRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_item.stepper
        && m_callbacks.clicked) {
        runTap(*event, m_callbacks.clicked);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
