#include "settings/setlist_read_state.h"

#include "common/json.h"
#include "data/repository/settings_repository.h"
#include "records/setlist.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>

namespace {
const QString kLastViewedKey = QStringLiteral("setlist_last_viewed");
}

bool SetlistReadState::isUnread(const Setlist &setlist) const
{
    return isUnread(setlist.id(), setlist.updatedAt());
}

bool SetlistReadState::isUnread(const QString &setlistId, const QDateTime &updatedAt) const
{
    const auto found = m_lastViewed.constFind(setlistId);
    return found == m_lastViewed.constEnd() || updatedAt > *found;
}

SetlistReadState SetlistReadState::decode(const QString &text)
{
    const Json document = Json::parse(toStdString(text), nullptr, /*allow_exceptions=*/false);
    if (!document.is_object())
        return {};
    QMap<QString, QDateTime> lastViewed;
    for (const auto &[id, value] : document.items()) {
        if (!value.is_string())
            continue;
        const QDateTime time = QDateTime::fromString(fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
        if (time.isValid())
            lastViewed.insert(fromStdString(id), time);
    }
    return SetlistReadState(std::move(lastViewed));
}

QString SetlistReadState::encode() const
{
    Json object = Json::object();
    for (auto it = m_lastViewed.constBegin(); it != m_lastViewed.constEnd(); ++it)
        object[toStdString(it.key())] = toStdString(it.value().toUTC().toString(Qt::ISODateWithMs));
    return compactJson(object);
}

Task<SetlistReadState> SetlistReadState::load(SettingsRepository &store)
{
    const std::optional<QString> stored = co_await store.get(kLastViewedKey);
    co_return stored ? decode(*stored) : SetlistReadState();
}

Task<SetlistReadState> SetlistReadRecorder::markViewed(QString setlistId, QDateTime updatedAt)
{
    const quint64 ticket = m_nextTicket++;
    while (ticket != m_serving) {
        auto turn = qCoro(this, &SetlistReadRecorder::turnFinished);
        co_await turn;
    }
    // Hands the turn on however this step ends, unless the recorder went while the write ran.
    struct NextTurn {
        QPointer<SetlistReadRecorder> recorder;
        ~NextTurn()
        {
            if (recorder.isNull())
                return;
            ++recorder->m_serving;
            QMetaObject::invokeMethod(recorder, &SetlistReadRecorder::turnFinished, Qt::QueuedConnection);
        }
    } nextTurn{this};
    SetlistReadState current = co_await SetlistReadState::load(m_store);
    QMap<QString, QDateTime> lastViewed = current.lastViewed();
    lastViewed.insert(setlistId, updatedAt);
    SetlistReadState next(std::move(lastViewed));
    co_await m_store.set(kLastViewedKey, next.encode());
    co_return next;
}
