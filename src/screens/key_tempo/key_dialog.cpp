/*
 * Builds the key dialog's body, a stepper above a major/minor toggle, and runs it in the shared
 * panel. Buttons, toggle and keys all change one model, after which refresh() writes that model
 * into both views. When the panel closes with Save, the model's result is the answer.
 */
#include "screens/key_tempo/key_tempo_dialogs.h"

#include "screen_models/key_tempo/key_dialog_model.h"
#include "screens/key_tempo/key_tempo_panel.h"
#include "shell/widgets/flat_toggle.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/stepper_control.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

constexpr qreal kKeyValueWidthPx = 76;
constexpr qreal kKeyValueFontPx = 30;
constexpr qreal kKeyValueSparePx = 8;
constexpr int kModeToggleGapPx = 8;

// The dialog's model and the two views that show it.
struct KeyDialogView {
    explicit KeyDialogView(const std::optional<QString> &initialKey) : model(initialKey) {}

    // Call after every change to the model, as the views do not watch it. Both are updated because
    // either control, or a key, may have made the change.
    void refresh()
    {
        if (stepper) {
            // Starts from the current configuration so that the callbacks, tooltips and sizes
            // survive; only the text changes.
            StepperControl::Config config = stepper->config();
            config.valueText = model.keyText();
            stepper->setConfig(std::move(config));
        }
        if (mode)
            mode->setValue(model.minor());
    }

    KeyDialogModel model;
    // The widgets belong to the dialog's body, not to this struct. These pointers turn null when
    // the widgets are deleted, and refresh() then skips them.
    QPointer<StepperControl> stepper;
    QPointer<FlatToggle> mode;
};

} // namespace

Task<std::optional<QString>> showKeyDialog(KeyTempoDialogHost host, std::optional<QString> initialKey)
{
    // Shared by the controls' callbacks, the key handler and this coroutine, so the model outlives
    // the widgets. The view does not own the widgets in return, so no ownership cycle arises.
    auto view = std::make_shared<KeyDialogView>(initialKey);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("keyDialog"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kModeToggleGapPx);
    StepperControl::Config stepper;
    stepper.valueText = view->model.keyText();
    stepper.onDecrement = [view] {
        view->model.step(-1);
        view->refresh();
    };
    stepper.onIncrement = [view] {
        view->model.step(+1);
        view->refresh();
    };
    stepper.decrementTooltip = QStringLiteral("Key down");
    stepper.incrementTooltip = QStringLiteral("Key up");
    stepper.decrementKeys = QStringLiteral("-");
    stepper.incrementKeys = QStringLiteral("+");
    // The widest key, "A#m", fits whatever the font: 76 where it does.
    const QFontMetricsF widest(sizedFont(body->font(), kKeyValueFontPx, QFont::DemiBold));
    // The text width is rounded up and given 8 spare pixels. A width of 60.2 gives 69, so 76 is
    // used; a width of 72.5 gives 81, which wins.
    stepper.valueWidth = std::max(kKeyValueWidthPx, std::ceil(widest.horizontalAdvance(QStringLiteral("A#m"))) + kKeyValueSparePx);
    stepper.valueFontSize = kKeyValueFontPx;
    stepper.valueFontWeight = QFont::DemiBold;
    view->stepper = new StepperControl(std::move(stepper), body);
    view->stepper->setObjectName(QStringLiteral("keyStepper"));
    column->addWidget(view->stepper, 0, Qt::AlignHCenter);
    FlatToggle::Config mode{QStringLiteral("Major"), QStringLiteral("Minor"), view->model.minor(),
                            [view](bool minor) {
                                view->model.setMinor(minor);
                                view->refresh();
                            },
                            QStringLiteral("Major / Minor"), QStringLiteral("M")};
    view->mode = new FlatToggle(std::move(mode), body);
    view->mode->setObjectName(QStringLiteral("keyModeToggle"));
    column->addWidget(view->mode, 0, Qt::AlignHCenter);

    KeyTempoPanelContent content;
    content.title = QStringLiteral("Key");
    content.body = body;
    content.onKey = [view](const QKeyEvent &event) {
        const std::optional<KeyDialogKey> key = keyDialogKeyFor(event.key(), event.modifiers());
        // A key the model has no use for is reported as unhandled, so it can still reach the
        // panel's other bindings, such as Enter and Esc.
        if (!key)
            return false;
        view->model.apply(*key);
        view->refresh();
        return true;
    };
    Task<bool> dialog = runKeyTempoPanel(host, std::move(content));
    const bool saved = co_await dialog;
    // Cancelling drops whatever was stepped or toggled, since those changes were made only in this
    // dialog's model.
    if (!saved)
        co_return std::nullopt;
    // Reads the model, not the widgets, which may already be gone now that the panel has closed.
    co_return view->model.result();
}
