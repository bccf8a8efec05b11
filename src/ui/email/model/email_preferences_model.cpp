/*
 * Holds the state of a marketing opt-in switch: the constructor starts an asynchronous read that
 * fills it, and toggle() changes it at once and then queues the write. Reads and writes run as
 * detached tasks, so a shared flag, cleared in the destructor, keeps a late read from calling into
 * a destroyed model.
 */
#include "ui/email/model/email_preferences_model.h"

#include "auth/account/marketing_consent_store.h"
#include "common/async/fire_and_forget.h"
#include "common/async/serial_queue.h"
#include "common/errors.h"

namespace {

// Reads the stored choice; the model hears of the answer only while it lives.
Task<> readConsent(MarketingConsentStore &store, QString uid, std::shared_ptr<bool> alive,
                   std::function<void(EmailPreferencesModel::State)> answer)
{
    EmailPreferencesModel::State next;
    next.loading = false;
    try {
        const std::optional<bool> stored = co_await store.readOptIn(uid);
        // A user with no stored choice is shown as opted out.
        next.optIn = stored.value_or(false);
    } catch (...) {
        next.errorText = QStringLiteral("Could not load email preferences: ") + describeException(std::current_exception());
    }
    if (*alive)
        answer(std::move(next));
}

} // namespace

EmailPreferencesModel::EmailPreferencesModel(MarketingConsentStore *store, QString uid, SerialQueue &consentWrites)
    : m_store(store), m_uid(std::move(uid)), m_consentWrites(consentWrites)
{
    load();
}

EmailPreferencesModel::~EmailPreferencesModel()
{
    *m_alive = false;
}

void EmailPreferencesModel::load()
{
    if (m_store == nullptr) {
        m_state.set(State{false, false, QStringLiteral("Email preferences aren't available right now.")});
        return;
    }
    fireAndForget(readConsent(*m_store, m_uid, m_alive, [this](State next) { m_state.set(std::move(next)); }),
                  QStringLiteral("email preferences read"));
}

void EmailPreferencesModel::toggle(bool optIn)
{
    if (m_store == nullptr)
        return;
    // Starting from a copy of the current state keeps its other fields; the switch moves before
    // the write has finished.
    State next = m_state.value();
    next.optIn = optIn;
    m_state.set(std::move(next));
    // The job captures the store pointer and a copy of the uid, not the model, so a queued write
    // does not depend on the model's lifetime. The store has to outlive it.
    fireAndForget(m_consentWrites.run([store = m_store, optIn, uid = m_uid] { return store->recordOptIn(optIn, uid); }),
                  QStringLiteral("marketing consent write"));
}
