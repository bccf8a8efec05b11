#pragma once

#include "chordpro/chord_segment.h"
#include "chordpro/line.h"
#include "chordpro/section_kind.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <memory_resource>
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
public:
    // `text` is kept as it is, shared with the caller; `blockBytes` sizes the first block of
    // lines and segments.
    ChartStorage(QString text, qsizetype blockBytes);
    ChartStorage(const ChartStorage &) = delete;
    ChartStorage &operator=(const ChartStorage &) = delete;
    ~ChartStorage();

    QStringView text() const { return m_text; }

    // The first block for the lines of a chart text of this size: what a typical chart needs,
    // and for a long chart a start from which the blocks grow without leaving much unused.
    static qsizetype blockBytesFor(qsizetype textSize);

    // Building; the results live as long as the storage.
    const Chord *keepChord(Chord chord);
    QStringView keepText(QString text);
    const LyricLine *addLyricLine(std::span<const ChordSegment> segments, bool hasChords);
    const TabLine *addTabLine(QStringView text);
    // A section over lines that this storage, or what it keeps alive, holds; its list of lines is
    // kept here.
    const Section *addSection(SectionKind kind, std::optional<QStringView> label, std::span<const Line *const> lines,
                              std::optional<QStringView> startLineAsWritten);
    // Keeps another owner alive (the storage that chords or texts seen here belong to); an owner
    // kept just before is not kept twice.
    void keepAlive(std::shared_ptr<const void> owner);

    // An object that owns texts (a comment, a directive), made in the blocks and destroyed with
    // the storage.
    template<typename T, typename... Args>
    const T *make(Args &&...args)
    {
        // Both places are taken first, so that no object is left without its destruction.
        void *place = m_block.allocate(sizeof(T), alignof(T));
        void *destructionPlace = m_block.allocate(sizeof(Destruction), alignof(Destruction));
        T *object = new (place) T(std::forward<Args>(args)...);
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
    // One object made with make(), in a list from the last made to the first.
    struct Destruction {
        Destruction *previous;
        void *object;
        void (*destroy)(void *);
    };

    QString m_text;
    std::vector<std::shared_ptr<const void>> m_owners;
    // Lines and segments are views and pointers only: they are released with the blocks without
    // running their destructors; what make() made is destroyed first. Each next block is half as
    // large again as the last.
    std::pmr::monotonic_buffer_resource m_block;
    Destruction *m_lastDestruction = nullptr;
};
