#pragma once

#include "common/async/task.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class Clock;
class SignInCancellation;

// Opens an address in the user's browser; false (or a throw) when it cannot.
using BrowserOpener = std::function<bool(const QUrl &)>;

// The browser's redirect: the query parameters of its request and the listener's port.
struct LoopbackAnswer {
    QMap<QString, QString> params;
    quint16 port = 0;
};

struct LoopbackRedirectRequest {
    // The address to open for the listener's port.
    std::function<QUrl(quint16 port)> addressFor;
    // Whether the redirect is the one this sign-in asked for.
    std::function<bool(const LoopbackAnswer &)> isValid;
    SignInCancellation *cancellation = nullptr;
    // The failure when the browser cannot be opened.
    QString browserFailureText;
    // The failure of a redirect that is not valid.
    std::function<QString(const QMap<QString, QString> &)> errorTextFor;
};

// How long the browser may take, and how long and how much of a request's head one connection
// may send before it is dropped.
inline constexpr std::chrono::seconds kBrowserWaitLimit{300};
inline constexpr std::chrono::seconds kRequestHeadLimit{10};
inline constexpr qsizetype kRequestHeadLimitBytes = 8 * 1024;

// Waits for one browser redirect on 127.0.0.1 at a port the system picks. Only a request whose
// query has "code" or "error" is the redirect: others (a favicon, a pre-connect) get a 404 and
// the wait goes on. The redirect gets the success page when valid, else the failure page and a
// StateError of errorTextFor. A cancel before the start opens no port; a cancel during the wait
// and the 300-second limit fail with SignInCancelledException. The listener closes in every
// outcome.
Task<LoopbackAnswer> awaitLoopbackRedirect(LoopbackRedirectRequest request, BrowserOpener openBrowser, Clock &clock);

// The two pages the browser shows after the redirect.
QByteArray loopbackSuccessPage();
QByteArray loopbackFailurePage();
