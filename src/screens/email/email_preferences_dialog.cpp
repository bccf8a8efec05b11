/*
 * Shows the model's state as one of three stacked pages: a spinner, a load error, or the checkbox
 * row with a save error under it. A click goes from the row to the model, and follow() brings the
 * resulting state back into the widgets. showEmailPreferencesDialog() puts the widget in a modal
 * panel and waits until that closes.
 */
#include "screens/email/email_preferences_dialog.h"

#include "shell/dialogs/alert_dialog.h"
#include "shell/keyboard/dialog_actions.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/modal_dialog_close.h"
#include "shell/widgets/dense_checkbox_row.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/sized_font.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kEmailSpinnerPx = 24;
constexpr qreal kEmailSpinnerStroke = 2;
constexpr int kEmailOptionTextPx = 14;

// The error's text may come from the server: shown as written, in the theme's error colour.
QLabel *errorLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // QLabel's default format guesses, and would render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::BrightText);
    return label;
}

} // namespace

EmailPreferencesDialog::EmailPreferencesDialog(MarketingConsentStore *store, QString uid, SerialQueue &consentWrites,
                                               Clock &clock, QWidget *parent)
    : QFrame(parent), m_model(store, std::move(uid), consentWrites)
{
    setFixedWidth(kContentWidthPx);
    // follow() selects pages by index, so the order in which they are added matters: 0 is loading,
    // 1 the load error, 2 the checkbox.
    m_pages = new QStackedLayout(this);

    auto *loading = new QWidget(this);
    loading->setFixedHeight(kLoadingHeightPx);
    auto *centre = new QVBoxLayout(loading);
    centre->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(clock, kEmailSpinnerPx, kEmailSpinnerStroke, loading);
    centre->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    m_error = errorLabel(QStringLiteral("emailPreferencesError"), this);
    m_pages->addWidget(m_error);

    auto *text = new QLabel(QStringLiteral("Occasional product news - no spam, unsubscribe anytime"));
    text->setWordWrap(true);
    text->setFont(sizedFont(text->font(), kEmailOptionTextPx));
    // The new choice goes to the model, and follow() then writes the state's optIn back into the
    // row, so a state that still holds the old choice resets the tick.
    m_row = new DenseCheckboxRow(DenseCheckboxRow::Config{false, [this](bool optIn) { m_model.toggle(optIn); },
                                                          QStringLiteral("Receive marketing emails"), {}, text,
                                                          m_model.hasStore(), {}},
                                 clock, this);
    m_row->setObjectName(QStringLiteral("marketingOptInRow"));
    auto *choice = new QWidget(this);
    auto *choiceLines = new QVBoxLayout(choice);
    choiceLines->setContentsMargins(0, 0, 0, 0);
    choiceLines->addWidget(m_row);
    m_saveError = errorLabel(QStringLiteral("emailPreferencesSaveError"), choice);
    choiceLines->addWidget(m_saveError);
    m_pages->addWidget(choice);

    // Subscribes only now because follow() writes to the row, both error labels and the pages,
    // which must exist by then.
    m_model.state().subscribe(this, [this](const EmailPreferencesModel::State &state) { follow(state); });
    // Shows the state the model already holds without waiting for a change. Running follow() again
    // with an equal state is harmless, as it only sets values.
    follow(m_model.state().value());
}

// Loading takes precedence over a load error, and a load error over the choice: a state with both
// loading and errorText set shows the spinner.
void EmailPreferencesDialog::follow(const EmailPreferencesModel::State &state)
{
    // Set for every state, even while another page is in front, so the row is already right when
    // its page appears.
    m_row->setValue(state.optIn);
    if (state.loading) {
        m_pages->setCurrentIndex(0);
    } else if (state.errorText) {
        m_error->setText(*state.errorText);
        m_pages->setCurrentIndex(1);
    } else {
        m_saveError->setText(state.saveErrorText.value_or(QString()));
        // A failed save keeps the checkbox page in front so the user can try again, unlike a load
        // error, which replaces it. Hidden, the label takes no room in the layout.
        m_saveError->setVisible(state.saveErrorText.has_value());
        m_pages->setCurrentIndex(2);
    }
}

Task<> showEmailPreferencesDialog(ModalLayerHost &host, Clock &clock, MarketingConsentStore *store, QString uid,
                                  SerialQueue &consentWrites)
{
    ModalDialogClose<bool> close(host);
    auto *content = new EmailPreferencesDialog(store, std::move(uid), consentWrites, clock);
    auto *panel = new AlertDialogPanel(QStringLiteral("Email preferences"), content);
    panel->setActions(dialogCancelAction([close] { close(std::nullopt); }, QStringLiteral("Close")));
    KeyboardDialogBindings::Options keys;
    // Esc and the Close button end the dialog alike, without a value; there is no confirm action
    // because nothing is left to save.
    keys.onCancel = [close] { close(std::nullopt); };
    KeyboardDialogBindings::install(panel, keys);
    close.open(panel);
    const DialogOutcome<std::optional<bool>> closed = close.outcome();
    // Waits only for the closing; the outcome's value is dropped.
    co_await closed;
}
