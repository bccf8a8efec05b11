#pragma once

#include <QString>
#include <QtGlobal>

// Numbers the bands-list requests as they are sent and applies an answer only when no later-sent
// request's answer was applied before it, so a slow answer never undoes a newer one.
class BandsRequestOrder {
public:
    // The number of the request about to be sent.
    quint64 send() { return ++m_sent; }
    // Whether the answer to request n is applied; when it is not, the answer is stale.
    bool apply(quint64 n)
    {
        if (m_applied >= n)
            return false;
        m_applied = n;
        return true;
    }
    quint64 lastApplied() const { return m_applied; }

private:
    quint64 m_sent = 0;
    quint64 m_applied = 0;
};

// The bootstrap's line for a dropped answer (without its prefix).
inline QString staleBandsAnswerLine(quint64 request, quint64 applied)
{
    return QStringLiteral("dropped stale /v1/me/bands response - request %1 lost to a later-sent one (%2)").arg(request).arg(applied);
}
