/*
 * Keeps one shared object for blank lines, which hold no state to tell them apart.
 */
#include "chordpro/empty_line.h"

std::shared_ptr<const EmptyLine> EmptyLine::instance()
{
    // Built on the first call; C++ makes this initialisation thread-safe.
    static const std::shared_ptr<const EmptyLine> shared = std::make_shared<const EmptyLine>(Token{});
    return shared;
}

LinePtr EmptyLine::transpose(int) const
{
    return shared_from_this();
}

void EmptyLine::writeChordPro(QString &buffer) const
{
    buffer += u'\n';
}

QString EmptyLine::toString() const
{
    return QStringLiteral("EmptyLine()");
}
