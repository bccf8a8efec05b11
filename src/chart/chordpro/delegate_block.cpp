/*
 * Recognises the names that open and close delegate blocks by cutting off a fixed prefix and
 * looking up the rest in one list, so a notation added there works for both.
 */
#include "chart/chordpro/delegate_block.h"

namespace {

constexpr QStringView kDelegates[] = {u"abc", u"ly", u"svg", u"textblock"};

std::optional<QStringView> delegateAfter(QStringView name, QStringView prefix)
{
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QStringView notation = name.sliced(prefix.size());
    for (QStringView delegate : kDelegates) {
        // Hands back the table's literal, not the slice, which would die with the caller's text.
        if (notation == delegate)
            return delegate;
    }
    return std::nullopt;
}

} // namespace

std::optional<QStringView> delegateOpenedBy(QStringView canonicalName)
{
    return delegateAfter(canonicalName, u"start_of_");
}

std::optional<QStringView> delegateClosedBy(QStringView canonicalName)
{
    return delegateAfter(canonicalName, u"end_of_");
}
