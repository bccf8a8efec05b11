#pragma once

#include "common/async/task.h"
#include "ui/signin/model/email_code_sign_in.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class BusyButtonContent;
class Clock;
class ErrorDetailsExpander;
class FormDialog;
class ModalLayerHost;
class QLabel;
class QLineEdit;

// The body of "Sign in with email": the address field with its error, and the details of a
// sign-in failure under it; while a code is being sent the field is read-only, the confirm button
// turns and the dialog cannot be cancelled.
class EmailCodeDialog final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 420;

    EmailCodeDialog(EmailCodeDialogModel::Send send, Clock &clock, QWidget *parent = nullptr);

    EmailCodeDialogModel &model() { return m_model; }
    QLineEdit *addressField() const { return m_field; }
    // The confirm button's content: its label, or the spinner while busy.
    BusyButtonContent *confirmContent() const { return m_confirmContent; }
    // Lets the form follow the busy state; set once the form is made.
    void setForm(FormDialog *form);

private:
    void follow(const EmailCodeDialogModel::State &state);

    EmailCodeDialogModel m_model;
    QLineEdit *m_field;
    QLabel *m_error;
    ErrorDetailsExpander *m_details = nullptr;
    BusyButtonContent *m_confirmContent;
    QPointer<FormDialog> m_form;
};

// Asks for the address and sends the code to it; the address a code was sent to, or none when
// the user cancelled. A failed send keeps the dialog open with its message.
Task<std::optional<QString>> showEmailCodeDialog(ModalLayerHost &host, Clock &clock, EmailCodeDialogModel::Send send);
