#pragma once

#include "common/async/task.h"
#include "common/json.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <chrono>
#include <exception>
#include <optional>

class Clock;

// A refusal of the e-mail code service, or its silence (status 0, error "timeout").
class EmailCodeAuthException : public std::exception {
public:
    EmailCodeAuthException(int statusCode, QString error, std::optional<int> attemptsRemaining);

    int statusCode() const { return m_statusCode; }
    const QString &error() const { return m_error; }
    const std::optional<int> &attemptsRemaining() const { return m_attemptsRemaining; }
    // The sentence the user reads.
    QString friendlyMessage() const;
    const char *what() const noexcept override { return m_text.constData(); }

private:
    int m_statusCode;
    QString m_error;
    std::optional<int> m_attemptsRemaining;
    QByteArray m_text;
};

// The system's own e-mail code service: mails a six-digit code, and trades it for a custom
// sign-in token. JSON POSTs of at most 30 seconds each; other transport failures pass unchanged.
class EmailCodeAuthClient {
public:
    static constexpr std::chrono::seconds kCallLimit{30};

    EmailCodeAuthClient(QUrl serviceBase, Clock &clock) : m_serviceBase(std::move(serviceBase)), m_clock(clock) {}

    Task<> send(QString email);
    // The custom token; the guest's ID token goes along only to upgrade that guest.
    Task<QString> verify(std::optional<QString> guestIdToken, QString code, QString email);

private:
    Task<Json> call(QString path, Json body, std::optional<QString> idToken);

    QUrl m_serviceBase;
    Clock &m_clock;
    QNetworkAccessManager m_network;
};
