#pragma once

#include "common/async/task.h"

#include <QString>
#include <optional>

// The user's choice about marketing e-mail, kept in the user's own cloud document users/<uid>.
class MarketingConsentStore {
public:
    virtual ~MarketingConsentStore() = default;

    // The stored "marketingOptIn"; none when the document or the field is missing. A failed read
    // reaches the caller.
    virtual Task<std::optional<bool>> readOptIn(QString uid) = 0;
    // Merge-writes the choice with the time it was made (UTC milliseconds). A failed write is
    // logged as "recordOptIn failed (<uid>): <error>" and reaches the caller, whose switch goes back.
    virtual Task<> recordOptIn(bool optIn, QString uid) = 0;
};
