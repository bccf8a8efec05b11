#pragma once

#include "common/json.h"
#include "fakes/fake_http_server.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The join service on 127.0.0.1, with its own bands, codes and members. It takes the bearer
// tokens of the fake account service ("token-" + uid, or what uidOfToken reads) and keeps the
// role contract the client relies on: only a band's leaders rename it, rotate its code or delete it (403 "forbidden"
// otherwise); a join by an unknown code is 400 "invalid_code"; a band it does not know is 404
// "not_found". A join writes the member through onMemberWritten, so a roster store of the same
// world sees it. A test can script the next answers of a path (status, body, delay, silence).
class FakeJoinService {
public:
    struct Member {
        QString uid;
        QString displayName;
        QString role;
        QStringList previousUids;
    };
    struct Band {
        QString id;
        QString name;
        QString code;
        // The role a plain join gets.
        QString joinRole = QStringLiteral("member");
        std::vector<Member> members;
    };

    explicit FakeJoinService(Clock *clock = nullptr);

    QUrl base() const { return server.url(QString()); }

    Band &addBand(const QString &id, const QString &name, const QString &code);
    void addMember(const QString &bandId, const QString &uid, const QString &role, const QString &displayName = QString());
    const Band *band(const QString &id) const;
    const Member *member(const QString &bandId, const QString &uid) const;

    // Answered, in order, before the service's own handling of the path.
    QHash<QString, QList<FakeHttpResponse>> scripted;
    // The account a bearer token names ("token-" + uid unless told), none when it names none.
    std::function<std::optional<QString>(const QByteArray &token)> uidOfToken;
    // Told of every member added or changed, and every member removed.
    std::function<void(const QString &bandId, const Member &member)> onMemberWritten;
    std::function<void(const QString &bandId, const QString &uid)> onMemberRemoved;

    FakeHttpServer server;

private:
    using Handler = std::function<FakeHttpResponse(const QString &uid, const Json &body)>;
    void serve(const QByteArray &method, const QString &path, Handler handler);
    FakeHttpResponse myBands(const QString &uid) const;
    FakeHttpResponse join(const QString &uid, const Json &body);
    FakeHttpResponse create(const QString &uid, const Json &body);
    // A leader's change of an existing band.
    FakeHttpResponse asLeader(const QString &uid, const Json &body, const std::function<FakeHttpResponse(Band &)> &change);
    Band *findBand(const QString &id);
    QString newCode();
    void writeMember(Band &band, Member member);

    std::vector<Band> m_bands;
    int m_codes = 0;
};
