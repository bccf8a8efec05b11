/*
 * Runs a small band service in memory, where members join by code and leaders manage their band.
 * Requests pass through serve(), which deals with scripted answers, the bearer token and the JSON
 * body, so a handler starts from a known uid and a parsed body. Leader-only changes then go
 * through asLeader(), and additions and updates of members through writeMember(). The callbacks
 * onMemberWritten and onMemberRemoved tell a test about membership changes as they happen.
 */
#include "fakes/fake_join_service.h"

#include "common/json.h"
#include "fakes/json_text.h"

namespace {

FakeHttpResponse jsonAnswer(int status, const Json &body)
{
    FakeHttpResponse answer;
    answer.status = status;
    answer.body = QByteArray::fromStdString(body.dump());
    return answer;
}

FakeHttpResponse refusal(int status, const char *error)
{
    return jsonAnswer(status, Json{{"error", error}});
}

std::optional<QString> uidOfFakeToken(const QByteArray &token)
{
    // The prefix alone names nobody: "token-" is refused, while "token-u1" gives "u1".
    if (!token.startsWith("token-") || token.size() <= 6)
        return std::nullopt;
    return QString::fromUtf8(token.mid(6));
}

} // namespace

// uidOfToken starts with the plain "token-" reading and is called anew for each request, so a
// replacement set later takes effect on the routes already registered.
FakeJoinService::FakeJoinService(Clock *clock) : uidOfToken(uidOfFakeToken), server(clock)
{
    serve("GET", QStringLiteral("/v1/me/bands"), [this](const QString &uid, const Json &) { return myBands(uid); });
    serve("POST", QStringLiteral("/v1/join"), [this](const QString &uid, const Json &body) { return join(uid, body); });
    serve("POST", QStringLiteral("/v1/bands"), [this](const QString &uid, const Json &body) { return create(uid, body); });
    serve("POST", QStringLiteral("/v1/bands/rename"), [this](const QString &uid, const Json &body) {
        return asLeader(uid, body, [&](Band &band) {
            band.name = jsonText(body, "name");
            return jsonAnswer(200, Json::object());
        });
    });
    serve("POST", QStringLiteral("/v1/rotate"), [this](const QString &uid, const Json &body) {
        return asLeader(uid, body, [&](Band &band) {
            band.code = newCode();
            return jsonAnswer(200, Json{{"code", toStdString(band.code)}});
        });
    });
    serve("POST", QStringLiteral("/v1/bands/delete"), [this](const QString &uid, const Json &body) {
        return asLeader(uid, body, [&](Band &band) {
            // Removals are reported while the band is still in m_bands; the erase has to come
            // after this loop.
            for (const Member &member : band.members) {
                if (onMemberRemoved)
                    onMemberRemoved(band.id, member.uid);
            }
            // Copied because band refers to the element being erased, and its id could change or
            // vanish while erase_if still compares.
            const QString id = band.id;
            std::erase_if(m_bands, [&](const Band &b) { return b.id == id; });
            return jsonAnswer(200, Json::object());
        });
    });
}

void FakeJoinService::serve(const QByteArray &method, const QString &path, Handler handler)
{
    server.route(method, path, [this, path, handler = std::move(handler)](const FakeHttpRequest &request) {
        // Scripted answers are kept by path and come before the token and body checks, so they
        // also answer unauthenticated requests, and the handler does not run.
        QList<FakeHttpResponse> &next = scripted[path];
        if (!next.isEmpty())
            return next.takeFirst();
        const QByteArray authorization = request.headers.value("authorization");
        // 7 is the length of "Bearer ". A missing header gives an empty value and ends in the same
        // 401 as a token that names nobody.
        const std::optional<QString> uid = authorization.startsWith("Bearer ") ? uidOfToken(authorization.mid(7)) : std::nullopt;
        if (!uid)
            return refusal(401, "unauthenticated");
        Json body = Json::object();
        // An empty body stands for an empty object, which lets GET requests through. Text that is
        // not JSON gets a 400, but only after the token was accepted.
        if (!request.body.isEmpty()) {
            try {
                body = Json::parse(request.body.toStdString());
            } catch (const Json::exception &) {
                return refusal(400, "bad_request");
            }
        }
        return handler(*uid, body);
    });
}

FakeJoinService::Band &FakeJoinService::addBand(const QString &id, const QString &name, const QString &code)
{
    // No check for an existing id is made here: with duplicates, band() finds the earlier one.
    m_bands.push_back({id, name, code, QStringLiteral("member"), {}});
    return m_bands.back();
}

void FakeJoinService::addMember(const QString &bandId, const QString &uid, const QString &role, const QString &displayName)
{
    // An unknown band is ignored without an error. An empty display name is replaced by the uid.
    if (Band *band = findBand(bandId))
        writeMember(*band, {uid, displayName.isEmpty() ? uid : displayName, role, {}});
}

const FakeJoinService::Band *FakeJoinService::band(const QString &id) const
{
    // The result points into m_bands, so it must not be used after that band is removed.
    const auto it = std::find_if(m_bands.begin(), m_bands.end(), [&](const Band &band) { return band.id == id; });
    return it == m_bands.end() ? nullptr : &*it;
}

const FakeJoinService::Member *FakeJoinService::member(const QString &bandId, const QString &uid) const
{
    const Band *found = band(bandId);
    if (found == nullptr)
        return nullptr;
    const auto it = std::find_if(found->members.begin(), found->members.end(), [&](const Member &m) { return m.uid == uid; });
    return it == found->members.end() ? nullptr : &*it;
}

FakeJoinService::Band *FakeJoinService::findBand(const QString &id)
{
    // Shares the lookup of band(). Casting const away is valid because this method is not const,
    // so neither is the band it finds.
    return const_cast<Band *>(band(id));
}

QString FakeJoinService::newCode()
{
    // Padded to three digits: the first code is NEW001, and the thousandth would be NEW1000. The
    // letters are capitals because join() compares in upper case.
    return QStringLiteral("NEW%1").arg(++m_codes, 3, 10, QLatin1Char('0'));
}

void FakeJoinService::writeMember(Band &band, Member member)
{
    // Keeps one entry per uid: a known member is overwritten in place, a new one goes to the end.
    // The callback follows the change, so it sees the stored state.
    const auto it = std::find_if(band.members.begin(), band.members.end(), [&](const Member &m) { return m.uid == member.uid; });
    if (it == band.members.end())
        band.members.push_back(member);
    else
        *it = member;
    if (onMemberWritten)
        onMemberWritten(band.id, member);
}

FakeHttpResponse FakeJoinService::myBands(const QString &uid) const
{
    Json bands = Json::array();
    for (const Band &band : m_bands) {
        for (const Member &member : band.members) {
            if (member.uid == uid)
                bands.push_back({{"bandId", toStdString(band.id)}, {"name", toStdString(band.name)}, {"role", toStdString(member.role)},
                                 {"bandCode", toStdString(band.code)}});
        }
    }
    return jsonAnswer(200, Json{{"bands", bands}});
}

FakeHttpResponse FakeJoinService::join(const QString &uid, const Json &body)
{
    // " new001 " finds NEW001. Only the typed text is changed, so codes given to addBand() must be
    // in upper case without outer spaces to be found.
    const QString code = jsonText(body, "code").trimmed().toUpper();
    const auto it = std::find_if(m_bands.begin(), m_bands.end(), [&](const Band &band) { return band.code == code; });
    if (code.isEmpty() || it == m_bands.end())
        return refusal(400, "invalid_code");
    Band &band = *it;
    Member joined{uid, jsonText(body, "displayName"), band.joinRole, {}};
    // A carry-over: the earlier account's place passes to this one.
    const std::optional<QString> previous = uidOfToken(jsonText(body, "previousIdToken").toUtf8());
    // Three cases: an earlier account that is a member passes its place on, a present member keeps
    // its own, and anyone else gets joinRole. If u2 joins with the token of leader u1, u2 becomes
    // leader, u1 is added to its previousUids and u1 leaves the band.
    if (const Member *earlier = previous && *previous != uid ? member(band.id, *previous) : nullptr) {
        // earlier points into band.members, so role and history are copied before the erase below.
        joined.role = earlier->role;
        joined.previousUids = earlier->previousUids;
        joined.previousUids << *previous;
        std::erase_if(band.members, [&](const Member &m) { return m.uid == *previous; });
        if (onMemberRemoved)
            onMemberRemoved(band.id, *previous);
    } else if (const Member *existing = member(band.id, uid)) {
        // Entering the code again must not reduce a leader to joinRole; the display name is still
        // taken from the new request.
        joined.role = existing->role;
        joined.previousUids = existing->previousUids;
    }
    writeMember(band, joined);
    return jsonAnswer(200, Json{{"bandId", toStdString(band.id)}, {"name", toStdString(band.name)}, {"role", toStdString(joined.role)}});
}

FakeHttpResponse FakeJoinService::create(const QString &uid, const Json &body)
{
    const QString id = jsonText(body, "bandId");
    if (id.isEmpty())
        return refusal(400, "bad_request");
    Band *band = findBand(id);
    // A leader may repeat the request for an existing band: it updates the name and returns the
    // present code. Others get a 403, so an id cannot be taken over.
    if (band != nullptr) {
        const Member *own = member(id, uid);
        if (own == nullptr || own->role != QLatin1String("leader"))
            return refusal(403, "forbidden");
    } else {
        band = &addBand(id, jsonText(body, "name"), newCode());
    }
    band->name = jsonText(body, "name");
    writeMember(*band, {uid, jsonText(body, "displayName"), QStringLiteral("leader"), {}});
    return jsonAnswer(200, Json{{"bandId", toStdString(band->id)}, {"code", toStdString(band->code)}});
}

FakeHttpResponse FakeJoinService::asLeader(const QString &uid, const Json &body, const std::function<FakeHttpResponse(Band &)> &change)
{
    // An unknown band gives 404 before the role is looked at; a known one gives 403 to members who
    // are not leaders and to strangers alike.
    Band *band = findBand(jsonText(body, "bandId"));
    if (band == nullptr)
        return refusal(404, "not_found");
    const Member *own = member(band->id, uid);
    if (own == nullptr || own->role != QLatin1String("leader"))
        return refusal(403, "forbidden");
    // The change may erase the band, as deletion does, so band and own must not be used after this
    // call.
    return change(*band);
}
