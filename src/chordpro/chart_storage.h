#pragma once

#include "chordpro/chord_segment.h"
#include "chordpro/line.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <deque>
#include <memory>
#include <memory_resource>
#include <span>
#include <vector>

class LyricLine;
class TabLine;

// What the lines of a chart point into: one copy of the chart text, its distinct chords, and the
// lyric and tab lines with their segments, side by side in a few large blocks. It is filled while
// a chart is parsed (or transposed, or its references expanded) and never changes after; every
// LinePtr to one of its lines keeps it alive, so texts and chords seen through a line stay valid
// as long as the line is held.
class ChartStorage {
public:
    // `text` is kept (shared, not copied, when it is a QString); `blockBytes` sizes the first
    // block of lines and segments.
    ChartStorage(QString text, qsizetype blockBytes);
    ChartStorage(const ChartStorage &) = delete;
    ChartStorage &operator=(const ChartStorage &) = delete;

    QStringView text() const { return m_text; }

    // The first block for the lines of a chart text of this size: what a typical chart needs,
    // and for a long chart a start from which the blocks grow without leaving much unused.
    static qsizetype blockBytesFor(qsizetype textSize);

    // Building; the results live as long as the storage.
    const Chord *keepChord(Chord chord);
    QStringView keepText(QString text);
    const LyricLine *addLyricLine(std::span<const ChordSegment> segments, bool hasChords);
    const TabLine *addTabLine(QStringView text);
    // Keeps another owner alive (the storage that chords or texts seen here belong to); an owner
    // kept just before is not kept twice.
    void keepAlive(std::shared_ptr<const void> owner);

    // A line of this storage as a LinePtr that keeps the storage alive.
    static LinePtr share(const std::shared_ptr<ChartStorage> &storage, const Line *line)
    {
        return LinePtr(storage, line);
    }

private:
    QString m_text;
    std::deque<Chord> m_chords;
    QList<QString> m_texts;
    std::vector<std::shared_ptr<const void>> m_owners;
    // Lines and segments are views and pointers only: the blocks are released without running
    // their destructors. Each next block is half as large again as the last.
    std::pmr::monotonic_buffer_resource m_block;
};
