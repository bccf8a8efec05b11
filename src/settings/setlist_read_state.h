#pragma once

#include "common/async/task.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <deque>

class Setlist;
class SettingsRepository;

// When the user last viewed each setlist, as the setlist's update time at that moment.
class SetlistReadState {
public:
    SetlistReadState() = default;
    explicit SetlistReadState(QMap<QString, QDateTime> lastViewed) : m_lastViewed(std::move(lastViewed)) {}

    const QMap<QString, QDateTime> &lastViewed() const { return m_lastViewed; }

    // Never viewed, or changed after it was last viewed.
    bool isUnread(const Setlist &setlist) const;
    bool isUnread(const QString &setlistId, const QDateTime &updatedAt) const;

    // A JSON object of id to ISO-8601 time with milliseconds; anything malformed reads as empty.
    static SetlistReadState decode(const QString &text);
    QString encode() const;

    static Task<SetlistReadState> load(SettingsRepository &store);

private:
    QMap<QString, QDateTime> m_lastViewed;
};

// Records views one after another, each reading the stored map afresh, so two screens marking
// different setlists never lose each other's entries. One per process.
class SetlistReadRecorder : public QObject {
    Q_OBJECT
public:
    explicit SetlistReadRecorder(SettingsRepository &store) : m_store(store) {}

    // A failed write fails only this call; later calls still run, in call order.
    Task<SetlistReadState> markViewed(QString setlistId, QDateTime updatedAt);

signals:
    void turnFinished();

private:
    SettingsRepository &m_store;
    quint64 m_nextTicket = 0;
    quint64 m_serving = 0;
};
