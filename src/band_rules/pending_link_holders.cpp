/*
 * Keeps one holder per kind of link for the whole process; a newer value replaces one not yet
 * taken.
 */
#include "band_rules/pending_link_holders.h"

void PendingLinkValue::set(QString value)
{
    // Clearing first makes an equal value count as a change.
    m_value.set(std::nullopt);
    m_value.set(std::move(value));
}

std::optional<QString> PendingLinkValue::take()
{
    std::optional<QString> taken = m_value.value();
    m_value.set(std::nullopt);
    return taken;
}

PendingJoinCode &PendingJoinCode::instance()
{
    static PendingJoinCode holder;
    return holder;
}

PendingImportFile &PendingImportFile::instance()
{
    static PendingImportFile holder;
    return holder;
}
