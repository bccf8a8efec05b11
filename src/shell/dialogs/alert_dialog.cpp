/*
 * Builds an alert panel and runs it as a modal layer inside a coroutine. Buttons, keys and the
 * barrier all end in one finish callback, which completes the shared outcome and closes the layer,
 * and the coroutine waiting on that outcome returns the answer.
 */
#include "shell/dialogs/alert_dialog.h"

#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/modal_layer_host.h"

#include <QLabel>
#include <QVBoxLayout>

AlertDialogPanel::AlertDialogPanel(const QString &title, QWidget *content, QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setMinimumWidth(280);
    setMaximumWidth(560);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    // Titles may carry names from outside (a device, a band): never read as markup.
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    // Scales the inherited size, so a 10 point font gives a 13 point title.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    heading->setWordWrap(true);
    column->addWidget(heading);
    if (content) {
        content->setParent(this);
        column->addWidget(content);
    }
}

void AlertDialogPanel::setActions(QWidget *actions)
{
    actions->setParent(this);
    layout()->addWidget(actions);
}

Task<bool> showAlert(ModalLayerHost &host, AlertSpec alert)
{
    DialogOutcome<bool> outcome;
    ModalLayerHost *layers = &host;
    auto *panel = new AlertDialogPanel(alert.title, alert.content);
    auto finish = [layers, panel, outcome](bool confirmed) {
        // Only the first answer counts; a second click or key neither changes it nor closes the
        // layer again.
        if (outcome.isComplete())
            return;
        outcome.complete(confirmed);
        layers->closeModal(panel);
    };
    // Both callbacks must be set before dialogActions reads the options; they replace whatever the
    // caller put there.
    alert.actions.onCancel = [finish] { finish(false); };
    alert.actions.onConfirm = [finish] { finish(true); };
    panel->setActions(dialogActions(alert.actions));
    alert.keys.onCancel = alert.actions.onCancel;
    alert.keys.onConfirm = alert.actions.onConfirm;
    KeyboardDialogBindings *bindings = KeyboardDialogBindings::install(panel, alert.keys);
    // A panel destroyed without an answer still ends the wait, as not confirmed.
    QObject::connect(panel, &QObject::destroyed, [outcome] { outcome.complete(false); });
    host.openModal(panel, ModalLayerHost::Options{false, [finish] { finish(false); }});
    bindings->takeFocus();
    co_return co_await outcome;
}
