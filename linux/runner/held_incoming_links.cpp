#include "held_incoming_links.h"

HeldIncomingLinks::HeldIncomingLinks(const QStringList &launchLinks)
    : m_initial(launchLinks.value(0)), m_held(launchLinks.mid(1))
{
}

QString HeldIncomingLinks::initialLink()
{
    return std::exchange(m_initial, QString());
}

void HeldIncomingLinks::setListener(std::function<void(const QString &link)> listener)
{
    m_listener = std::move(listener);
    if (!m_listener)
        return;
    // A link that arrives while the held ones are delivered joins the end of the queue.
    while (!m_held.isEmpty() && m_listener)
        m_listener(m_held.takeFirst());
}

void HeldIncomingLinks::receive(const QString &link)
{
    if (m_listener && m_held.isEmpty())
        m_listener(link);
    else
        m_held << link;
}
