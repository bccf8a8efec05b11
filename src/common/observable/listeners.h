#pragma once

#include "common/observable/subscription.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The listener list shared by the observables: listeners end with their owner object
// or their handle, and may subscribe or unsubscribe while an event is delivered.
template<typename T>
class Listeners {
public:
    using Callback = std::function<void(const T &)>;

    // Adds a listener that lives until the owner is destroyed.
    quint64 add(QObject *owner, Callback callback)
    {
        const quint64 id = addEntry(std::move(callback));
        Entry &entry = m_core->entries.back();
        entry.owner = owner;
        entry.hasOwner = true;
        entry.ownerGone = QObject::connect(owner, &QObject::destroyed, [weak = std::weak_ptr(m_core), id] {
            if (auto core = weak.lock())
                core->remove(id);
        });
        return id;
    }

    // Adds a listener that lives until the returned handle is released.
    Subscription add(Callback callback)
    {
        const quint64 id = addEntry(std::move(callback));
        return Subscription([weak = std::weak_ptr(m_core), id] {
            if (auto core = weak.lock())
                core->remove(id);
        });
    }

    // Delivers to one listener, if it is still subscribed.
    void deliverTo(quint64 id, const T &value)
    {
        auto core = m_core;
        if (Callback callback = core->callbackFor(id))
            callback(value);
    }

    // Delivers to every listener subscribed when delivery starts and still subscribed when its
    // turn comes, in subscription order, in one pass over the list.
    void deliver(const T &value)
    {
        auto core = m_core; // a listener may destroy the observable
        std::vector<quint64> ids;
        ids.reserve(core->entries.size());
        for (const Entry &entry : core->entries)
            ids.push_back(entry.id);
        // Entries stay sorted by id; listeners removed meanwhile only shift the later ones left.
        std::size_t at = 0;
        for (quint64 id : ids) {
            const std::vector<Entry> &entries = core->entries;
            at = std::min(at, entries.size());
            while (at > 0 && entries[at - 1].id >= id)
                --at;
            while (at < entries.size() && entries[at].id < id)
                ++at;
            if (at < entries.size() && entries[at].id == id && entries[at].isLive()) {
                const Callback callback = entries[at].callback; // the listener may unsubscribe itself
                callback(value);
            }
        }
    }

    std::size_t size() const { return m_core->entries.size(); }

    ~Listeners()
    {
        for (Entry &entry : m_core->entries)
            QObject::disconnect(entry.ownerGone);
    }

private:
    struct Entry {
        quint64 id = 0;
        Callback callback;
        bool hasOwner = false;
        QPointer<QObject> owner;
        QMetaObject::Connection ownerGone;

        bool isLive() const { return !hasOwner || owner; }
    };

    struct Core {
        std::vector<Entry> entries;
        quint64 nextId = 1;

        void remove(quint64 id)
        {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (it->id == id) {
                    QObject::disconnect(it->ownerGone);
                    entries.erase(it);
                    return;
                }
            }
        }

        Callback callbackFor(quint64 id) const
        {
            const auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                                [](const Entry &entry, quint64 wanted) { return entry.id < wanted; });
            return found != entries.end() && found->id == id && found->isLive() ? found->callback : Callback();
        }
    };

    quint64 addEntry(Callback callback)
    {
        Entry entry;
        entry.id = m_core->nextId++;
        entry.callback = std::move(callback);
        m_core->entries.push_back(std::move(entry));
        return m_core->entries.back().id;
    }

    std::shared_ptr<Core> m_core = std::make_shared<Core>();
};
