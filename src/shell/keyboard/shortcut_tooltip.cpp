/*
 * Shows a popup beneath a control, driven by an event filter on that control. Without a wait
 * duration the popup follows Qt's own tooltip event; with one, a single-shot timer started on
 * hover decides instead. Both paths end in show(), and leaving, pressing or hiding the control
 * closes the popup.
 */
#include "shell/keyboard/shortcut_tooltip.h"

#include "shell/keyboard/key_caps_label.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>

ShortcutTooltip *ShortcutTooltip::attach(QWidget *control, const QString &message, const QString &keysLabel,
                                         std::optional<std::chrono::milliseconds> waitDuration)
{
    // The control is the QObject parent and so deletes the tooltip; the caller need not keep the
    // pointer.
    return new ShortcutTooltip(control, message, keysLabel, waitDuration);
}

ShortcutTooltip::ShortcutTooltip(QWidget *control, QString message, QString keysLabel,
                                 std::optional<std::chrono::milliseconds> waitDuration)
    : QObject(control), m_control(control), m_message(std::move(message)), m_keysLabel(std::move(keysLabel))
{
    // Makes Qt send HoverEnter and HoverLeave to the control; without them the timer path would
    // never start.
    control->setAttribute(Qt::WA_Hover);
    control->installEventFilter(this);
    if (waitDuration) {
        m_waitTimer = new QTimer(this);
        m_waitTimer->setSingleShot(true);
        m_waitTimer->setInterval(*waitDuration);
        connect(m_waitTimer, &QTimer::timeout, this, &ShortcutTooltip::show);
    }
}

QWidget *ShortcutTooltip::buildContent(QWidget *parent) const
{
    auto *content = new QWidget(parent);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(0);
    row->addWidget(new QLabel(m_message, content), 0, Qt::AlignVCenter);
    if (!m_keysLabel.isEmpty()) {
        row->addSpacing(content->fontMetrics().horizontalAdvance(QStringLiteral("   ")));
        row->addWidget(new KeyCapsLabel(m_keysLabel, true, content), 0, Qt::AlignVCenter);
    }
    return content;
}

bool ShortcutTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        if (!m_waitTimer)
            show();
        // Consumed in both modes, so the control's own tooltip does not appear as well.
        return true;
    case QEvent::HoverEnter:
        if (m_waitTimer)
            m_waitTimer->start();
        break;
    case QEvent::HoverLeave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        // Stopping the timer keeps a popup from opening after the pointer has left or the button
        // was pressed.
        if (m_waitTimer)
            m_waitTimer->stop();
        hide();
        break;
    default:
        break;
    }
    // Hover, press and hide events are only observed; the control still receives them.
    return false;
}

void ShortcutTooltip::show()
{
    // Closes an earlier popup before m_popup is overwritten, so that two never stand at once.
    hide();
    auto *popup = new QFrame(nullptr, Qt::ToolTip);
    // The popup has no parent, so closing it is what frees it; the QPointer then clears itself.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setBackgroundRole(QPalette::ToolTipBase);
    popup->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildContent(popup));
    popup->adjustSize();
    const QPoint below = m_control->mapToGlobal(QPoint(0, m_control->height() + 4));
    popup->move(below);
    popup->show();
    m_popup = popup;
}

void ShortcutTooltip::hide()
{
    if (m_popup)
        m_popup->close();
}
