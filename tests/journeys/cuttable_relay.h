#pragma once

#include <QString>
#include <QThread>
#include <memory>

class RelayWorker;

// A TCP relay on 127.0.0.1 to one address, on a thread of its own, so that what it carries never
// waits for the test's event loop. Cut, it drops every connection it carries and refuses new
// ones, as a network that went away; mended, it carries new connections again.
class CuttableRelay {
public:
    CuttableRelay(const QString &host, quint16 port);
    ~CuttableRelay();
    CuttableRelay(const CuttableRelay &) = delete;
    CuttableRelay &operator=(const CuttableRelay &) = delete;

    quint16 port() const { return m_port; }
    void cut();
    void mend();

private:
    QThread m_thread;
    RelayWorker *m_worker = nullptr;
    quint16 m_port = 0;
};
