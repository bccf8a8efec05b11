#pragma once

#include "common/json.h"

#include <QString>
#include <optional>

// Whether a document read back from the server carries the write this device pushed: both
// "updatedAt" values must be numbers with the same integer part (the server may hand back a
// real); when the push carried an "updatedBy", the stored one must equal it as well.
bool matchesPushedWrite(const Json &storedUpdatedAt, const Json &storedUpdatedBy, const Json &pushedUpdatedAt,
                        const std::optional<QString> &pushedUpdatedBy);
