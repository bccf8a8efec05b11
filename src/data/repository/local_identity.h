#pragma once

#include "common/async/task.h"
#include "common/observable/broadcast.h"

#include <QObject>
#include <QString>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The attribution stored for authors and owners while nobody is signed in.
inline const QString kLocalUser = QStringLiteral("local-user");

// Who is signed in, as the data layer stamps it. Made once by the application and passed to
// whoever needs it; the accounts subsystem is its only writer. Used on the UI thread only.
class LocalIdentity {
public:
    LocalIdentity() = default;
    LocalIdentity(const LocalIdentity &) = delete;
    LocalIdentity &operator=(const LocalIdentity &) = delete;
    ~LocalIdentity();

    const std::optional<QString> &uid() const { return m_uid; }
    // A different value is stored and announced; the same value does nothing.
    void setUid(std::optional<QString> uid);

    bool isAnonymous() const { return m_isAnonymous; }
    // A different value is stored and announces the current uid.
    void setIsAnonymous(bool isAnonymous);

    // The uid after each change, delivered after the writing call returns, in write order;
    // a listener gets only the changes after it subscribed.
    Broadcast<std::optional<QString>> &identityChanges() { return m_identityChanges; }

    // Completes authResolved once; later calls do nothing.
    void markAuthResolved();
    bool isAuthResolved() const { return m_authResolved; }
    // Finishes once the first authentication state is known.
    Task<> authResolved();

    // The author stamp of a local write: the uid, or "local-user" while signed out.
    QString updatedBy() const { return m_uid.value_or(kLocalUser); }

private:
    struct ResolvedAwaiter {
        LocalIdentity *identity;
        bool await_ready() const noexcept { return identity->m_authResolved; }
        void await_suspend(std::coroutine_handle<> handle) { identity->m_resolvedWaiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    void announce();

    std::optional<QString> m_uid;
    bool m_isAnonymous = false;
    bool m_authResolved = false;
    std::vector<std::coroutine_handle<>> m_resolvedWaiters;
    Broadcast<std::optional<QString>> m_identityChanges;
    std::unique_ptr<QObject> m_deliveries = std::make_unique<QObject>(); // posted events end with it
};

// The author stamp of a local write.
QString currentUpdatedBy(const LocalIdentity &identity);

// The owner-uid provider of the song repository and the note sync store: the uid at the
// moment of each call, nothing while signed out.
using OwnerUidProvider = std::function<std::optional<QString>()>;
OwnerUidProvider liveSyncOwnerUid(const LocalIdentity &identity);
