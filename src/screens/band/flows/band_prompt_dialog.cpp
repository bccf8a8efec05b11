/*
 * Builds the form behind the band prompts and runs it as a busy dialog. Edits of the first field
 * are reported to the model, a submission hands it both texts, and its state comes back through
 * follow(), which locks the fields and shows the error under each. showBandPromptDialog() creates
 * the form, connects it to the dialog and passes on what the model's submission yields.
 */
#include "screens/band/flows/band_prompt_dialog.h"

#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/widgets/sized_font.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The base class is initialised before m_model, so it copies the confirm label while the prompt is
// still whole. The prompt is moved from after that, and the constructor reads it only through
// m_model.prompt().
BandPromptDialog::BandPromptDialog(BandPrompt prompt, Clock &clock, QWidget *parent)
    : BusyFormBody(prompt.confirmLabel, clock, parent), m_model(std::move(prompt))
{
    setObjectName(QStringLiteral("bandPrompt"));
    const BandPrompt &p = m_model.prompt();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *firstLabel = new QLabel(p.firstLabel, this);
    m_first = new QLineEdit(p.initialFirst, this);
    m_first->setObjectName(QStringLiteral("bandPromptFirst"));
    m_first->setPlaceholderText(p.firstHint);
    firstLabel->setBuddy(m_first);
    m_firstError = makeErrorLabel(QStringLiteral("bandPromptFirstError"));
    column->addWidget(firstLabel);
    column->addWidget(m_first);
    column->addWidget(m_firstError);
    column->addSpacing(kFieldGapPx);

    auto *nameLabel = new QLabel(p.nameLabel, this);
    m_name = new QLineEdit(p.initialName, this);
    m_name->setObjectName(QStringLiteral("bandPromptName"));
    nameLabel->setBuddy(m_name);
    m_nameError = makeErrorLabel(QStringLiteral("bandPromptNameError"));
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

    const bool upperCase = p.firstUpperCase;
    // textEdited fires for the user's edits but not for setText(), so putting the capitals back
    // does not run this handler again. Typing "r2w" leaves "R2W". setText() moves the cursor to
    // the end, hence the saved position, which keeps an edit in the middle of the text where it
    // was.
    connect(m_first, &QLineEdit::textEdited, this, [this, upperCase](const QString &text) {
        if (upperCase && text != text.toUpper()) {
            const int cursor = m_first->cursorPosition();
            m_first->setText(text.toUpper());
            m_first->setCursorPosition(cursor);
        }
        m_model.firstEdited();
    });
    // Subscribed last, since follow() uses the fields and error labels built above.
    m_model.state().subscribe(this, [this](const BandPromptModel::State &state) { follow(state); });
}

void BandPromptDialog::connectSubmit(const std::function<void()> &submit)
{
    connect(m_first, &QLineEdit::returnPressed, this, [this, submit] {
        // A name of spaces only counts as missing, so Enter then moves to the name field instead
        // of submitting.
        if (m_name->text().trimmed().isEmpty())
            m_name->setFocus(Qt::TabFocusReason);
        else
            submit();
    });
    connect(m_name, &QLineEdit::returnPressed, this, submit);
}

void BandPromptDialog::follow(const BandPromptModel::State &state)
{
    showBusy(state.submitting, {m_first, m_name});
    showError(m_firstError, state.firstError);
    showError(m_nameError, state.nameError);
}

Task<std::optional<BandPromptResult>> showBandPromptDialog(ModalLayerHost &host, Clock &clock, BandPrompt prompt)
{
    // Title and confirm label are copied here because the prompt is moved into the body below.
    FormDialog::Options options;
    options.title = prompt.title;
    options.confirmLabel = prompt.confirmLabel;
    options.width = BandPromptDialog::kWidthPx;
    auto *body = new BandPromptDialog(std::move(prompt), clock);
    QPointer<BandPromptDialog> guarded(body);
    return showBusyForm<BandPromptResult>(
        host, std::move(options), body, body->firstField(),
        [guarded] { return guarded->model().submit(guarded->firstField()->text(), guarded->nameField()->text()); },
        QStringLiteral("band prompt"));
}
