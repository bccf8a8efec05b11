#pragma once

#include "shell/keyboard/dialog_confirm_key.h"

#include <QString>
#include <functional>
#include <vector>

class QPushButton;
class QWidget;

// The standard buttons of a dialog: the leading views, Cancel, then the filled confirm
// button, each with a tooltip showing its keys.
struct DialogActionsOptions {
    QString confirmLabel;
    std::function<void()> onCancel;  // none: Cancel is disabled
    std::function<void()> onConfirm; // none: the confirm button is disabled
    QString cancelLabel = QStringLiteral("Cancel");
    QString cancelTooltip;           // default: the cancel label
    QWidget *confirmChild = nullptr; // shown on the confirm button instead of its label
    DialogConfirmKey confirmKey = DialogConfirmKey::Enter;
    bool destructive = false; // the confirm button in the error colours
    QString confirmTooltip;   // default: the confirm label
    std::vector<QWidget *> leading;
};

QWidget *dialogActions(const DialogActionsOptions &options, QWidget *parent = nullptr);

// The Cancel button with the keys "Esc" on its tooltip.
QPushButton *dialogCancelAction(std::function<void()> onCancel, const QString &label = QStringLiteral("Cancel"),
                                const QString &tooltip = {}, QWidget *parent = nullptr);

// A filled confirm button showing the label (or the child), with the confirm key's keys
// on its tooltip.
QPushButton *dialogConfirmButton(const DialogActionsOptions &options, QWidget *parent);
