/*
 * Checks band ids and shortens band names; the two functions share no state.
 */
#include "band_rules/band_names.h"

#include <algorithm>

namespace {

constexpr qsizetype kMaxBandIdLength = 128;

} // namespace

bool isValidBandId(const QString &id)
{
    return !id.isEmpty() && id.size() <= kMaxBandIdLength && std::all_of(id.begin(), id.end(), [](QChar c) {
               return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                   || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
           });
}

QString boundedBandName(const QString &name)
{
    QString bounded = name.trimmed();
    if (bounded.size() <= kMaxBandNameLength)
        return bounded;
    qsizetype kept = kMaxBandNameLength;
    // A pair split between units 120 and 121 would leave half a character, so 119 units are kept.
    if (bounded.at(kept - 1).isHighSurrogate())
        --kept;
    // The cut can leave a space at the end.
    return bounded.left(kept).trimmed();
}
