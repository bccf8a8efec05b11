/*
 * Moves the items and lines of one chart by a fixed number of semitones. item() and line() leave
 * the decision to the object itself, whose changed form is then built by movedLyricLine(),
 * directive() or section(). These share one storage and one table of chords already moved.
 */
#include "chart/chordpro/chart_transposition.h"

#include "chart/chordpro/chart_storage.h"
#include "chart/chordpro/lyric_line.h"
#include "chart/chordpro/meta_directive.h"
#include "chart/chordpro/section.h"

ChartTransposition::ChartTransposition(int semitones, qsizetype textSize) : m_semitones(semitones), m_textSize(textSize)
{
}

ChartTransposition::~ChartTransposition() = default;

SongItemPtr ChartTransposition::item(const SongItemPtr &item)
{
    SongItemPtr moved = item->transpose(*this);
    if (!moved)
        return item;
    // A moved section shares the lines that did not move, and its moved lines still show the
    // texts of the lines they came from.
    storage().keepAlive(item);
    return moved;
}

const Line *ChartTransposition::line(const Line &line)
{
    const Line *moved = line.transpose(*this);
    // An unchanged line comes back as the address of the argument, so the caller must not pass a
    // temporary.
    return moved ? moved : &line;
}

const Line *ChartTransposition::movedLyricLine(const LyricLine &line)
{
    // The buffer is reused from line to line, so the previous line's segments have to go first.
    m_segments.clear();
    for (const ChordSegment &segment : line.segments())
        m_segments.emplace_back(segment.chord() ? moved(*segment.chord()) : nullptr, segment.text());
    return storage().addLyricLine(m_segments, line.hasChords());
}

SongItemPtr ChartTransposition::directive(const QString &name, QString value)
{
    ChartStorage &kept = storage();
    return ChartStorage::share(m_storage, kept.make<MetaDirective>(name, kept.keepText(std::move(value))));
}

SongItemPtr ChartTransposition::section(const Section &section, std::span<const Line *const> lines)
{
    return ChartStorage::share(m_storage, storage().addSection(section.kind(), section.label(), lines, section.startLineAsWritten(),
                                                                   section.delegate()));
}

ChartStorage &ChartTransposition::storage()
{
    // Created on first request, so a transposition that moves nothing makes no storage.
    if (!m_storage)
        m_storage = ChartStorage::create(QString(), ChartStorage::blockBytesFor(m_textSize));
    return *m_storage;
}

const Chord *ChartTransposition::moved(const Chord &chord)
{
    // The reference points into the table, so assigning through it records the result for later
    // segments with the same chord pointer. Nothing may insert into the table before that
    // assignment.
    const Chord *&moved = m_moved[&chord];
    if (!moved)
        moved = storage().makeFrom<Chord>([&] { return chord.transpose(m_semitones); });
    return moved;
}
