/*
 * Builds the parts of a chart inside growing memory blocks and hands out plain pointers and views
 * to them. Lines and their lists are copied into raw block memory, while objects that need a
 * destructor go through make(), which links them into a list that the destructor walks. Other
 * owners are held in a separate list, for texts and chords that live elsewhere.
 */
#include "chordpro/chart_storage.h"

#include "chordpro/lyric_line.h"
#include "chordpro/section.h"
#include "chordpro/tab_line.h"

#include <algorithm>

namespace {

constexpr qsizetype kSmallestBlockBytes = 256;

template<typename T>
T *allocateIn(std::pmr::memory_resource &block, size_t count = 1)
{
    return static_cast<T *>(block.allocate(count * sizeof(T), alignof(T)));
}

} // namespace

ChartStorage::ChartStorage(QString text, qsizetype blockBytes)
    : m_text(std::move(text)), m_block(size_t(std::max(blockBytes, kSmallestBlockBytes)))
{
}

qsizetype ChartStorage::blockBytesFor(qsizetype textSize)
{
    // Lyric lines and their segments take about 2.2 bytes per character of a typical chart, its
    // sections with their lists of lines about 1 more, its distinct chords, comments and
    // directives about 2 KB more.
    constexpr qsizetype kChordsAndDirectivesBytes = 2 * 1024;
    constexpr qsizetype kLongChartFirstBlockBytes = 32 * 1024;
    // A text of 2000 characters asks for 7000 + 2048 = 9048 bytes; from 8778 characters on, the
    // upper limit applies.
    return std::min(textSize * 7 / 2 + kChordsAndDirectivesBytes, kLongChartFirstBlockBytes);
}

ChartStorage::~ChartStorage()
{
    // Runs from the last object made to the first. The blocks are members and are released after
    // this body, so the objects and the list nodes are still there.
    for (Destruction *destruction = m_lastDestruction; destruction; destruction = destruction->previous)
        destruction->destroy(destruction->object);
}

const Chord *ChartStorage::keepChord(Chord chord)
{
    return make<Chord>(std::move(chord));
}

QStringView ChartStorage::keepText(QString text)
{
    return *make<QString>(std::move(text));
}

const LyricLine *ChartStorage::addLyricLine(std::span<const ChordSegment> segments, bool hasChords)
{
    ChordSegment *kept = allocateIn<ChordSegment>(m_block, segments.size());
    // The segments are copied, so the caller may reuse its buffer, but the texts and chords they
    // point to are not and must be kept alive.
    std::uninitialized_copy(segments.begin(), segments.end(), kept);
    return new (allocateIn<LyricLine>(m_block)) LyricLine(std::span<const ChordSegment>(kept, segments.size()), hasChords);
}

const TabLine *ChartStorage::addTabLine(QStringView text)
{
    return new (allocateIn<TabLine>(m_block)) TabLine(text);
}

const Section *ChartStorage::addSection(SectionKind kind, std::optional<QStringView> label, std::span<const Line *const> lines,
                                        std::optional<QStringView> startLineAsWritten)
{
    const Line **kept = allocateIn<const Line *>(m_block, lines.size());
    std::copy(lines.begin(), lines.end(), kept);
    return make<Section>(kind, label, std::span<const Line *const>(kept, lines.size()), startLineAsWritten);
}

void ChartStorage::keepAlive(std::shared_ptr<const void> owner)
{
    // Compares owners, not addresses: pointers to two lines of one storage count as the same
    // owner. As only the last entry is looked at, owners A, B, A take three entries.
    const auto sameOwner = [&](const std::shared_ptr<const void> &kept) { return !kept.owner_before(owner) && !owner.owner_before(kept); };
    if (m_owners.empty() || !sameOwner(m_owners.back()))
        m_owners.push_back(std::move(owner));
}
