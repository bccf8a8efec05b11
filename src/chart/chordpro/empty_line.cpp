/*
 * Serves one shared blank line, made on first use. It holds no state, so any number of sections
 * can point at it and transposing leaves it alone.
 */
#include "chart/chordpro/empty_line.h"

#include "chart/chordpro/chart_text_writer.h"

std::shared_ptr<const EmptyLine> EmptyLine::instance()
{
    static const std::shared_ptr<const EmptyLine> shared = std::make_shared<const EmptyLine>(Token{});
    return shared;
}

const Line *EmptyLine::transpose(ChartTransposition &) const
{
    return nullptr;
}

void EmptyLine::writeChordPro(ChartTextWriter &out) const
{
    out += u'\n';
}

QString EmptyLine::toString() const
{
    return QStringLiteral("EmptyLine()");
}
