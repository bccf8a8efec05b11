#pragma once

#include "common/async/fire_and_forget.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "screens/signin/busy_button_content.h"
#include "shell/dialogs/form_dialog.h"
#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/modal_layer_host.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class Clock;
class QLabel;
class QLineEdit;

// The body of a form dialog whose submission takes a while: while it runs the fields are
// read-only, the confirm button spins and the form cannot be cancelled; a refusal shows under
// its field.
class BusyFormBody : public QWidget {
    Q_OBJECT
public:
    // The confirm button's content: its label, or the spinner while busy.
    BusyButtonContent *confirmContent() const { return m_confirmContent; }
    // Lets the form follow the busy state; set once the form is made.
    void setForm(FormDialog *form);
    // Enter in the body's fields submits through `submit`, as the body decides.
    virtual void connectSubmit(const std::function<void()> &submit) = 0;

protected:
    BusyFormBody(const QString &confirmLabel, Clock &clock, QWidget *parent);

    // A hidden line for a field's error; a refusal may come from a service, so it is shown as written.
    QLabel *makeErrorLabel(const QString &objectName);
    void showBusy(bool busy, std::initializer_list<QLineEdit *> fields);
    static void showError(QLabel *label, const std::optional<QString> &error);

private:
    BusyButtonContent *m_confirmContent;
    QPointer<FormDialog> m_form;
};

namespace detail {
// The submission's result closes the dialog while the body is there.
template<typename Result>
OwnedTask<> closeOnResult(BusyFormBody * /* owner */, Task<std::optional<Result>> submitting, std::function<void(std::optional<Result>)> close)
{
    std::optional<Result> result = co_await submitting;
    if (result)
        close(std::move(result));
}
} // namespace detail

// Opens the body in a form dialog over the host, confirmed with Ctrl+Enter, and answers the first
// result a submission gives, which closes it; none when it is cancelled or goes. The confirm button
// and the body's own keys submit through `submit` while the body is there.
template<typename Result>
Task<std::optional<Result>> showBusyForm(ModalLayerHost &host, FormDialog::Options options, BusyFormBody *body, QWidget *focus,
                                         std::function<Task<std::optional<Result>>()> submit, QString context)
{
    QPointer<BusyFormBody> guarded(body);
    DialogOutcome<std::optional<Result>> outcome;
    ModalLayerHost *layers = &host;
    auto dialogRef = std::make_shared<QPointer<FormDialog>>();
    const std::function<void(std::optional<Result>)> close = [layers, dialogRef, outcome](std::optional<Result> result) {
        if (outcome.isComplete())
            return;
        outcome.complete(std::move(result));
        if (*dialogRef)
            layers->closeModal(*dialogRef);
    };
    const auto submitNow = [guarded, submit, close, context] {
        if (guarded)
            fireAndForget(detail::closeOnResult<Result>(guarded, submit(), close), context);
    };

    options.body = body;
    options.onCancel = [close] { close(std::nullopt); };
    options.onConfirm = submitNow;
    options.confirmChild = body->confirmContent();
    options.confirmKey = DialogConfirmKey::CtrlEnter;
    auto *dialog = new FormDialog(std::move(options), host.windowSize());
    *dialogRef = dialog;
    body->setForm(dialog);
    body->connectSubmit(submitNow);
    QObject::connect(dialog, &QObject::destroyed, [outcome] { outcome.complete(std::nullopt); });
    dialog->open(host);
    focus->setFocus(Qt::OtherFocusReason);
    co_return co_await outcome;
}
