#include "chart/chordpro/lyric_line.h"

#include "chart/chordpro/bracket_label.h"
#include "chart/chordpro/chart_text_writer.h"
#include "chart/chordpro/chart_transposition.h"
#include "common/text.h"

#include <algorithm>

namespace {

// A line of one chord and blanks around it ("[ Bridge]", "  [ Coda] ") reads back as a bracket
// label when the chord's display text is no chord. Written after one blank, as such a token was,
// it stays the same lyric line, so writing stays stable.
bool readsBackAsLabel(std::span<const ChordSegment> segments)
{
    const ChordSegment *chorded = nullptr;
    for (const ChordSegment &segment : segments) {
        if (!isWhiteSpaceOnly(segment.text()))
            return false;
        if (segment.chord()) {
            if (chorded)
                return false;
            chorded = &segment;
        }
    }
    return chorded && standaloneNonChordBracketLabel(u'[' + chorded->chord()->text() + u']');
}

} // namespace

const Line *LyricLine::transpose(ChartTransposition &transposition) const
{
    return m_hasChords ? transposition.movedLyricLine(*this) : nullptr;
}

void LyricLine::writeChordPro(ChartTextWriter &out) const
{
    const bool blankBeforeChord = m_segmentCount <= 2 && readsBackAsLabel(segments());
    for (const ChordSegment &segment : segments()) {
        if (segment.chord()) {
            out += blankBeforeChord ? QStringView(u"[ ") : QStringView(u"[");
            segment.chord()->appendText(out);
            out += u']';
        }
        out += segment.text();
    }
    out += u'\n';
}

QString LyricLine::toString() const
{
    QString out = QStringLiteral("LyricLine([");
    bool first = true;
    for (const ChordSegment &segment : segments()) {
        if (!first)
            out += QStringLiteral(", ");
        out += segment.toString();
        first = false;
    }
    return out + QStringLiteral("])");
}

bool LyricLine::operator==(const LyricLine &other) const
{
    const std::span<const ChordSegment> mine = segments();
    const std::span<const ChordSegment> theirs = other.segments();
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end());
}
