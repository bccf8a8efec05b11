#pragma once

#include "common/async/task.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <chrono>
#include <stdexcept>

class Clock;
class QNetworkAccessManager;
class SignInCancellation;

// The status and body of an HTTP answer.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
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
