/*
 * Sorts the links the host hands over into join codes and files and passes them to two callbacks.
 * The launching link is handled inside start, later ones through the registered listener, and both
 * go through handle.
 */
#include "band/join_link_listener.h"

#include "band/incoming_links.h"
#include "band_rules/join_links.h"
#include "common/errors.h"
#include "common/log.h"

JoinLinkListener::JoinLinkListener(IncomingLinks &links, QString webHost) : m_links(links), m_webHost(std::move(webHost)) {}

void JoinLinkListener::start(OnJoinCode onJoinCode, OnFile onFile)
{
    // Stored first, because handle may call them for the launching link just below.
    m_onJoinCode = std::move(onJoinCode);
    m_onFile = std::move(onFile);
    // Caught on its own, so a failing launching link does not stop the listener from being
    // registered.
    try {
        const QString initial = m_links.initialLink();
        if (!initial.isEmpty())
            handle(initial);
    } catch (...) {
        logDebug(QStringLiteral("JoinLinkListener: getInitialLink failed: ") + describeException(std::current_exception()));
    }
    m_links.setListener([this](const QString &link) {
        try {
            handle(link);
        } catch (...) {
            logDebug(QStringLiteral("JoinLinkListener: link stream failed: ") + describeException(std::current_exception()));
        }
    });
}

void JoinLinkListener::handle(const QString &address) const
{
    if (address.size() > kMaxIncomingLinkLength)
        return;
    if (isJoinLink(address, m_webHost))
        m_onJoinCode(parseJoinLinkCode(address, m_webHost).value_or(QString()));
    else if (isFileLink(address))
        m_onFile(address);
}
