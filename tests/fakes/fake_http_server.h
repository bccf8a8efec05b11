#pragma once

#include "common/clock.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <functional>
#include <vector>

class QTcpSocket;

// One request as it reached the server: the raw target keeps its query.
struct FakeHttpRequest {
    QByteArray method;
    QString target;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    QString path() const { return target.section(QLatin1Char('?'), 0, 0); }
    QUrlQuery query() const { return QUrlQuery(target.section(QLatin1Char('?'), 1)); }
    // The fields of a form-encoded body.
    QUrlQuery form() const;
};

struct FakeHttpResponse {
    int status = 200;
    QByteArray body;
    bool announceLength = true; // without it the body ends with the connection
    bool hold = false;          // answered only when the test releases the answers
    QByteArray contentType = "application/json";
    // Answers this long after the request, on the server's clock.
    std::chrono::milliseconds delay{0};
    // Never answers: the client's own limit has to end the wait.
    bool silent = false;
    // The body goes out this many bytes at a time, one piece each interval on the server's clock.
    qsizetype pieceBytes = 0;
    std::chrono::milliseconds pieceInterval{0};
    // Only this many bytes of the announced body are sent; then the connection closes, or with
    // stall it stays open and sends nothing more.
    qsizetype sendOnly = -1;
    bool stall = false;
    // Further header lines ("Retry-After: 120"), sent as given.
    QList<QByteArray> extraHeaders;
};

// A plain HTTP/1.1 server on 127.0.0.1 for the fakes of every outside service. A request goes to
// the handler routed for its method and path (the raw target up to "?"); others get the answer
// prepared for their raw target, or else the one prepared status and body, at once or, while
// held, only when the test releases the answers. It logs every request it read whole (head and
// Content-Length body).
class FakeHttpServer final : public QObject {
public:
    using Answer = FakeHttpResponse;
    using Handler = std::function<FakeHttpResponse(const FakeHttpRequest &)>;

    // Delayed answers run on the clock; without one, a delay answers at once.
    explicit FakeHttpServer(Clock *clock = nullptr);

    // The address of a path on this server.
    QUrl url(const QString &path) const;

    void route(const QByteArray &method, const QString &path, Handler handler);
    // Answers every request that no route takes.
    Handler fallback;

    int status = 200;
    QByteArray body;
    bool hold = false;
    // The raw targets in arrival order.
    QStringList requestedPaths;
    QList<FakeHttpRequest> requests;
    QHash<QString, Answer> answers; // by raw target

    // The requests logged for a path.
    QList<FakeHttpRequest> requestsTo(const QString &path) const;

    // Answers the held requests now.
    void release();
    // Takes no further connections.
    void stopListening() { m_server.close(); }

private:
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
    };

    void accept();
    void read(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const FakeHttpRequest &request);
    Answer answerFor(const QString &target) const;
    void answer(QTcpSocket *socket, const Answer &prepared);
    void sendPieces(QPointer<QTcpSocket> socket, QByteArray rest, const Answer &prepared);
    void finishBody(QTcpSocket *socket, const Answer &prepared);

    Clock *m_clock;
    QTcpServer m_server;
    std::vector<Route> m_routes;
    QList<QPointer<QTcpSocket>> m_held;
    // What each connection has sent so far, until its request is whole.
    QHash<QTcpSocket *, QByteArray> m_received;
    std::vector<TimerHandle> m_delayed;
};
