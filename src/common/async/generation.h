#pragma once

#include <QtGlobal>

// Drops results that arrive after the world moved on: take a ticket before the work,
// and keep the result only while the ticket is still current.
class Generation {
public:
    quint64 advance() { return ++m_current; }
    quint64 current() const { return m_current; }
    bool isCurrent(quint64 ticket) const { return ticket == m_current; }

private:
    quint64 m_current = 0;
};
