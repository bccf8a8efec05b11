#pragma once

#include "common/async/life_guard.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <memory>
#include <optional>

class MarketingConsentStore;
class SerialQueue;

// What the e-mail preferences dialog shows and does: the stored choice read once at creation
// (none without a store, or the read's failure), and each change shown at once and written
// through the run's queue of consent writes, so the writes land in click order even after the
// dialog has closed. A failed write puts the switch back and says so, unless a later click has
// changed it since. An answer that comes after the model is gone is dropped.
class EmailPreferencesModel {
public:
    struct State {
        bool loading = true;
        bool optIn = false;
        // A failed read: shown instead of the switch.
        std::optional<QString> errorText;
        // A failed write: shown under the switch.
        std::optional<QString> saveErrorText;
        bool operator==(const State &) const = default;
    };

    // The store may be none; the queue and the store outlive the model's writes.
    EmailPreferencesModel(MarketingConsentStore *store, QString uid, SerialQueue &consentWrites);
    ~EmailPreferencesModel();
    EmailPreferencesModel(const EmailPreferencesModel &) = delete;
    EmailPreferencesModel &operator=(const EmailPreferencesModel &) = delete;

    ValueHolder<State> &state() { return m_state; }
    bool hasStore() const { return m_store != nullptr; }
    // The row's new value: shown at once, written after every earlier write has completed.
    void toggle(bool optIn);

private:
    void load();
    void writeFailed(quint64 click, const QString &error);

    MarketingConsentStore *m_store;
    QString m_uid;
    SerialQueue &m_consentWrites;
    ValueHolder<State> m_state;
    quint64 m_clicks = 0;
    LifeGuard m_life;
};
