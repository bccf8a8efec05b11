/*
 * Asks for an email address, has the model send a sign-in code and yields the address, or nullopt
 * when the dialog is cancelled or destroyed. showEmailCodeDialog puts the EmailCodeDialog body in
 * a FormDialog; confirming or pressing Return starts submitEmailAddress, while follow mirrors the
 * model's state in the field, the button and the error. Success and cancelling both go through
 * close, which completes the outcome the coroutine awaits.
 */
#include "ui/signin/email_code_dialog.h"

#include "common/async/fire_and_forget.h"
#include "keyboard/dialog_outcome.h"
#include "keyboard/modal_layer_host.h"
#include "keyboard/text_entry_shortcut_guard.h"
#include "ui/dialogs/form_dialog.h"
#include "ui/signin/busy_button_content.h"
#include "ui/widgets/error_details_expander.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kSendCodeLabel = QStringLiteral("Send code");
} // namespace

EmailCodeDialog::EmailCodeDialog(EmailCodeDialogModel::Send send, Clock &clock, QWidget *parent)
    : QWidget(parent), m_model(std::move(send))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *intro = new QLabel(QStringLiteral("We'll email you a sign-in code. No password needed."), this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(4);
    auto *label = new QLabel(QStringLiteral("Email"), this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("emailAddressField"));
    m_field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    label->setBuddy(m_field);
    TextEntryShortcutGuard::install(m_field, false);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("emailAddressError"));
    // A failure's text may come from a service: shown as written.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setForegroundRole(QPalette::BrightText);
    m_error->hide();
    column->addWidget(label);
    column->addWidget(m_field);
    column->addWidget(m_error);

    m_confirmContent = new BusyButtonContent(kSendCodeLabel, clock);

    // Subscribed last, because follow uses the field, error label and button content made above.
    m_model.state().subscribe(this, [this](const EmailCodeDialogModel::State &state) { follow(state); });
}

// The form is built around this body and so can only be handed over afterwards; until then follow
// skips the cancel state.
void EmailCodeDialog::setForm(FormDialog *form)
{
    m_form = form;
}

void EmailCodeDialog::follow(const EmailCodeDialogModel::State &state)
{
    m_field->setReadOnly(state.busy);
    m_confirmContent->setBusy(state.busy);
    if (m_form)
        m_form->setCanCancel(!state.busy);
    m_error->setText(state.error.value_or(QString()));
    m_error->setVisible(state.error.has_value());
    // The expander belongs to one failure, so it is dropped on each state and made again only when
    // that state has both an error and a detail.
    delete m_details;
    m_details = nullptr;
    if (state.error && state.errorDetail) {
        m_details = new ErrorDetailsExpander(*state.errorDetail, this);
        static_cast<QVBoxLayout *>(layout())->addWidget(m_details);
    }
}

namespace {

// Sends through the model and closes the dialog with the address once it went out.
Task<> submitEmailAddress(QPointer<EmailCodeDialog> dialog, std::function<void(std::optional<QString>)> close)
{
    Task<std::optional<QString>> sent = dialog->model().submit(dialog->addressField()->text());
    const std::optional<QString> address = co_await sent;
    // Without an address the dialog stays open, so the user can read the error and try again. The
    // dialog may also have been destroyed during the wait, which the QPointer shows.
    if (address && dialog)
        close(address);
}

} // namespace

Task<std::optional<QString>> showEmailCodeDialog(ModalLayerHost &host, Clock &clock, EmailCodeDialogModel::Send send)
{
    auto *body = new EmailCodeDialog(std::move(send), clock);
    QPointer<EmailCodeDialog> guarded(body);
    DialogOutcome<std::optional<QString>> outcome;
    ModalLayerHost *layers = &host;
    // close goes into the options before the dialog exists, so it reaches the dialog through a
    // shared holder filled in after construction.
    auto dialogRef = std::make_shared<QPointer<FormDialog>>();
    const auto close = [layers, dialogRef, outcome](std::optional<QString> result) {
        if (outcome.isComplete())
            return;
        // Completed before closing, since the dialog's destruction completes the outcome with
        // nullopt.
        outcome.complete(std::move(result));
        if (*dialogRef)
            layers->closeModal(*dialogRef);
    };
    const auto submit = [guarded, close] {
        if (guarded)
            fireAndForget(submitEmailAddress(guarded, close), QStringLiteral("email code"));
    };

    FormDialog::Options options;
    options.title = QStringLiteral("Sign in with email");
    options.body = body;
    options.onCancel = [close] { close(std::nullopt); };
    options.onConfirm = submit;
    options.confirmLabel = kSendCodeLabel;
    options.confirmChild = body->confirmContent();
    options.confirmKey = DialogConfirmKey::CtrlEnter;
    options.width = EmailCodeDialog::kWidthPx;
    options.barrierDismisses = false;
    auto *dialog = new FormDialog(std::move(options), host.windowSize());
    *dialogRef = dialog;
    body->setForm(dialog);
    QObject::connect(body->addressField(), &QLineEdit::returnPressed, body, submit);
    // Covers a dialog destroyed without close having run; the await below would otherwise never
    // finish.
    QObject::connect(dialog, &QObject::destroyed, [outcome] { outcome.complete(std::nullopt); });
    dialog->open(host);
    body->addressField()->setFocus(Qt::OtherFocusReason);
    co_return co_await outcome;
}
