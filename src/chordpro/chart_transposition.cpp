/*
 * Moves the chords of a chart by a fixed number of semitones. Items and lines call back into this
 * object from their transpose(), and a null result means that nothing changed, so the original is
 * shared instead of copied. New lines and chords go into one storage, made when first needed.
 */
#include "chordpro/chart_transposition.h"

#include "chordpro/chart_storage.h"
#include "chordpro/lyric_line.h"

ChartTransposition::ChartTransposition(int semitones, qsizetype textSize) : m_semitones(semitones), m_textSize(textSize)
{
}

ChartTransposition::~ChartTransposition() = default;

SongItemPtr ChartTransposition::item(const SongItemPtr &item)
{
    SongItemPtr moved = item->transpose(*this);
    return moved ? moved : item;
}

LinePtr ChartTransposition::line(const LinePtr &line)
{
    LinePtr moved = line->transpose(*this);
    if (!moved)
        return line;
    // The moved line still shows the texts of the line it came from.
    storage().keepAlive(line);
    return moved;
}

LinePtr ChartTransposition::movedLyricLine(const LyricLine &line)
{
    m_segments.clear();
    for (const ChordSegment &segment : line.segments())
        m_segments.emplace_back(segment.chord() ? moved(*segment.chord()) : nullptr, segment.text());
    const LyricLine *movedLine = storage().addLyricLine(m_segments, line.hasChords());
    return ChartStorage::share(m_storage, movedLine);
}

ChartStorage &ChartTransposition::storage()
{
    // The storage gets an empty text because moved lines keep viewing the old one.
    if (!m_storage)
        m_storage = std::make_shared<ChartStorage>(QString(), ChartStorage::blockBytesFor(m_textSize));
    return *m_storage;
}

const Chord *ChartTransposition::moved(const Chord &chord)
{
    // Keyed by address, so a chord object used by many segments is transposed and stored once.
    const Chord *&moved = m_moved[&chord];
    if (!moved)
        moved = storage().keepChord(chord.transpose(m_semitones));
    return moved;
}
