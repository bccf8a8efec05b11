#pragma once

#include "common/observable/listeners.h"

#include <QDateTime>
#include <optional>

// What identifies a song's stored art: a new attach changes one of the two.
struct SongArtStamp {
    qint64 byteSize = 0;
    QDateTime updatedAt;
    friend bool operator==(const SongArtStamp &, const SongArtStamp &) = default;
};

// The art of one song, for views: nothing when the song has no art. Listeners hear of every
// real change, and once more when the art folder becomes known.
class SongArtVersion {
public:
    using Value = std::optional<SongArtStamp>;

    explicit SongArtVersion(Value value) : m_value(std::move(value)) {}

    const Value &value() const { return m_value; }

    void set(Value next)
    {
        if (next == m_value)
            return;
        m_value = std::move(next);
        m_listeners.deliver(m_value);
    }

    void notifyListeners() { m_listeners.deliver(m_value); }

    [[nodiscard]] Subscription subscribe(Listeners<Value>::Callback callback) { return m_listeners.add(std::move(callback)); }
    void subscribe(QObject *owner, Listeners<Value>::Callback callback) { m_listeners.add(owner, std::move(callback)); }

    // Drops every listener.
    void dispose() { m_listeners = Listeners<Value>(); }

private:
    Value m_value;
    Listeners<Value> m_listeners;
};
