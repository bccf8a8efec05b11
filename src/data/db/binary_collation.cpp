#include "data/db/binary_collation.h"

#include <algorithm>

namespace {

// Moves the surrogates above U+E000..U+FFFF, so that code units compare as code points.
char16_t codePointRank(char16_t unit)
{
    if (unit < 0xD800)
        return unit;
    return unit >= 0xE000 ? char16_t(unit - 0x800) : char16_t(unit + 0x2000);
}

} // namespace

bool precedesInBinaryCollation(const QString &a, const QString &b)
{
    const auto [left, right] = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend());
    if (right == b.cend())
        return false;
    if (left == a.cend())
        return true;
    return codePointRank(left->unicode()) < codePointRank(right->unicode());
}
