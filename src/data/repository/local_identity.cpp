/*
 * Keeps the current identity, announces its changes through the event loop and resumes coroutines
 * waiting for authentication to resolve.
 */
#include "data/repository/local_identity.h"

#include <QMetaObject>

LocalIdentity::~LocalIdentity() = default;

void LocalIdentity::setUid(std::optional<QString> uid)
{
    if (uid == m_uid)
        return;
    m_uid = std::move(uid);
    announce();
}

void LocalIdentity::setIsAnonymous(bool isAnonymous)
{
    if (isAnonymous == m_isAnonymous)
        return;
    m_isAnonymous = isAnonymous;
    announce();
}

void LocalIdentity::announce()
{
    // Copies the uid now, so two quick changes deliver two values, not the latest twice.
    QMetaObject::invokeMethod(
        m_deliveries.get(), [this, uid = m_uid] { m_identityChanges.publish(uid); }, Qt::QueuedConnection);
}

void LocalIdentity::markAuthResolved()
{
    if (m_authResolved)
        return;
    // Set before resuming, so a resumed coroutine that awaits again does not suspend.
    m_authResolved = true;
    for (std::coroutine_handle<> handle : std::exchange(m_resolvedWaiters, {}))
        handle.resume();
}

Task<> LocalIdentity::authResolved()
{
    ResolvedAwaiter awaiter{this};
    co_await awaiter;
}

QString currentUpdatedBy(const LocalIdentity &identity)
{
    return identity.updatedBy();
}

OwnerUidProvider liveSyncOwnerUid(const LocalIdentity &identity)
{
    // Holds a reference, so the identity must outlive the provider.
    return [&identity] { return identity.uid(); };
}
