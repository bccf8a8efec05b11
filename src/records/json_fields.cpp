/*
 * Reads a JSON value as an integer or text without converting between types: the text "5" is no
 * number. jsonTruncatedNumber handles floats itself and leaves the rest to jsonInteger.
 */
#include "records/json_fields.h"

#include <cmath>
#include <limits>

std::optional<qint64> jsonInteger(const Json &value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // An unsigned value may exceed the signed range: 9223372036854775808 is one too many and
        // gives nothing.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<qint64> jsonTruncatedNumber(const Json &value)
{
    if (!value.is_number_float())
        return jsonInteger(value);
    const double number = std::trunc(value.get<double>());
    // 2^63 is exactly representable; anything at or past it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // The lower test is strict because -2^63 itself still fits.
    if (!std::isfinite(number) || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<QString> jsonText(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    return fromStdString(value.get<std::string>());
}
