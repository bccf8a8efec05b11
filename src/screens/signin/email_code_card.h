#pragma once

#include <QFrame>
#include <functional>
#include <optional>

class BusyButtonContent;
class Clock;
class ErrorDetailsExpander;
class QLabel;
class QLineEdit;
class QPushButton;

// The pending e-mail code: the six digits typed into one field, a new code asked for, or the
// sign-in given up. It only collects input; its owner runs the operations and gives it their
// state again each time that changes.
class EmailCodeCard final : public QFrame {
    Q_OBJECT
public:
    struct Inputs {
        // The address the code went to.
        QString email;
        // A verification runs.
        bool busy = false;
        // A new code may be asked for now.
        bool canResend = false;
        std::function<void(const QString &code)> onSubmit;
        std::function<void()> onCancel;
        std::function<void()> onResend;
        // The last verification's or resend's failure, and its technical detail.
        std::optional<QString> error;
        std::optional<QString> errorDetail;
    };

    static constexpr int kIconPx = 18;
    static constexpr qreal kTitlePx = 14;
    static constexpr qreal kMessagePx = 12.5;
    static constexpr qreal kCodePx = 20;
    static constexpr qreal kCodeLetterSpacingPx = 6;
    static constexpr int kButtonGapPx = 8;

    EmailCodeCard(Inputs inputs, Clock &clock, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);

    QLineEdit *codeField() const { return m_field; }
    QLabel *errorText() const { return m_error; }
    // Checks the typed code, then submits it or shows "Enter the 6-digit code.".
    void submit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void claimKeyboard();

    Inputs m_inputs;
    std::optional<QString> m_localError;
    bool m_claimedOnce = false;
    QLabel *m_message;
    QLineEdit *m_field;
    QLabel *m_error;
    ErrorDetailsExpander *m_details = nullptr;
    QWidget *m_detailsSlot;
    QPushButton *m_cancel;
    QPushButton *m_resend;
    QPushButton *m_submit;
    BusyButtonContent *m_submitContent;
};
