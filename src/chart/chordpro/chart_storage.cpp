/*
 * Packs a chart's lines, sections and other parts into a few memory blocks that are released
 * together. create() takes the first block in one allocation with the storage object; adding parts
 * moves m_free towards m_end, and allocateInNewBlock chains another block when the rest is too
 * small. Parts stay at their address once placed, so pointers between them hold until the
 * destructor, which runs the recorded destructions before it frees the chained blocks.
 */
#include "chart/chordpro/chart_storage.h"

#include "chart/chordpro/lyric_line.h"
#include "chart/chordpro/section.h"
#include "chart/chordpro/tab_line.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr qsizetype kSmallestBlockBytes = 256;
constexpr size_t kBlockAlignment = alignof(std::max_align_t);

// Rounds up to a multiple of the alignment, which must be a power of two for the mask to work:
// with 16, 20 becomes 32 and 32 stays 32.
size_t alignedUp(size_t bytes)
{
    return (bytes + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
}

} // namespace

// The shared state of a storage with the storage's first block right behind it: one allocation
// where a short chart needs no other.
template<typename T>
struct FirstBlockAllocator {
    using value_type = T;

    FirstBlockAllocator(ChartStorage::FirstBlock &block) : block(block) {}
    template<typename U>
    FirstBlockAllocator(const FirstBlockAllocator<U> &other) : block(other.block)
    {
    }

    T *allocate(size_t count)
    {
        static_assert(alignof(T) <= kBlockAlignment);
        const size_t head = alignedUp(count * sizeof(T));
        char *memory = static_cast<char *>(::operator new(head + block.bytes));
        // The block starts at an aligned offset behind the shared state; create()'s local sees
        // this address through the reference.
        block.room = memory + head;
        return reinterpret_cast<T *>(memory);
    }
    // Frees the first block along with the storage. It must not touch block, a local of create()
    // that is gone by then.
    void deallocate(T *memory, size_t) noexcept { ::operator delete(memory); }

    template<typename U>
    bool operator==(const FirstBlockAllocator<U> &other) const
    {
        return &block == &other.block;
    }

    ChartStorage::FirstBlock &block;
};

std::shared_ptr<ChartStorage> ChartStorage::create(QString text, qsizetype blockBytes)
{
    // The allocator fills in where the block lies before the storage is made over it.
    FirstBlock block{nullptr, alignedUp(size_t(std::max(blockBytes, kSmallestBlockBytes)))};
    return std::allocate_shared<ChartStorage>(FirstBlockAllocator<ChartStorage>(block), std::move(text), block);
}

ChartStorage::ChartStorage(QString text, const FirstBlock &block)
    : m_text(std::move(text)), m_free(block.room), m_end(block.room + block.bytes), m_lastBlockBytes(block.bytes)
{
}

qsizetype ChartStorage::blockBytesFor(qsizetype textSize)
{
    // Lyric lines and their segments take about 2.2 bytes per character of a typical chart, its
    // sections with their lists of lines about 1 more, its distinct chords, comments and
    // directives about 2 KB more.
    constexpr qsizetype kChordsAndDirectivesBytes = 2 * 1024;
    constexpr qsizetype kLongChartFirstBlockBytes = 32 * 1024;
    // 1000 characters give 3500 + 2048 = 5548 bytes; from 8778 characters on the cap of 32768
    // applies.
    return std::min(textSize * 7 / 2 + kChordsAndDirectivesBytes, kLongChartFirstBlockBytes);
}

ChartStorage::~ChartStorage()
{
    // Runs from the last made to the first, and before any block is freed, since the objects and
    // these records lie in the blocks. m_owners is released only after this body.
    for (Destruction *destruction = m_lastDestruction; destruction; destruction = destruction->previous)
        destruction->destroy(destruction->object);
    while (LaterBlock *block = m_laterBlocks) {
        m_laterBlocks = block->previous;
        std::free(block);
    }
}

void *ChartStorage::allocateInNewBlock(size_t bytes, size_t alignment)
{
    const size_t header = alignedUp(sizeof(LaterBlock));
    // Half as large again as the last block, so 256 is followed by 384, or more for a big request.
    // Adding the alignment guarantees that the allocate() call at the end fits and does not come
    // back here. What was left of the previous block stays unused.
    const size_t blockBytes = alignedUp(std::max(m_lastBlockBytes + m_lastBlockBytes / 2, bytes + alignment));
    auto *block = static_cast<LaterBlock *>(std::malloc(header + blockBytes));
    if (!block)
        throw std::bad_alloc();
    block->previous = m_laterBlocks;
    m_laterBlocks = block;
    m_lastBlockBytes = blockBytes;
    m_free = reinterpret_cast<char *>(block) + header;
    m_end = m_free + blockBytes;
    return allocate(bytes, alignment);
}

QStringView ChartStorage::keepText(QString text)
{
    // Made as an object with a recorded destruction, because the QString owns the characters that
    // the view points to.
    return *make<QString>(std::move(text));
}

const LyricLine *ChartStorage::addLyricLine(std::span<const ChordSegment> segments, bool hasChords)
{
    // The segments are copied, so the caller may reuse its buffer for the next line; the texts
    // they view are not.
    ChordSegment *kept = allocateFor<ChordSegment>(segments.size());
    std::uninitialized_copy(segments.begin(), segments.end(), kept);
    return new (allocateFor<LyricLine>()) LyricLine(std::span<const ChordSegment>(kept, segments.size()), hasChords);
}

const TabLine *ChartStorage::addTabLine(QStringView text)
{
    return new (allocateFor<TabLine>()) TabLine(text);
}

const Section *ChartStorage::addSection(SectionKind kind, std::optional<QStringView> label, std::span<const Line *const> lines,
                                        std::optional<QStringView> startLineAsWritten, std::optional<QStringView> delegate)
{
    // Only the list of pointers is copied. The lines, and the texts behind the label and the other
    // views, must be kept by this storage or by an owner given to keepAlive().
    const Line **kept = allocateFor<const Line *>(lines.size());
    std::copy(lines.begin(), lines.end(), kept);
    // A section holds views and pointers only, as a line does: nothing to destroy.
    return new (allocateFor<Section>()) Section(kind, label, std::span<const Line *const>(kept, lines.size()), startLineAsWritten, delegate);
}

void ChartStorage::keepAlive(std::shared_ptr<const void> owner)
{
    // Compares ownership rather than addresses, so pointers to two parts of one storage count as
    // the same owner. Only the last entry is looked at: owners A, A, B, A are kept as A, B, A.
    const auto sameOwner = [&](const std::shared_ptr<const void> &kept) { return !kept.owner_before(owner) && !owner.owner_before(kept); };
    if (m_owners.empty() || !sameOwner(m_owners.back()))
        m_owners.push_back(std::move(owner));
}
