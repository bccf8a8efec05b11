#pragma once

#include "common/errors.h"

#include <QString>
#include <optional>

// A refusal of the join service, or no answer in time (status 0, error "timeout"). Its user text
// follows the error: a bad code, too many attempts, a time-out, else the status and error.
class JoinApiException : public UserFacingException {
public:
    JoinApiException(int statusCode, QString error, std::optional<QString> reason = std::nullopt,
                     std::optional<QString> bandName = std::nullopt);

    int statusCode() const { return m_statusCode; }
    const QString &error() const { return m_error; }
    const std::optional<QString> &reason() const { return m_reason; }
    const std::optional<QString> &bandName() const { return m_bandName; }
    const QString &message() const { return userMessage(); }
    // "JoinApiException(<status> <error>)".
    QString toString() const;

private:
    int m_statusCode;
    QString m_error;
    std::optional<QString> m_reason;
    std::optional<QString> m_bandName;
};
