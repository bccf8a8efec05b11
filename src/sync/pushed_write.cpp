/*
 * Recognizes a pushed write in a stored document by its time and, when one was pushed, its author.
 * Times are compared as whole numbers, so a pushed 1500 matches a stored 1500.0 or 1500.7.
 */
#include "sync/pushed_write.h"

#include <cmath>

namespace {

// The integer part of a JSON number, exact for every integer the cloud documents hold.
std::optional<long double> integerPart(const Json &value)
{
    if (value.is_number_integer())
        return value.is_number_unsigned() ? static_cast<long double>(value.get<std::uint64_t>())
                                          : static_cast<long double>(value.get<std::int64_t>());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Infinity and NaN count as no number, so they match nothing, not even each other.
        if (!std::isfinite(number))
            return std::nullopt;
        return std::trunc(static_cast<long double>(number));
    }
    return std::nullopt;
}

} // namespace

bool matchesPushedWrite(const Json &storedUpdatedAt, const Json &storedUpdatedBy, const Json &pushedUpdatedAt,
                        const std::optional<QString> &pushedUpdatedBy)
{
    const std::optional<long double> stored = integerPart(storedUpdatedAt);
    const std::optional<long double> pushed = integerPart(pushedUpdatedAt);
    if (!stored || !pushed || *stored != *pushed)
        return false;
    if (!pushedUpdatedBy)
        return true;
    // A stored author that is missing or not a string fails the match once the push named one.
    return storedUpdatedBy.is_string() && fromStdString(storedUpdatedBy.get<std::string>()) == *pushedUpdatedBy;
}
