/*
 * Draws a sign-in button whose look depends on the focus and decides how it gets the focus and
 * reacts to keys. The constructor puts the icon and label into the button as child widgets, and
 * restyle() builds the style sheet from the stored style and the current focus, so both focus
 * handlers call it. Showing the button can claim the focus, but only the first time.
 */
#include "screens/band/flows/provider_sign_in_button.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/root/modal_layer.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

ProviderSignInButton::ProviderSignInButton(Config config, QWidget *parent)
    : QPushButton(parent), m_style(config.style), m_autofocus(config.autofocus)
{
    setObjectName(config.focusLabel);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(config.label);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(8);
    if (config.compact) {
        setFixedSize(kCompactPx, kCompactPx);
        row->setContentsMargins(0, 0, 0, 0);
        if (config.icon)
            row->addWidget(config.icon, 0, Qt::AlignCenter);
    } else {
        setMinimumHeight(kCompactPx);
        row->setContentsMargins(kPaddingXPx, 0, kPaddingXPx, 0);
        if (config.icon)
            row->addWidget(config.icon, 0, Qt::AlignVCenter);
        auto *label = new QLabel(config.label, this);
        label->setObjectName(QStringLiteral("providerLabel"));
        label->setFont(sizedFont(label->font(), kLabelPx, QFont::Medium));
        // The label covers part of the button, so mouse events pass through it to the button
        // below.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The text is drawn by this label and not by the button, and the style sheet's QPushButton
        // rule does not apply to it, so the foreground is set in its palette too.
        QPalette inked = label->palette();
        inked.setColor(QPalette::WindowText, m_style.foreground);
        label->setPalette(inked);
        row->addWidget(label, 1, Qt::AlignVCenter);
        // The button has no text of its own, so its size hint knows nothing of the label. The
        // layout's hint keeps the icon and label from being cut off.
        setMinimumWidth(row->sizeHint().width());
    }
    if (config.onPressed)
        connect(this, &QAbstractButton::clicked, this, [onPressed = config.onPressed] { onPressed(); });
    ShortcutTooltip::attach(this, config.tooltip, config.tooltipKeys);
    restyle();
}

void ProviderSignInButton::restyle()
{
    // Focus wins over the style's own border. A button with a border shows 1 pixel of it unfocused
    // and the 2-pixel ring focused; without a ring colour the palette's highlight is used.
    QString border = QStringLiteral("none");
    if (hasFocus())
        border = QStringLiteral("2px solid %1").arg(m_style.focusRing.value_or(palette().color(QPalette::Highlight)).name());
    else if (m_style.border)
        border = QStringLiteral("1px solid %1").arg(m_style.border->name());
    // QColor::name() leaves out the alpha, so a fully transparent colour would be painted as a
    // solid one, for example Qt::transparent as "#000000".
    const QString background = m_style.background.alpha() == 0 ? QStringLiteral("transparent") : m_style.background.name();
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: %4px; padding: 0; }")
                      .arg(background, m_style.foreground.name(), border)
                      .arg(kCornerPx));
}

void ProviderSignInButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() emits clicked just as a mouse press does, so Enter takes the same path to
        // onPressed, and it does nothing while the button is disabled.
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ProviderSignInButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    if (!m_autofocus || m_focusClaimed)
        return;
    // Set before the focus is really taken, so hiding and showing the button again never pulls the
    // focus back to it, even if the queued step below decides against it.
    m_focusClaimed = true;
    QPointer<ProviderSignInButton> self(this);
    // Queued so that it runs after the show event has been handled. By then the button may be
    // hidden or deleted, so both are checked again.
    QMetaObject::invokeMethod(
        this,
        [self] {
            // A door rebuilt behind an open dialog leaves the caret in the dialog's field.
            if (self && self->isVisible() && !aDialogAboveHoldsTheFocus(*self))
                self->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void ProviderSignInButton::focusInEvent(QFocusEvent *event)
{
    // The base class goes first. hasFocus() already gives the new state here, so restyle() picks
    // the right border.
    QPushButton::focusInEvent(event);
    restyle();
}

void ProviderSignInButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    restyle();
}
