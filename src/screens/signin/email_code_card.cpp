/*
 * Asks for the code from a sign-in email and hands it on through callbacks; the card verifies
 * nothing itself. What it shows comes from the inputs last given plus one local error, and
 * follow() redraws all of it, so setInputs() and submit() both change state first and call
 * follow() after. Enter in the field and the submit button meet in submit(). The field takes the
 * keyboard on the first showing and again when a change of inputs calls for it.
 */
#include "screens/signin/email_code_card.h"

#include "common/async/after_frame.h"
#include "screen_models/signin/email_code_sign_in.h"
#include "screens/signin/busy_button_content.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/layouts/flow_row_layout.h"
#include "shell/widgets/error_details_expander.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kSubmitLabel = QStringLiteral("Submit");

QPushButton *outlinedButton(const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    // The theme draws buttons of this name outlined.
    button->setObjectName(QStringLiteral("outlined"));
    // Inside a QDialog an auto-default button can be pressed by Enter typed elsewhere; here Enter
    // belongs to the code field.
    button->setAutoDefault(false);
    return button;
}

} // namespace

EmailCodeCard::EmailCodeCard(Inputs inputs, Clock &clock, QWidget *parent) : QFrame(parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("emailCodeCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *icon = new LucideIcon(LucideGlyph::mailOpen, kIconPx, this);
    icon->setColor(palette().color(QPalette::Highlight));
    auto *title = new QLabel(QStringLiteral("Check your email"), this);
    title->setFont(sizedFont(title->font(), kTitlePx, QFont::DemiBold));
    header->addWidget(icon);
    header->addWidget(title, 1);
    column->addLayout(header);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("emailCodeMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(sizedFont(m_message->font(), kMessagePx));
    m_message->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_message);

    auto *label = new QLabel(QStringLiteral("Code"), this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("emailCodeField"));
    // Accepts short text on purpose: QLineEdit emits returnPressed only while its validator finds
    // the text acceptable, so with {0,6} Enter on "123" still reaches submit(), which can answer
    // with an error.
    m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_field));
    m_field->setMaxLength(6);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont codeFont = sizedFont(m_field->font(), kCodePx);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, kCodeLetterSpacingPx);
    m_field->setFont(codeFont);
    label->setBuddy(m_field);
    TextEntryShortcutGuard::install(m_field, false);
    connect(m_field, &QLineEdit::returnPressed, this, &EmailCodeCard::submit);
    column->addWidget(label);
    column->addWidget(m_field);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("emailCodeError"));
    // A verification's failure may come from the service: shown as written.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setForegroundRole(QPalette::BrightText);
    column->addWidget(m_error);
    // Holds the place between the error and the buttons for an expander that follow() creates and
    // deletes.
    m_detailsSlot = new QWidget(this);
    auto *detailsLayout = new QVBoxLayout(m_detailsSlot);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_detailsSlot);

    auto *buttons = new QWidget(this);
    auto *row = new FlowRowLayout(kButtonGapPx, kButtonGapPx, buttons);
    m_cancel = outlinedButton(QStringLiteral("Cancel"), buttons);
    ShortcutTooltip::attach(m_cancel, QStringLiteral("Cancel sign-in"), QStringLiteral("Esc"));
    // Looks the callback up at click time, so one replaced through setInputs() takes effect
    // without reconnecting.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_inputs.onCancel)
            m_inputs.onCancel();
    });
    m_resend = outlinedButton(QStringLiteral("Resend code"), buttons);
    connect(m_resend, &QPushButton::clicked, this, [this] {
        if (m_inputs.onResend)
            m_inputs.onResend();
    });
    m_submit = new QPushButton(buttons);
    m_submit->setObjectName(QStringLiteral("submitCode"));
    m_submit->setAutoDefault(false);
    ShortcutTooltip::attach(m_submit, QStringLiteral("Submit code"), QStringLiteral("Enter"));
    connect(m_submit, &QPushButton::clicked, this, &EmailCodeCard::submit);
    m_submitContent = new BusyButtonContent(kSubmitLabel, clock, m_submit);
    auto *submitLayout = new QHBoxLayout(m_submit);
    submitLayout->setContentsMargins(12, 0, 12, 0);
    submitLayout->addWidget(m_submitContent, 0, Qt::AlignCenter);
    // QPushButton sizes itself from its own text, empty here, and not from a layout inside it. The
    // 28 covers the two 12-pixel margins and 4 more: content 50 wide gives a minimum of 78.
    m_submit->setMinimumWidth(m_submitContent->sizeHint().width() + 28);
    row->addWidget(m_cancel);
    row->addWidget(m_resend);
    row->addWidget(m_submit);
    column->addWidget(buttons);

    follow();
}

void EmailCodeCard::setInputs(Inputs inputs)
{
    // Compares old and new inputs, so it must run before the move below overwrites the old ones.
    const bool reclaim = codeFieldReclaimsFocus(m_inputs.busy, inputs.busy, m_inputs.error, inputs.error);
    m_inputs = std::move(inputs);
    follow();
    if (reclaim)
        claimKeyboard();
}

void EmailCodeCard::submit()
{
    // Enter in the field does not pass through the disabled button, so busy is checked here too.
    if (m_inputs.busy)
        return;
    const std::optional<QString> code = submittableEmailCode(m_field->text());
    // An accepted code clears the local error, which lets an error from the inputs show again.
    m_localError = code ? std::nullopt : std::optional<QString>(kEnterSixDigitCode);
    follow();
    // Called last, so a handler that calls setInputs() at once decides what the card finally
    // shows.
    if (code && m_inputs.onSubmit)
        m_inputs.onSubmit(*code);
}

void EmailCodeCard::follow()
{
    m_message->setText(QStringLiteral("We emailed a code to %1. Enter it within 10 minutes.").arg(m_inputs.email));
    m_field->setReadOnly(m_inputs.busy);
    // The local error wins: with both set, the one from the inputs stays hidden until a code is
    // accepted.
    const std::optional<QString> shown = m_localError ? m_localError : m_inputs.error;
    m_error->setText(shown.value_or(QString()));
    m_error->setVisible(shown.has_value());
    // The detail belongs to the inputs' error, so it appears only when that error is the one on
    // show.
    const bool details = !m_localError && m_inputs.error && m_inputs.errorDetail;
    // Rebuilt on every call, so an expander never keeps an earlier error's detail. Deleting it
    // also takes it out of the slot's layout; on the first call the pointer is null and nothing
    // happens.
    delete m_details;
    m_details = nullptr;
    if (details) {
        m_details = new ErrorDetailsExpander(*m_inputs.errorDetail, m_detailsSlot);
        m_detailsSlot->layout()->addWidget(m_details);
    }
    m_detailsSlot->setVisible(details);
    m_cancel->setEnabled(!m_inputs.busy);
    m_resend->setEnabled(!m_inputs.busy && m_inputs.canResend);
    m_submit->setEnabled(!m_inputs.busy);
    m_submitContent->setBusy(m_inputs.busy);
}

void EmailCodeCard::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // exchange returns the previous value: false on the first showing, which claims the keyboard,
    // and true on later ones, which leave the focus alone.
    if (!std::exchange(m_claimedOnce, true))
        claimKeyboard();
}

void EmailCodeCard::claimKeyboard()
{
    // After the frame, and only while the card is still shown.
    runAfterFrame(this, [this] {
        if (isVisible())
            m_field->setFocus(Qt::OtherFocusReason);
    });
}
