/*
 * Builds the override form around a shared model and waits for the user's answer. The steppers
 * change the model directly and redraw from it, while the tempo stays as text in its field until
 * Save hands it to the model's result(). Save, cancel and the destruction of the dialog all lead
 * to one outcome, which the coroutine awaits and returns.
 */
#include "screens/setlist/entry_override_dialog.h"

#include "screen_models/setlist/entry_override_model.h"
#include "shell/dialogs/form_dialog.h"
#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/stepper_control.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int kDialogWidthPx = 360;
constexpr qreal kStepperValueWidthPx = 170;
constexpr qreal kHintTextPx = 11.5;

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel *hint(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(sizedFont(label->font(), kHintTextPx));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

// The dialog's body; its steppers show the model after every step.
struct OverrideForm {
    std::shared_ptr<EntryOverrideModel> model;
    StepperControl *key = nullptr;
    StepperControl *capo = nullptr;
    QLineEdit *tempo = nullptr;

    // Copies the model's state into both steppers. Both are redrawn after any step, so the texts
    // and the allowed directions match the model. The callbacks hold the form and the shared model
    // by value, and so do not depend on the local form in showEntryOverrideDialog().
    void refresh() const
    {
        const std::shared_ptr<EntryOverrideModel> state = model;
        const OverrideForm form = *this;
        StepperControl::Config keyConfig = key->config();
        keyConfig.valueText = state->keyValueText();
        // A key that cannot be stepped leaves both directions without a callback.
        keyConfig.onDecrement = state->canStepKey() ? std::function<void()>([state, form] { state->stepKey(-1); form.refresh(); }) : nullptr;
        keyConfig.onIncrement = state->canStepKey() ? std::function<void()>([state, form] { state->stepKey(+1); form.refresh(); }) : nullptr;
        key->setConfig(keyConfig);
        StepperControl::Config capoConfig = capo->config();
        capoConfig.valueText = state->capoValueText();
        // The capo has its own check for each direction, so at one end of its range the other
        // direction can still have a callback.
        capoConfig.onDecrement = state->canCapoDown() ? std::function<void()>([state, form] { state->capoDown(); form.refresh(); }) : nullptr;
        capoConfig.onIncrement = state->canCapoUp() ? std::function<void()>([state, form] { state->capoUp(); form.refresh(); }) : nullptr;
        capo->setConfig(capoConfig);
    }
};

StepperControl *stepper(const QString &objectName, const QString &down, const QString &up, QWidget *parent)
{
    StepperControl::Config config;
    config.valueWidth = kStepperValueWidthPx;
    config.decrementTooltip = down;
    config.incrementTooltip = up;
    auto *control = new StepperControl(config, parent);
    control->setObjectName(objectName);
    return control;
}

} // namespace

Task<std::optional<SetlistEntry>> showEntryOverrideDialog(ModalLayerHost &host, SetlistEntry entry, SongSummary song)
{
    OverrideForm form{std::make_shared<EntryOverrideModel>(entry, song)};
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption(QStringLiteral("Key"), body));
    form.key = stepper(QStringLiteral("keyStepper"), QStringLiteral("Key down"), QStringLiteral("Key up"), body);
    column->addWidget(form.key, 0, Qt::AlignLeft);
    column->addWidget(hint(form.model->keyHint(), QStringLiteral("keyHint"), body));
    column->addSpacing(8);
    column->addWidget(caption(QStringLiteral("Capo"), body));
    form.capo = stepper(QStringLiteral("capoStepper"), QStringLiteral("Capo down"), QStringLiteral("Capo up"), body);
    column->addWidget(form.capo, 0, Qt::AlignLeft);
    column->addWidget(hint(QStringLiteral("Song default: as charted"), QStringLiteral("capoHint"), body));
    column->addSpacing(8);
    auto *tempoLabel = new QLabel(QStringLiteral("Tempo override (bpm)"), body);
    form.tempo = new QLineEdit(form.model->initialTempoText(), body);
    form.tempo->setObjectName(QStringLiteral("tempoField"));
    // The validator lets digits and the empty text through, so the field can be cleared. It lets
    // \"0\" through as well, which acceptsTempoText() then has to hold back.
    form.tempo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), form.tempo));
    form.tempo->setInputMethodHints(Qt::ImhDigitsOnly);
    tempoLabel->setBuddy(form.tempo);
    column->addWidget(tempoLabel);
    column->addWidget(form.tempo);
    column->addWidget(hint(form.model->tempoHint(), QStringLiteral("tempoHint"), body));
    TextEntryShortcutGuard::install(form.tempo, false);
    // The steppers were made without value texts or callbacks, and this first call fills them in.
    form.refresh();

    DialogOutcome<std::optional<SetlistEntry>> outcome;
    ModalLayerHost *layers = &host;
    // close() is needed for the dialog's options, before the dialog exists. It therefore holds
    // this shared pointer, which is filled in once the dialog is made and turns null when the
    // dialog is destroyed.
    auto dialogRef = std::make_shared<QPointer<FormDialog>>();
    auto close = [layers, dialogRef, outcome](std::optional<SetlistEntry> result) {
        // A second answer, such as a cancel after a save, ends here.
        if (outcome.isComplete())
            return;
        // The result is set before the dialog closes, because the dialog's destruction completes
        // the same outcome with none.
        outcome.complete(std::move(result));
        if (*dialogRef)
            layers->closeModal(*dialogRef);
    };
    QLineEdit *tempo = form.tempo;
    const std::shared_ptr<EntryOverrideModel> model = form.model;
    // The text is checked here too, since Return in the field calls save directly and does not
    // pass through the button's enabled state.
    auto save = [close, tempo, model] {
        if (EntryOverrideModel::acceptsTempoText(tempo->text()))
            close(model->result(tempo->text()));
    };

    FormDialog::Options options;
    options.title = QStringLiteral("Set overrides · ") + song.title();
    options.body = body;
    options.onCancel = [close] { close(std::nullopt); };
    options.onConfirm = save;
    options.confirmLabel = QStringLiteral("Save (Enter)");
    options.confirmTooltip = QStringLiteral("Save");
    options.confirmKey = DialogConfirmKey::Enter;
    options.width = kDialogWidthPx;
    auto *dialog = new FormDialog(std::move(options), host.windowSize());
    dialog->setObjectName(QStringLiteral("entryOverrideDialog"));
    *dialogRef = dialog;
    // The button is made by the form dialog and found by its object name. If there is none,
    // followTempo() does nothing.
    QPointer<QPushButton> confirm = dialog->findChild<QPushButton *>(QStringLiteral("confirmButton"));
    const auto followTempo = [confirm, tempo] {
        if (confirm)
            confirm->setEnabled(EntryOverrideModel::acceptsTempoText(tempo->text()));
    };
    QObject::connect(tempo, &QLineEdit::textChanged, tempo, followTempo);
    QObject::connect(tempo, &QLineEdit::returnPressed, tempo, save);
    // A dialog destroyed without an answer counts as cancelled. Otherwise the coroutine would wait
    // on for an outcome that nobody completes.
    QObject::connect(dialog, &QObject::destroyed, [outcome] { outcome.complete(std::nullopt); });
    // The field got its initial text before textChanged was connected, so the button's first state
    // is set by hand.
    followTempo();
    dialog->open(host);
    tempo->setFocus(Qt::OtherFocusReason);
    co_return co_await outcome;
}
