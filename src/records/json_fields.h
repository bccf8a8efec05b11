#pragma once

#include "common/json.h"

#include <QString>
#include <optional>

// Strict readers of JSON values; each returns nothing when the value has another type.

// An integer that fits 64 bits; floating-point values such as 2.0 are no integer.
std::optional<qint64> jsonInteger(const Json &value);

// Any finite number within 64 bits, truncated toward zero.
std::optional<qint64> jsonTruncatedNumber(const Json &value);

std::optional<QString> jsonText(const Json &value);
