#include "chordpro/lyric_line.h"

#include "chordpro/bracket_label.h"
#include "common/text.h"

#include <algorithm>

namespace {

// A line of one chord and blanks around it ("[ Bridge]", "  [ Coda] ") reads back as a bracket
// label when the chord's display text is no chord. Written after one blank, as such a token was,
// it stays the same lyric line, so writing stays stable.
bool readsBackAsLabel(const QList<ChordSegment> &segments)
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

LyricLine::LyricLine(QList<ChordSegment> segments)
    : m_segments(std::move(segments)),
      m_hasChords(std::any_of(m_segments.cbegin(), m_segments.cend(),
                              [](const ChordSegment &segment) { return segment.chord().has_value(); }))
{
}

std::shared_ptr<const LyricLine> LyricLine::parse(QStringView line)
{
    // A segment's text is always one run of the line: it ends at the next chord, or runs to
    // the end of the line (an unclosed "[" included).
    const char16_t *const data = line.utf16();
    const qsizetype size = line.size();
    QList<ChordSegment> segments;
    segments.reserve(std::count(data, data + size, u'[') + 1);
    std::optional<Chord> pending;
    qsizetype textStart = 0;
    const auto finishSegment = [&](qsizetype textEnd) {
        if (pending || textEnd > textStart)
            segments.emplaceBack(std::move(pending), line.mid(textStart, textEnd - textStart).toString());
        pending.reset();
    };
    for (qsizetype open = 0; open < size; ++open) {
        if (data[open] != u'[')
            continue;
        qsizetype close = open + 1;
        while (close < size && data[close] != u']')
            ++close;
        if (close == size)
            break;
        finishSegment(open);
        pending = Chord::parse(line.mid(open + 1, close - open - 1));
        textStart = close + 1;
        open = close;
    }
    finishSegment(size);
    return std::make_shared<const LyricLine>(std::move(segments));
}

LinePtr LyricLine::transpose(int semitones) const
{
    QList<ChordSegment> moved;
    moved.reserve(m_segments.size());
    for (const ChordSegment &segment : m_segments) {
        if (segment.chord())
            moved.append(ChordSegment(segment.chord()->transpose(semitones), segment.text()));
        else
            moved.append(segment);
    }
    return std::make_shared<const LyricLine>(std::move(moved));
}

void LyricLine::writeChordPro(QString &buffer) const
{
    const bool blankBeforeChord = m_segments.size() <= 2 && readsBackAsLabel(m_segments);
    for (const ChordSegment &segment : m_segments) {
        if (segment.chord()) {
            buffer += blankBeforeChord ? QStringView(u"[ ") : QStringView(u"[");
            segment.chord()->appendText(buffer);
            buffer += u']';
        }
        buffer += segment.text();
    }
    buffer += u'\n';
}

QString LyricLine::toString() const
{
    QString out = QStringLiteral("LyricLine([");
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += m_segments[i].toString();
    }
    return out + QStringLiteral("])");
}
