#pragma once

#include "chordpro/chord_segment.h"
#include "chordpro/line.h"

#include <QList>
#include <QStringView>

// A line of lyrics with inline chords ("Hello [G]world").
class LyricLine : public Line {
public:
    explicit LyricLine(QList<ChordSegment> segments);

    // Splits a chart line at its "[chord]" tokens; a "[" without a closing "]" and a lone "]"
    // are lyric text. Leading and trailing blanks stay in the segment texts.
    static std::shared_ptr<const LyricLine> parse(QStringView line);

    const QList<ChordSegment> &segments() const { return m_segments; }
    bool hasChords() const { return m_hasChords; }

    LinePtr transpose(int semitones) const override;
    void writeChordPro(QString &buffer) const override;
    QString toString() const override;

    bool operator==(const LyricLine &other) const { return m_segments == other.m_segments; }

private:
    QList<ChordSegment> m_segments;
    bool m_hasChords;
};
