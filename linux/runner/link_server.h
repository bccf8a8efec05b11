#pragma once

#include <QLocalServer>
#include <QStringList>
#include <functional>

// The running instance's end of the hand-off: reads each connection's one message within the
// message limits and 2 s, acknowledges it and passes its links on in order. Anything else is
// dropped without disturbing the instance; it never acts on what it receives.
class LinkServer {
public:
    using LinksReceived = std::function<void(const QStringList &links)>;

    explicit LinkServer(LinksReceived received);

    // Only this user may connect.
    bool listen(const QString &socketPath, QString *error);

private:
    void accept();

    LinksReceived m_received;
    QLocalServer m_server;
};
