#pragma once

#include "chart/chordpro/chord_segment.h"
#include "chart/chordpro/line.h"
#include "chart/chordpro/section_kind.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class LyricLine;
class Section;
class TabLine;

// What a chart points into: one copy of the chart text, its distinct chords, the lyric and tab
// lines with their segments, its sections with their lists of lines, and its comments and
// directives, side by side in a few large blocks. It is filled while a chart is parsed (or
// transposed, or its references expanded) and never changes after; every SongItemPtr or LinePtr
// to something in it keeps it alive, so texts and chords seen through a section stay valid as
// long as the section is held.
class ChartStorage {
    struct FirstBlock;

public:
    // `text` is kept as it is, shared with the caller; `blockBytes` sizes the first block of
    // lines and segments, which is taken in one allocation with the storage itself.
    static std::shared_ptr<ChartStorage> create(QString text, qsizetype blockBytes);

    // For create() only.
    ChartStorage(QString text, const FirstBlock &block);
    ChartStorage(const ChartStorage &) = delete;
    ChartStorage &operator=(const ChartStorage &) = delete;
    ~ChartStorage();

    QStringView text() const { return m_text; }

    // The first block for the lines of a chart text of this size: what a typical chart needs,
    // and for a long chart a start from which the blocks grow without leaving much unused.
    static qsizetype blockBytesFor(qsizetype textSize);

    // Building; the results live as long as the storage.
    QStringView keepText(QString text);
    const LyricLine *addLyricLine(std::span<const ChordSegment> segments, bool hasChords);
    const TabLine *addTabLine(QStringView text);
    // A section over lines that this storage, or what it keeps alive, holds; its list of lines is
    // kept here. A delegate's notation is one of the lasting names of delegate_block.h.
    const Section *addSection(SectionKind kind, std::optional<QStringView> label, std::span<const Line *const> lines,
                              std::optional<QStringView> startLineAsWritten, std::optional<QStringView> delegate);
    // Keeps another owner alive (the storage that chords or texts seen here belong to); an owner
    // kept just before is not kept twice.
    void keepAlive(std::shared_ptr<const void> owner);

    // An object that owns texts (a comment, a directive), made in the blocks and destroyed with
    // the storage.
    template<typename T, typename... Args>
    const T *make(Args &&...args)
    {
        return makeFrom<T>([&] { return T(std::forward<Args>(args)...); });
    }

    // The same for the object that `build` returns, made straight in its place, not moved there
    // ("a chord parsed from this token").
    template<typename T, typename Build>
    const T *makeFrom(Build &&build)
    {
        // Both places are taken first, so that no object is left without its destruction.
        void *place = allocate(sizeof(T), alignof(T));
        void *destructionPlace = allocate(sizeof(Destruction), alignof(Destruction));
        T *object = new (place) T(build());
        m_lastDestruction = new (destructionPlace) Destruction{m_lastDestruction, object, [](void *made) { static_cast<T *>(made)->~T(); }};
        return object;
    }

    // Something of this storage as a pointer that keeps the storage alive.
    template<typename T>
    static std::shared_ptr<const T> share(const std::shared_ptr<ChartStorage> &storage, const T *made)
    {
        return std::shared_ptr<const T>(storage, made);
    }

private:
    struct FirstBlock {
        char *room;
        size_t bytes;
    };
    template<typename T>
    friend struct FirstBlockAllocator;

    // Inline, as a line takes a few places: most take the next bytes of the current block.
    void *allocate(size_t bytes, size_t alignment)
    {
        const uintptr_t at = (uintptr_t(m_free) + alignment - 1) & ~uintptr_t(alignment - 1);
        if (at + bytes > uintptr_t(m_end)) [[unlikely]]
            return allocateInNewBlock(bytes, alignment);
        m_free = reinterpret_cast<char *>(at + bytes);
        return reinterpret_cast<void *>(at);
    }
    void *allocateInNewBlock(size_t bytes, size_t alignment);
    // Room for objects whose destructors are not run, released with the storage.
    template<typename T>
    T *allocateFor(size_t count = 1)
    {
        return static_cast<T *>(allocate(count * sizeof(T), alignof(T)));
    }

    // One object made with make(), in a list from the last made to the first.
    struct Destruction {
        Destruction *previous;
        void *object;
        void (*destroy)(void *);
    };

    // A block taken after the first, in a list from the last taken to the first.
    struct LaterBlock {
        LaterBlock *previous;
    };

    QString m_text;
    std::vector<std::shared_ptr<const void>> m_owners;
    // Lines, segments and sections are views and pointers only: they are released with the
    // blocks without running their destructors; what make() made is destroyed first. The first
    // block lives with the storage; each next block is half as large again as the last.
    char *m_free;
    char *m_end;
    size_t m_lastBlockBytes;
    LaterBlock *m_laterBlocks = nullptr;
    Destruction *m_lastDestruction = nullptr;
};
