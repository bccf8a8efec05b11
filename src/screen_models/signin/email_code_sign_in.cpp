/*
 * Checks typed addresses and codes, and sends a code while publishing the progress as one state.
 * submit goes from busy to either a cleared state or an error, and returns the trimmed address
 * only if the send succeeded.
 */
#include "screen_models/signin/email_code_sign_in.h"

#include "sync/account/auth_exception.h"

std::optional<QString> emailAddressProblem(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Enter an email address.");
    if (!trimmed.contains(QLatin1Char('@')))
        return QStringLiteral("Enter a valid email address.");
    return std::nullopt;
}

std::optional<QString> submittableEmailCode(const QString &typed)
{
    const QString code = typed.trimmed();
    if (code.size() != 6)
        return std::nullopt;
    // Compared with ASCII 0 to 9, since QChar::isDigit would also accept digits of other scripts.
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return code;
}

bool codeFieldReclaimsFocus(bool wasBusy, bool busy, const std::optional<QString> &previousError,
                            const std::optional<QString> &error)
{
    // A repeated identical error does not count as new, but the end of a busy spell reclaims the
    // focus anyway.
    return (wasBusy && !busy) || (error && error != previousError);
}

EmailCodeDialogModel::EmailCodeDialogModel(Send send) : m_send(std::move(send)) {}

EmailCodeDialogModel::~EmailCodeDialogModel()
{
    m_life.end();
}

Task<std::optional<QString>> EmailCodeDialogModel::submit(QString address)
{
    // A second submit during a send returns empty without sending again or touching the state.
    if (m_state.value().busy)
        co_return std::nullopt;
    const QString trimmed = address.trimmed();
    if (const std::optional<QString> problem = emailAddressProblem(trimmed)) {
        m_state.set(State{problem, std::nullopt, false});
        co_return std::nullopt;
    }
    m_state.set(State{std::nullopt, std::nullopt, true});
    // Taken before the wait, because the model may be destroyed during it; the token must be
    // tested before m_state is touched again. The address is returned either way.
    const LifeToken alive = m_life.token();
    State failed;
    try {
        Task<> sending = m_send(trimmed);
        co_await sending;
        if (alive)
            m_state.set(State{});
        co_return trimmed;
    } catch (const AuthException &error) {
        failed = State{error.userMessage(), error.detail(), false};
    } catch (...) {
        failed = State{QStringLiteral("Couldn't send the code. Try again."), std::nullopt, false};
    }
    if (alive)
        m_state.set(failed);
    co_return std::nullopt;
}
