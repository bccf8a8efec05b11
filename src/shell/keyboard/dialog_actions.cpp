/*
 * Builds a dialog's button row and its two standard buttons, which can also be made singly. The
 * callbacks are copied into the click connections, so the options need not outlive the call. Key
 * names are passed on as tooltip text; no key is bound here.
 */
#include "shell/keyboard/dialog_actions.h"

#include "shell/keyboard/shortcut_tooltip.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

// The error colours of the baseline scheme, until the theme carries them here.
const QString kDestructiveStyle = QStringLiteral(
    "QPushButton { background-color: #B3261E; color: #FFFFFF; border-radius: 6px; padding: 6px 14px; }"
    "QPushButton:disabled { background-color: rgba(179, 38, 30, 0.38); }");

} // namespace

QPushButton *dialogCancelAction(std::function<void()> onCancel, const QString &label, const QString &tooltip,
                                QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(QStringLiteral("cancelButton"));
    button->setFlat(true);
    // In a QDialog, push buttons are auto-default unless told otherwise, and Enter could then
    // press this one through Qt's own handling.
    button->setAutoDefault(false);
    button->setEnabled(static_cast<bool>(onCancel));
    // Calling an empty std::function throws, so a click is connected only when there is a
    // callback; the button as context ends the connection with it.
    if (onCancel)
        QObject::connect(button, &QPushButton::clicked, button, [onCancel] { onCancel(); });
    ShortcutTooltip::attach(button, tooltip.isEmpty() ? label : tooltip, QStringLiteral("Esc"));
    return button;
}

QPushButton *dialogConfirmButton(const DialogActionsOptions &options, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("confirmButton"));
    button->setAutoDefault(false);
    if (options.confirmChild) {
        // The layout makes the child view a child of the button, which then deletes it.
        auto *layout = new QHBoxLayout(button);
        layout->setContentsMargins(12, 0, 12, 0);
        layout->addWidget(options.confirmChild, 0, Qt::AlignCenter);
        // The 24 is the two side margins of 12: a child 80 wide gives at least 104. The hint is
        // read once, so a child that grows later does not raise this minimum.
        button->setMinimumWidth(options.confirmChild->sizeHint().width() + 24);
    } else {
        button->setText(options.confirmLabel);
    }
    if (options.destructive)
        button->setStyleSheet(kDestructiveStyle);
    button->setEnabled(static_cast<bool>(options.onConfirm));
    if (options.onConfirm)
        QObject::connect(button, &QPushButton::clicked, button, [onConfirm = options.onConfirm] { onConfirm(); });
    // The label still serves as the default tooltip when a child is shown in its place.
    ShortcutTooltip::attach(button, options.confirmTooltip.isEmpty() ? options.confirmLabel : options.confirmTooltip,
                            keysText(options.confirmKey));
    return button;
}

QWidget *dialogActions(const DialogActionsOptions &options, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The stretch takes the spare width and pushes what follows to the trailing edge.
    layout->addStretch(1);
    // Adding the views to the layout makes them children of the row, which owns them from then on.
    for (QWidget *view : options.leading)
        layout->addWidget(view);
    layout->addWidget(dialogCancelAction(options.onCancel, options.cancelLabel, options.cancelTooltip, row));
    layout->addWidget(dialogConfirmButton(options, row));
    return row;
}
