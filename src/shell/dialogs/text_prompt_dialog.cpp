/*
 * Asks for one line of text in a form dialog and returns it from a coroutine. Every way of
 * submitting runs the validator first; an accepted text or a cancel goes to the close callback,
 * which completes the outcome and closes the layer. A rejected text leaves the outcome open, so
 * the user can try again.
 */
#include "shell/dialogs/text_prompt_dialog.h"

#include "shell/dialogs/form_dialog.h"
#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/widgets/sized_font.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

Task<std::optional<QString>> showTextPromptDialog(ModalLayerHost &host, TextPromptRequest request)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(request.label, body);
    auto *field = new QLineEdit(request.initial, body);
    field->setObjectName(QStringLiteral("promptField"));
    field->setPlaceholderText(request.hint);
    if (request.textPx)
        field->setFont(sizedFont(field->font(), *request.textPx));
    label->setBuddy(field);
    auto *error = new QLabel(body);
    error->setObjectName(QStringLiteral("promptError"));
    error->setStyleSheet(QStringLiteral("QLabel { color: #B3261E; }"));
    error->setWordWrap(true);
    error->hide();
    column->addWidget(label);
    column->addWidget(field);
    column->addWidget(error);
    TextEntryShortcutGuard::install(field, false);
    if (request.selectAll && !request.initial.isEmpty())
        field->selectAll();

    DialogOutcome<std::optional<QString>> outcome;
    ModalLayerHost *layers = &host;
    // The close callback is needed for the options before the dialog exists, so it shares a holder
    // that is filled after construction. The guarded pointer in it turns null if the dialog is
    // destroyed first.
    auto dialogRef = std::make_shared<QPointer<FormDialog>>();
    auto close = [layers, dialogRef, outcome](std::optional<QString> result) {
        // A second submit or cancel after the first answer stops here.
        if (outcome.isComplete())
            return;
        outcome.complete(std::move(result));
        if (*dialogRef)
            layers->closeModal(*dialogRef);
    };
    const auto validator = request.validator;
    auto submit = [close, field, error, validator] {
        const QString text = field->text();
        // Without a validator every text is accepted, even an empty one, which comes back as an
        // empty string and so differs from the none of a cancel.
        const std::optional<QString> problem = validator ? validator(text) : std::nullopt;
        if (!problem) {
            close(text);
            return;
        }
        // The message stays until the next rejection replaces it or an accepted text closes the
        // dialog.
        error->setText(*problem);
        error->show();
    };

    FormDialog::Options options;
    options.title = request.title;
    options.body = body;
    options.onCancel = [close] { close(std::nullopt); };
    options.onConfirm = submit;
    options.confirmLabel = request.confirmLabel;
    options.confirmKey = DialogConfirmKey::CtrlEnter;
    options.canCancel = true;
    options.width = request.width;
    auto *dialog = new FormDialog(std::move(options), host.windowSize());
    *dialogRef = dialog;
    // Plain Enter is not the dialog's confirm key here, so the field's own signal submits it.
    QObject::connect(field, &QLineEdit::returnPressed, field, submit);
    // Destruction without an answer counts as a cancel, so the waiting coroutine still resumes.
    QObject::connect(dialog, &QObject::destroyed, [outcome] { outcome.complete(std::nullopt); });
    dialog->open(host);
    field->setFocus(Qt::OtherFocusReason);
    co_return co_await outcome;
}
