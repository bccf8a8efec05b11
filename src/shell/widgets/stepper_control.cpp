/*
 * Renders a configuration into a label, two buttons and a value, and sends clicks back to the
 * owner's callbacks. The constructor builds and connects the widgets once; the click handlers look
 * up the callback at the moment of the click, so a new configuration needs no reconnecting.
 * Construction and setConfig both end in apply(), which carries the stored configuration to the
 * widgets.
 */
#include "shell/widgets/stepper_control.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

namespace {

constexpr qreal kLabelFontPx = 11.5;
constexpr qreal kValueFontPx = 13;
constexpr qreal kCompactValueFontPx = 11.5;
constexpr IconButtonStyle kStepperButtonStyle{32, 17, 6};
constexpr IconButtonStyle kCompactStepperButtonStyle{26, 14, 6};

// The suffix is joined without a separator, so it must bring its own space: "Key" and " +1" give
// "Key +1".
QString defaultTooltip(const QString &label, const char *withLabel, const char *withoutLabel)
{
    return label.isEmpty() ? QString::fromLatin1(withoutLabel) : label + QString::fromLatin1(withLabel);
}

} // namespace

StepperControl::StepperControl(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_label(new QLabel(this)),
      m_minus(new IconButton(LucideGlyph::minus, kStepperButtonStyle, this)), m_value(new ElidedLabel(QString(), this)),
      m_plus(new IconButton(LucideGlyph::plus, kStepperButtonStyle, this))
{
    m_label->setFont(sizedFont(font(), kLabelFontPx));
    m_label->setForegroundRole(QPalette::PlaceholderText);
    m_value->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_label);
    row->addWidget(m_minus);
    row->addWidget(m_value);
    row->addWidget(m_plus);
    // A copy runs: the step may hand this control a new configuration.
    connect(m_minus, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> step = m_config.onDecrement)
            step();
    });
    connect(m_plus, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> step = m_config.onIncrement)
            step();
    });
    apply();
}

void StepperControl::setConfig(Config config)
{
    m_config = std::move(config);
    apply();
}

QString StepperControl::decrementTooltip() const
{
    // Only an unset optional falls back to the default; an empty string counts as given.
    return m_config.decrementTooltip.value_or(defaultTooltip(m_config.label, " -1", "step down"));
}

QString StepperControl::incrementTooltip() const
{
    return m_config.incrementTooltip.value_or(defaultTooltip(m_config.label, " +1", "step up"));
}

void StepperControl::apply()
{
    const Config &c = m_config;
    // The trailing space is the gap before the minus button, as the row's spacing is 0.
    m_label->setText(c.label + QStringLiteral(" "));
    m_label->setVisible(!c.label.isEmpty());
    const qreal valueSize = c.valueFontSize.value_or(c.compact ? kCompactValueFontPx : kValueFontPx);
    // sizedFont rounds to whole pixels, so the compact default of 11.5 is shown at 12.
    m_value->setFont(sizedFont(font(), valueSize, c.valueFontWeight.value_or(QFont::DemiBold)));
    // A fixed width keeps the plus button in place when the value's text gets longer or shorter.
    m_value->setFixedWidth(static_cast<int>(std::lround(c.valueWidth)));
    m_value->setText(c.valueText);
    for (IconButton *button : {m_minus, m_plus})
        button->setButtonStyle(c.compact ? kCompactStepperButtonStyle : kStepperButtonStyle);
    const bool minusEnabled = static_cast<bool>(c.onDecrement);
    const bool plusEnabled = static_cast<bool>(c.onIncrement);
    // A button that disables under the focus leaves it with the control rather than handing it to
    // its neighbour, whose press the next key would otherwise be.
    if ((!minusEnabled && m_minus->hasFocus()) || (!plusEnabled && m_plus->hasFocus()))
        setFocus(Qt::OtherFocusReason);
    m_minus->setEnabled(minusEnabled);
    m_plus->setEnabled(plusEnabled);
    const QString minusTip = decrementTooltip();
    const QString plusTip = incrementTooltip();
    // A tooltip is rebuilt only when its text or keys differ, so a mere value change leaves it
    // alone. The QPointer turns null if the tooltip is destroyed elsewhere, and then a new one is
    // attached here.
    if (!m_minusTip || m_minusTip->message() != minusTip || m_minusTip->keysLabel() != c.decrementKeys) {
        // Deleting null does nothing, which covers the first run.
        delete m_minusTip.data();
        m_minusTip = ShortcutTooltip::attach(m_minus, minusTip, c.decrementKeys);
    }
    if (!m_plusTip || m_plusTip->message() != plusTip || m_plusTip->keysLabel() != c.incrementKeys) {
        delete m_plusTip.data();
        m_plusTip = ShortcutTooltip::attach(m_plus, plusTip, c.incrementKeys);
    }
}
