/*
 * Builds the address form of the e-mail sign-in and runs it as a busy dialog. Submitting hands the
 * typed address to the model, and each state of the model comes back through follow(), which sets
 * the field, the error label and the failure details from it. The form keeps no sending state of
 * its own, so whatever it shows besides the typed address has to come through that state.
 */
#include "screens/signin/email_code_dialog.h"

#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/widgets/error_details_expander.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kSendCodeLabel = QStringLiteral("Send code");
} // namespace

EmailCodeDialog::EmailCodeDialog(EmailCodeDialogModel::Send send, Clock &clock, QWidget *parent)
    : BusyFormBody(kSendCodeLabel, clock, parent), m_model(std::move(send))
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
    m_error = makeErrorLabel(QStringLiteral("emailAddressError"));
    column->addWidget(label);
    column->addWidget(m_field);
    column->addWidget(m_error);

    // Subscribed last, because follow() writes to the field and the error label made above.
    m_model.state().subscribe(this, [this](const EmailCodeDialogModel::State &state) { follow(state); });
}

void EmailCodeDialog::connectSubmit(const std::function<void()> &submit)
{
    connect(m_field, &QLineEdit::returnPressed, this, submit);
}

void EmailCodeDialog::follow(const EmailCodeDialogModel::State &state)
{
    showBusy(state.busy, {m_field});
    showError(m_error, state.error);
    // The expander is made anew for each state, so old details go with their failure. Without the
    // reset to null, a state with no details would leave a dangling pointer for the next delete.
    delete m_details;
    m_details = nullptr;
    if (state.error && state.errorDetail) {
        m_details = new ErrorDetailsExpander(*state.errorDetail, this);
        static_cast<QVBoxLayout *>(layout())->addWidget(m_details);
    }
}

Task<std::optional<QString>> showEmailCodeDialog(ModalLayerHost &host, Clock &clock, EmailCodeDialogModel::Send send)
{
    auto *body = new EmailCodeDialog(std::move(send), clock);
    QPointer<EmailCodeDialog> guarded(body);
    FormDialog::Options options;
    options.title = QStringLiteral("Sign in with email");
    options.confirmLabel = kSendCodeLabel;
    options.width = EmailCodeDialog::kWidthPx;
    options.barrierDismisses = false;
    // The address is read at each submit, so a retry after a failed send uses the text as
    // corrected.
    return showBusyForm<QString>(host, std::move(options), body, body->addressField(),
                                 [guarded] { return guarded->model().submit(guarded->addressField()->text()); },
                                 QStringLiteral("email code"));
}
