#pragma once

#include "chart/chordpro/chord_segment.h"
#include "chart/chordpro/line.h"
#include "chart/chordpro/song_item.h"

#include "chart/chordpro/small_hash_table.h"

#include <memory>
#include <span>
#include <vector>

class ChartStorage;
class LyricLine;
class Section;

// One transposition of a chart by a number of semitones: each distinct chord is moved once, and
// the moved lines are stored together in one storage that keeps the texts they show alive.
class ChartTransposition {
public:
    // `textSize`: the size of the chart text, to size the storage of the moved lines.
    ChartTransposition(int semitones, qsizetype textSize);
    ~ChartTransposition();

    int semitones() const { return m_semitones; }

    // The item or line moved, or the very one given when it does not change. A moved line lives
    // in this transposition's storage, which keeps the item it came from alive.
    SongItemPtr item(const SongItemPtr &item);
    const Line *line(const Line &line);

    // For LyricLine::transpose: the line with its chords moved, in this transposition's storage.
    const Line *movedLyricLine(const LyricLine &line);
    // For MetaDirective::transpose: the directive with a new value, in this transposition's storage.
    SongItemPtr directive(const QString &name, QString value);
    // For Section::transpose: the section over the given lines, in this transposition's storage.
    SongItemPtr section(const Section &section, std::span<const Line *const> lines);

private:
    ChartStorage &storage();
    const Chord *moved(const Chord &chord);

    int m_semitones;
    qsizetype m_textSize;
    std::shared_ptr<ChartStorage> m_storage;
    SmallHashTable<const Chord *, const Chord *, AddressKey> m_moved;
    std::vector<ChordSegment> m_segments;
};
