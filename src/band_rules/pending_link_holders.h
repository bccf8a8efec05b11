#pragma once

#include "common/observable/value_holder.h"

#include <QString>
#include <optional>

// App-wide holders of what links handed over: the app home opens the join prompt for a pending
// code and the import for a pending file, and takes the value when it does.
class PendingLinkValue {
public:
    const std::optional<QString> &value() const { return m_value.value(); }
    // A new value always notifies, even one equal to the last.
    void set(QString value);
    // The value, which is cleared.
    std::optional<QString> take();
    ValueHolder<std::optional<QString>> &changes() { return m_value; }

private:
    ValueHolder<std::optional<QString>> m_value;
};

// A join code from a link; the empty text opens the join prompt empty.
class PendingJoinCode : public PendingLinkValue {
public:
    static PendingJoinCode &instance();
};

// A file address from a link.
class PendingImportFile : public PendingLinkValue {
public:
    static PendingImportFile &instance();
};
