#pragma once

#include "common/async/task.h"
#include "screen_models/signin/email_code_sign_in.h"
#include "screens/signin/busy_form_body.h"

#include <optional>

class Clock;
class ErrorDetailsExpander;
class ModalLayerHost;
class QLabel;
class QLineEdit;

// The body of "Sign in with email": the address field with its error, and the details of a
// sign-in failure under it; while a code is being sent the field is read-only, the confirm button
// turns and the dialog cannot be cancelled.
class EmailCodeDialog final : public BusyFormBody {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 420;

    EmailCodeDialog(EmailCodeDialogModel::Send send, Clock &clock, QWidget *parent = nullptr);

    EmailCodeDialogModel &model() { return m_model; }
    QLineEdit *addressField() const { return m_field; }
    void connectSubmit(const std::function<void()> &submit) override;

private:
    void follow(const EmailCodeDialogModel::State &state);

    EmailCodeDialogModel m_model;
    QLineEdit *m_field;
    QLabel *m_error;
    ErrorDetailsExpander *m_details = nullptr;
};

// Asks for the address and sends the code to it; the address a code was sent to, or none when
// the user cancelled. A failed send keeps the dialog open with its message.
Task<std::optional<QString>> showEmailCodeDialog(ModalLayerHost &host, Clock &clock, EmailCodeDialogModel::Send send);
