/*
 * Maps each section kind to its lower-case word, which the prefixed form is built on.
 */
#include "chart/chordpro/section_kind.h"

QString sectionKindWord(SectionKind kind)
{
    switch (kind) {
    case SectionKind::none: return QStringLiteral("none");
    case SectionKind::verse: return QStringLiteral("verse");
    case SectionKind::chorus: return QStringLiteral("chorus");
    case SectionKind::bridge: return QStringLiteral("bridge");
    case SectionKind::tab: return QStringLiteral("tab");
    case SectionKind::grid: return QStringLiteral("grid");
    }
    // Reached only by a value outside the enumerators; the prefixed form is then just
    // "SectionKind.".
    return QString();
}

QString toString(SectionKind kind)
{
    return QStringLiteral("SectionKind.") + sectionKindWord(kind);
}
