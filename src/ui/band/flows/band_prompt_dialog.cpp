/*
 * Shows a two-field prompt as a modal form and gives its values to the awaiting caller, or nothing
 * if it is cancelled or destroyed. The body sends edits and submits to its model and takes the
 * model's state back in follow(), which sets the errors, the busy button and the locks.
 * showBandPromptDialog() builds the body first, then the form around it, and joins the two with
 * setForm(). The submit and cancel paths end in one close function, which acts once.
 */
#include "ui/band/flows/band_prompt_dialog.h"

#include "common/async/fire_and_forget.h"
#include "keyboard/dialog_outcome.h"
#include "keyboard/modal_layer_host.h"
#include "keyboard/text_entry_shortcut_guard.h"
#include "ui/dialogs/form_dialog.h"
#include "ui/signin/busy_button_content.h"
#include "ui/widgets/sized_font.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLabel *promptError(const QString &name, QWidget *parent)
{
    auto *error = new QLabel(parent);
    error->setObjectName(name);
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->setForegroundRole(QPalette::BrightText);
    error->hide();
    return error;
}

using PromptClose = std::function<void(std::optional<BandPromptResult>)>;

// Checks and submits through the model; closes with the values once the model lets them through.
Task<> submitBandPrompt(QPointer<BandPromptDialog> dialog, PromptClose close)
{
    Task<std::optional<BandPromptResult>> submitting = dialog->model().submit(dialog->firstField()->text(), dialog->nameField()->text());
    const std::optional<BandPromptResult> result = co_await submitting;
    // No result leaves the dialog open for another try. The dialog may have been destroyed during
    // the wait, hence the second test.
    if (result && dialog)
        close(result);
}

} // namespace

BandPromptDialog::BandPromptDialog(BandPrompt prompt, Clock &clock, QWidget *parent) : QWidget(parent), m_model(std::move(prompt))
{
    setObjectName(QStringLiteral("bandPrompt"));
    // Read from the model, since the prompt argument has been moved from.
    const BandPrompt &p = m_model.prompt();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *firstLabel = new QLabel(p.firstLabel, this);
    m_first = new QLineEdit(p.initialFirst, this);
    m_first->setObjectName(QStringLiteral("bandPromptFirst"));
    m_first->setPlaceholderText(p.firstHint);
    firstLabel->setBuddy(m_first);
    m_firstError = promptError(QStringLiteral("bandPromptFirstError"), this);
    column->addWidget(firstLabel);
    column->addWidget(m_first);
    column->addWidget(m_firstError);
    column->addSpacing(kFieldGapPx);

    auto *nameLabel = new QLabel(p.nameLabel, this);
    m_name = new QLineEdit(p.initialName, this);
    m_name->setObjectName(QStringLiteral("bandPromptName"));
    nameLabel->setBuddy(m_name);
    m_nameError = promptError(QStringLiteral("bandPromptNameError"), this);
    column->addWidget(nameLabel);
    column->addWidget(m_name);
    column->addWidget(m_nameError);
    if (!p.footer.isEmpty()) {
        column->addSpacing(kFieldGapPx);
        auto *footer = new QLabel(p.footer, this);
        footer->setObjectName(QStringLiteral("bandPromptFooter"));
        footer->setTextFormat(Qt::PlainText);
        footer->setWordWrap(true);
        footer->setFont(sizedFont(footer->font(), kFooterPx));
        footer->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(footer);
    }
    TextEntryShortcutGuard::install(m_first, false);
    TextEntryShortcutGuard::install(m_name, false);
    // Has no parent yet; showBandPromptDialog() passes it to the form as the confirm button's
    // content.
    m_confirmContent = new BusyButtonContent(p.confirmLabel, clock);

    const bool upperCase = p.firstUpperCase;
    connect(m_first, &QLineEdit::textEdited, this, [this, upperCase](const QString &text) {
        // setText() puts the cursor at the end, so its place is restored: a b typed between A and
        // C gives AbC with the cursor at 2, then ABC with the cursor at 2 again. setText() does
        // not emit textEdited, so this does not call itself.
        if (upperCase && text != text.toUpper()) {
            const int cursor = m_first->cursorPosition();
            m_first->setText(text.toUpper());
            m_first->setCursorPosition(cursor);
        }
        m_model.firstEdited();
    });
    m_model.state().subscribe(this, [this](const BandPromptModel::State &state) { follow(state); });
}

void BandPromptDialog::setForm(FormDialog *form)
{
    m_form = form;
}

void BandPromptDialog::follow(const BandPromptModel::State &state)
{
    // Read-only while submitting, so the fields keep showing the values that were sent.
    m_first->setReadOnly(state.submitting);
    m_name->setReadOnly(state.submitting);
    m_confirmContent->setBusy(state.submitting);
    // The form is set only after the body has been built, so it may still be missing here.
    if (m_form)
        m_form->setCanCancel(!state.submitting);
    m_firstError->setText(state.firstError.value_or(QString()));
    m_firstError->setVisible(state.firstError.has_value());
    m_nameError->setText(state.nameError.value_or(QString()));
    m_nameError->setVisible(state.nameError.has_value());
}

Task<std::optional<BandPromptResult>> showBandPromptDialog(ModalLayerHost &host, Clock &clock, BandPrompt prompt)
{
    // Copied out before the prompt is moved into the body.
    const QString title = prompt.title;
    const QString confirmLabel = prompt.confirmLabel;
    auto *body = new BandPromptDialog(std::move(prompt), clock);
    QPointer<BandPromptDialog> guarded(body);
    DialogOutcome<std::optional<BandPromptResult>> outcome;
    ModalLayerHost *layers = &host;
    // The form's options need the close function before the form exists; this shared pointer is
    // filled in once it does.
    auto dialogRef = std::make_shared<QPointer<FormDialog>>();
    const PromptClose close = [layers, dialogRef, outcome](std::optional<BandPromptResult> result) {
        if (outcome.isComplete())
            return;
        // Completed before closing, because the destruction of the dialog completes the outcome
        // with nothing.
        outcome.complete(std::move(result));
        if (*dialogRef)
            layers->closeModal(*dialogRef);
    };
    const auto submit = [guarded, close] {
        // A second Enter or click during a submission starts no second one.
        if (guarded && !guarded->model().state().value().submitting)
            fireAndForget(submitBandPrompt(guarded, close), QStringLiteral("band prompt"));
    };

    FormDialog::Options options;
    options.title = title;
    options.body = body;
    options.onCancel = [close] { close(std::nullopt); };
    options.onConfirm = submit;
    options.confirmLabel = confirmLabel;
    options.confirmChild = body->confirmContent();
    options.confirmKey = DialogConfirmKey::CtrlEnter;
    options.width = BandPromptDialog::kWidthPx;
    auto *dialog = new FormDialog(std::move(options), host.windowSize());
    *dialogRef = dialog;
    body->setForm(dialog);
    // Enter in the first field submits once a name is there, else moves on to the name.
    QObject::connect(body->firstField(), &QLineEdit::returnPressed, body, [guarded, submit] {
        // A name of spaces only counts as missing.
        if (guarded && guarded->nameField()->text().trimmed().isEmpty())
            guarded->nameField()->setFocus(Qt::TabFocusReason);
        else
            submit();
    });
    QObject::connect(body->nameField(), &QLineEdit::returnPressed, body, submit);
    // Covers a dialog destroyed without close(); otherwise the caller would go on waiting.
    QObject::connect(dialog, &QObject::destroyed, [outcome] { outcome.complete(std::nullopt); });
    dialog->open(host);
    body->firstField()->setFocus(Qt::OtherFocusReason);
    co_return co_await outcome;
}
