#pragma once

#include "common/async/task.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <chrono>
#include <optional>
#include <stdexcept>

class Clock;
class QNetworkAccessManager;
class SignInCancellation;

// The status, body and declared content type of an HTTP answer.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    // The "retry-after" header of a throttled answer; empty when none was given.
    QByteArray retryAfter;
};

// No answer at all: no connection, a broken one, or an aborted request. The message names the
// address without its query, which may carry a key.
class HttpTransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// POSTs the body and awaits the whole answer for at most the limit on the clock (TimeoutError past
// it); a cancel of the attempt, when one is given, aborts the request (HttpTransportError).
Task<HttpAnswer> postWithin(QNetworkAccessManager &network, QNetworkRequest request, QByteArray body, Clock &clock,
                            std::chrono::milliseconds limit, SignInCancellation *cancellation = nullptr);

// What a call to the system's own service may take: a body over the cap ends the request as a
// transport failure, and a redirect is answered as the status it is, never followed.
struct HttpAnswerCap {
    qint64 maxBodyBytes;
};

// GETs or POSTs (a body makes it a POST) within the limit and the cap.
Task<HttpAnswer> sendCappedWithin(QNetworkAccessManager &network, QNetworkRequest request, std::optional<QByteArray> postBody,
                                  Clock &clock, std::chrono::milliseconds limit, HttpAnswerCap cap);
