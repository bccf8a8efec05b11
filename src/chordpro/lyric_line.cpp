#include "chordpro/lyric_line.h"

#include <algorithm>

LyricLine::LyricLine(QList<ChordSegment> segments)
    : m_segments(std::move(segments)),
      m_hasChords(std::any_of(m_segments.cbegin(), m_segments.cend(),
                              [](const ChordSegment &segment) { return segment.chord().has_value(); }))
{
}

std::shared_ptr<const LyricLine> LyricLine::parse(QStringView line)
{
    QList<ChordSegment> segments;
    QString buffer;
    std::optional<Chord> pending;
    const auto finishSegment = [&] {
        if (pending || !buffer.isEmpty())
            segments.append(ChordSegment(std::move(pending), std::move(buffer)));
        pending.reset();
        buffer = QString();
    };
    qsizetype i = 0;
    while (i < line.size()) {
        const qsizetype open = line.indexOf(u'[', i);
        if (open < 0) {
            buffer.append(line.mid(i));
            break;
        }
        buffer.append(line.mid(i, open - i));
        const qsizetype close = line.indexOf(u']', open + 1);
        if (close < 0) {
            buffer.append(line.mid(open));
            break;
        }
        finishSegment();
        pending = Chord::parse(line.mid(open + 1, close - open - 1));
        i = close + 1;
    }
    finishSegment();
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
    for (const ChordSegment &segment : m_segments) {
        if (segment.chord()) {
            buffer += u'[';
            buffer += segment.chord()->text();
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
