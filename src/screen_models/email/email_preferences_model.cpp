/*
 * Loads one user's stored e-mail choice and writes each change of it, through two free coroutines
 * that do the waiting. The constructor starts the read, and a toggle updates the state before its
 * write is queued. Both coroutines hold a life token and report through a callback, which they
 * call only while the token is alive. Writes can therefore finish after the model has been
 * destroyed.
 */
#include "screen_models/email/email_preferences_model.h"

#include "common/async/fire_and_forget.h"
#include "common/async/serial_queue.h"
#include "common/errors.h"
#include "sync/account/marketing_consent_store.h"

namespace {

// Reads the stored choice; the model hears of the answer only while it lives.
Task<> readConsent(MarketingConsentStore &store, QString uid, LifeToken alive,
                   std::function<void(EmailPreferencesModel::State)> answer)
{
    // Loading is cleared before the read, so success and failure alike end the loading state.
    EmailPreferencesModel::State next;
    next.loading = false;
    try {
        const std::optional<bool> stored = co_await store.readOptIn(uid);
        // A user with no stored choice is shown as not opted in.
        next.optIn = stored.value_or(false);
    } catch (...) {
        next.errorText = QStringLiteral("Could not load email preferences: ") + describeException(std::current_exception());
    }
    if (alive)
        answer(std::move(next));
}

// Writes the choice after every earlier write; the model hears of a failure only while it lives.
Task<> writeConsent(SerialQueue &queue, MarketingConsentStore &store, bool optIn, QString uid, LifeToken alive,
                    std::function<void(QString)> failed)
{
    std::optional<QString> failure;
    try {
        // The choice and uid are captured by value, because the queue may run this after later
        // clicks have changed the model. The store is held by reference and must outlive the
        // queued write.
        Task<> written = queue.run([&store, optIn, uid] { return store.recordOptIn(optIn, uid); });
        co_await written;
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    // The token is tested after the wait, since the callback captures the model's raw pointer.
    if (failure && alive)
        failed(*failure);
}

} // namespace

EmailPreferencesModel::EmailPreferencesModel(MarketingConsentStore *store, QString uid, SerialQueue &consentWrites)
    : m_store(store), m_uid(std::move(uid)), m_consentWrites(consentWrites)
{
    load();
}

EmailPreferencesModel::~EmailPreferencesModel()
{
    // Ends the tokens so that pending coroutines skip their callbacks into this object.
    m_life.end();
}

void EmailPreferencesModel::load()
{
    if (m_store == nullptr) {
        m_state.set(State{false, false, QStringLiteral("Email preferences aren't available right now.")});
        return;
    }
    fireAndForget(readConsent(*m_store, m_uid, m_life.token(), [this](State next) { m_state.set(std::move(next)); }),
                  QStringLiteral("email preferences read"));
}

void EmailPreferencesModel::toggle(bool optIn)
{
    if (m_store == nullptr)
        return;
    State next = m_state.value();
    next.optIn = optIn;
    // An error from an earlier write is taken down as soon as a new choice is made.
    next.saveErrorText.reset();
    m_state.set(std::move(next));
    // Numbers this write so that its failure can be matched with the newest click. If click 1
    // fails after click 2, the numbers differ and the switch stays put.
    const quint64 click = ++m_clicks;
    fireAndForget(writeConsent(m_consentWrites, *m_store, optIn, m_uid, m_life.token(),
                               [this, click](const QString &error) { writeFailed(click, error); }),
                  QStringLiteral("marketing consent write"));
}

void EmailPreferencesModel::writeFailed(quint64 click, const QString &error)
{
    // A later click already shows the user's newer choice, written after this one.
    if (click != m_clicks)
        return;
    State next = m_state.value();
    next.optIn = !next.optIn;
    next.saveErrorText = QStringLiteral("Could not save email preferences: ") + error;
    m_state.set(std::move(next));
}
