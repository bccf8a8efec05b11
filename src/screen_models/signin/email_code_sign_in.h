#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The address check of e-mail sign-in, on the trimmed address: blank gives "Enter an email
// address.", an address without "@" gives "Enter a valid email address."; none when it may be sent.
std::optional<QString> emailAddressProblem(const QString &address);

// The code to verify: the trimmed text when it is exactly six digits; none otherwise.
std::optional<QString> submittableEmailCode(const QString &typed);

inline const QString kEnterSixDigitCode = QStringLiteral("Enter the 6-digit code.");

// Whether the code field takes the focus back: a verification ended (busy went from set to
// clear), or a new error arrived (a text other than the one before).
bool codeFieldReclaimsFocus(bool wasBusy, bool busy, const std::optional<QString> &previousError,
                            const std::optional<QString> &error);

// The state of the address dialog: one send at a time; a failure keeps the dialog open with its
// text (and the detail of a sign-in failure).
class EmailCodeDialogModel {
public:
    struct State {
        std::optional<QString> error;
        std::optional<QString> errorDetail;
        bool busy = false;
        bool operator==(const State &) const = default;
    };
    // Asks for a code to be sent to the address.
    using Send = std::function<Task<>(QString address)>;

    explicit EmailCodeDialogModel(Send send);
    EmailCodeDialogModel(const EmailCodeDialogModel &) = delete;
    EmailCodeDialogModel &operator=(const EmailCodeDialogModel &) = delete;
    ~EmailCodeDialogModel();

    ValueHolder<State> &state() { return m_state; }

    // The trimmed address once a code was sent to it; none while a send runs, for an address
    // that fails the check, or when the send failed.
    Task<std::optional<QString>> submit(QString address);

private:
    Send m_send;
    ValueHolder<State> m_state;
    LifeGuard m_life;
};
