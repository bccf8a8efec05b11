/*
 * Builds the tempo dialog's body, ties it to one model and waits for the panel's answer. Widgets
 * and keys both change the model, whose change signal runs a refresh that writes the new state
 * back into the widgets, so neither input path updates the display itself. The model and its
 * widget pointers sit in one shared view object, held by the callbacks and by the waiting
 * coroutine. The result is read from the model after the panel reports Save; any other ending
 * gives an empty result.
 */
#include "screens/key_tempo/key_tempo_dialogs.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/key_tempo/tempo_dialog_model.h"
#include "screens/key_tempo/key_tempo_panel.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/dense_checkbox_row.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/stepper_control.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kTempoDialogWidthPx = 280;
constexpr int kBpmFieldWidthPx = 110;
constexpr qreal kBpmFontPx = 40;
constexpr qreal kSecondaryTextPx = 11.5;
constexpr int kTapWidthPx = 120;
constexpr int kTapHeightPx = 40;
constexpr qreal kTimeSignatureValueWidthPx = 24;

// The dialog's model and the views that show it; each change of the model shows it again.
struct TempoDialogView {
    TempoDialogView(const Clock &clock, SettingsRepository &settings, std::optional<qint64> bpm, const QString &time)
        : model(clock, settings, bpm, time)
    {
    }

    void refresh()
    {
        // Typing also ends up here, through the model's change signal. Setting the text only when
        // it differs leaves the cursor alone while the user edits in the middle of the number,
        // because setText would move it to the end.
        if (field && field->text() != model.fieldText()) {
            field->setText(model.fieldText());
            field->setCursorPosition(static_cast<int>(model.fieldText().size()));
        }
        if (reset)
            reset->setEnabled(model.canReset());
        if (timeSignature) {
            // The stepper takes its configuration as a whole, so the current one is copied and
            // just the value text replaced; this keeps the labels, tooltips and step callbacks set
            // in buildTempoBody.
            StepperControl::Config config = timeSignature->config();
            config.valueText = model.timeSignature();
            timeSignature->setConfig(std::move(config));
        }
        if (flash)
            flash->setValue(model.flashEnabled());
        // The Save button belongs to the panel and stays null until onSaveButton hands it over, so
        // a model change before that has to pass by here.
        if (save)
            save->setEnabled(model.canSave());
    }

    void typeDigit(QChar digit)
    {
        // Read before setFocus, which would make it true. The model is thus told whether the field
        // had the focus when the key came, not whether it has it now.
        const bool focused = field && field->hasFocus();
        if (field && !focused)
            field->setFocus(Qt::ShortcutFocusReason);
        model.typeDigit(digit, focused);
    }

    bool onKey(const QKeyEvent &event)
    {
        const std::optional<TempoDialogKey> key = tempoDialogKeyFor(event.key(), event.modifiers());
        if (!key)
            return false;
        switch (*key) {
        // Qt numbers its digit keys in sequence, so the difference is the digit: Key_7 - Key_0 is
        // 7, and u'0' + 7 is '7'. This holds as long as the digit case is given for Key_0 to Key_9
        // alone.
        case TempoDialogKey::digit: typeDigit(QChar(u'0' + (event.key() - Qt::Key_0))); break;
        case TempoDialogKey::tap: model.tap(); break;
        case TempoDialogKey::timeSignatureUp: model.stepTimeSignature(+1); break;
        case TempoDialogKey::timeSignatureDown: model.stepTimeSignature(-1); break;
        case TempoDialogKey::toggleFlash: model.setFlashEnabled(!model.flashEnabled()); break;
        }
        return true;
    }

    TempoDialogModel model;
    // These widgets belong to the dialog's body, while the view lives on in showTempoDialog until
    // the result is read. The guarded pointers turn null when Qt deletes the widgets, and refresh
    // tests each one.
    QPointer<QLineEdit> field;
    QPointer<QPushButton> reset;
    QPointer<StepperControl> timeSignature;
    QPointer<DenseCheckboxRow> flash;
    QPointer<QPushButton> save;
};

QLabel *secondaryLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(sizedFont(label->font(), kSecondaryTextPx));
    // A palette role instead of a fixed colour, so the label follows a palette change.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget *buildTempoBody(const std::shared_ptr<TempoDialogView> &view, Clock &clock)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("tempoDialog"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *bpmRow = new QHBoxLayout;
    bpmRow->addStretch(1);
    view->field = new QLineEdit(view->model.fieldText(), body);
    view->field->setObjectName(QStringLiteral("bpmField"));
    view->field->setFixedWidth(kBpmFieldWidthPx);
    view->field->setAlignment(Qt::AlignCenter);
    view->field->setPlaceholderText(QStringLiteral("—"));
    view->field->setFont(sizedFont(view->field->font(), kBpmFontPx, QFont::Bold));
    // The pattern also accepts an empty field, since * matches zero digits. It limits what can be
    // typed, not the range of the number, and text set through setText is not checked by it.
    view->field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), view->field));
    // textEdited fires for the user's edits but not for setText, so refresh can write the field
    // without feeding the text back into the model.
    QObject::connect(view->field, &QLineEdit::textEdited, body, [view](const QString &text) { view->model.setFieldText(text); });
    bpmRow->addWidget(view->field);
    bpmRow->addWidget(secondaryLabel(QStringLiteral("bpm"), body));
    bpmRow->addStretch(1);
    column->addLayout(bpmRow);

    auto *tapRow = new QHBoxLayout;
    tapRow->addStretch(1);
    auto *tap = new QPushButton(QStringLiteral("TAP"), body);
    tap->setObjectName(QStringLiteral("tapButton"));
    tap->setFixedSize(kTapWidthPx, kTapHeightPx);
    // Without this, a click on the button could take the focus out of the number field.
    tap->setFocusPolicy(Qt::NoFocus);
    ShortcutTooltip::attach(tap, QStringLiteral("Tap tempo"), QStringLiteral("T"));
    // Counts at the press, not at the release, so how long the button is held does not shift the
    // time between two taps.
    QObject::connect(tap, &QPushButton::pressed, body, [view] { view->model.tap(); });
    tapRow->addWidget(tap);
    view->reset = new QPushButton(QStringLiteral("Reset"), body);
    view->reset->setObjectName(QStringLiteral("resetButton"));
    view->reset->setFlat(true);
    QObject::connect(view->reset, &QPushButton::clicked, body, [view] { view->model.reset(); });
    tapRow->addWidget(view->reset);
    tapRow->addStretch(1);
    column->addLayout(tapRow);
    column->addWidget(secondaryLabel(QStringLiteral("or type the number above"), body), 0, Qt::AlignHCenter);

    StepperControl::Config time;
    time.label = QStringLiteral("Time signature");
    time.valueText = view->model.timeSignature();
    time.onDecrement = [view] { view->model.stepTimeSignature(-1); };
    time.onIncrement = [view] { view->model.stepTimeSignature(+1); };
    time.decrementTooltip = QStringLiteral("Time signature down");
    time.incrementTooltip = QStringLiteral("Time signature up");
    time.decrementKeys = QStringLiteral("-");
    time.incrementKeys = QStringLiteral("+");
    time.valueWidth = kTimeSignatureValueWidthPx;
    view->timeSignature = new StepperControl(std::move(time), body);
    view->timeSignature->setObjectName(QStringLiteral("timeSignatureStepper"));
    column->addWidget(view->timeSignature, 0, Qt::AlignHCenter);

    DenseCheckboxRow::Config flash;
    flash.value = view->model.flashEnabled();
    flash.onChanged = [view](bool enabled) { view->model.setFlashEnabled(enabled); };
    flash.tooltip = QStringLiteral("Flash on beat");
    flash.tooltipKeys = QStringLiteral("F");
    flash.child = new QLabel(QStringLiteral("Flash on beat (F)"));
    view->flash = new DenseCheckboxRow(std::move(flash), clock, body);
    view->flash->setObjectName(QStringLiteral("flashRow"));
    column->addWidget(view->flash, 0, Qt::AlignHCenter);
    // The model's own connection holds the view that contains the model. That cycle ends when the
    // body is destroyed, as the body is the connection's context object; with another context the
    // view could stay alive for good.
    QObject::connect(&view->model, &TempoDialogModel::changed, body, [view] { view->refresh(); });
    return body;
}

} // namespace

Task<std::optional<TempoDialogResult>> showTempoDialog(KeyTempoDialogHost host, std::optional<qint64> initialBpm, QString timeSignature)
{
    auto view = std::make_shared<TempoDialogView>(host.clock, host.settings, initialBpm, timeSignature);
    KeyTempoPanelContent content;
    content.title = QStringLiteral("Tempo");
    content.body = buildTempoBody(view, host.clock);
    content.width = kTempoDialogWidthPx;
    content.onKey = [view](const QKeyEvent &event) { return view->onKey(event); };
    content.canSave = [view] { return view->model.canSave(); };
    content.onSaveButton = [view](QPushButton *save) {
        view->save = save;
        // Gives the button its first enabled state, since the model need not change before the
        // dialog is shown.
        view->refresh();
    };
    // Not awaited, so the dialog opens without waiting for the load; the checkbox was built from
    // the model's value at that moment.
    fireAndForget(view->model.loadFlashEnabled(), QStringLiteral("tempo dialog flash"));
    Task<bool> dialog = runKeyTempoPanel(host, std::move(content));
    const bool saved = co_await dialog;
    if (!saved)
        co_return std::nullopt;
    co_return view->model.result();
}
