#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QTcpServer;

// Serves one page to a docked web view: an HTTP server on 127.0.0.1 only, which answers every
// request, whatever its path, with the page and closes the connection.
class PlayerPageServer final : public QObject {
public:
    explicit PlayerPageServer(QObject *parent = nullptr);
    ~PlayerPageServer() override;

    // The page's address, "http://127.0.0.1:<port>/player.html". The first call binds a free port
    // and keeps its page; later calls give the same address. None when no port can be bound.
    std::optional<QString> serve(const QString &pageText);
    // Stops listening and drops the connections still open.
    void close();

private:
    void answer();

    QTcpServer *m_server = nullptr;
    QByteArray m_response;
};
