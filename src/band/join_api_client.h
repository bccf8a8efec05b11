#pragma once

#include "common/async/task.h"
#include "common/json.h"

#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <vector>

class Clock;
class QNetworkAccessManager;

// A band the join service lists for the user; the role is as sent ("leader", "contributor", ...).
struct JoinApiBand {
    QString bandId;
    QString name;
    QString role;
    QString bandCode;
};

struct JoinApiJoinResult {
    QString bandId;
    QString name;
    QString role;
};

struct JoinApiCreatedBand {
    QString bandId;
    QString code;
};

// The client of the join service, which keeps the authoritative list of cloud bands, their codes
// and members. Every call sends the user's ID token as a bearer token and JSON bodies with their
// keys in a fixed order, and takes at most 30 seconds (then JoinApiException 0 "timeout"). Only a
// 200 is a success; any other status, redirects included, fails with a JoinApiException. Answers
// over 1 MiB and broken connections fail as transport errors; a 200 whose body is no JSON object
// or lacks a result field fails as a format error. The address must be https, or http to
// 127.0.0.1 in development builds; otherwise every call fails with a StateError.
class JoinApiClient {
public:
    static constexpr std::chrono::seconds kCallLimit{30};
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    // clientVersion names this build in "X-SQ-Client" ("linux/" + version) on the bands list;
    // empty leaves the header out.
    JoinApiClient(QNetworkAccessManager &network, Clock &clock, QUrl baseAddress, QString clientVersion);

    Task<std::vector<JoinApiBand>> myBands(QString idToken);
    // previousIdToken carries a membership over from an earlier account.
    Task<JoinApiJoinResult> join(QString code, QString displayName, QString idToken, std::optional<QString> previousIdToken = std::nullopt);
    Task<JoinApiCreatedBand> createBand(QString bandId, QString displayName, QString idToken, QString bandName);
    Task<> renameBand(QString bandId, QString idToken, QString name);
    Task<> deleteBand(QString bandId, QString idToken);
    Task<QString> rotateCode(QString bandId, QString idToken);

private:
    // The JSON object of a 200 answer; a body makes the call a POST.
    Task<Json> call(QString path, QString idToken, bool post, QByteArray body);
    Task<JoinApiJoinResult> postJoin(QString idToken, QByteArray body);

    QNetworkAccessManager &m_network;
    Clock &m_clock;
    QUrl m_base;
    QString m_clientVersion;
    bool m_addressAllowed;
};
