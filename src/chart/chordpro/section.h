#pragma once

#include "chart/chordpro/line.h"
#include "chart/chordpro/section_kind.h"
#include "chart/chordpro/song_item.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>

// A run of lines: explicit (between a start and an end directive) or implicit (kind none).
class Section : public SongItem {
public:
    // Made in a chart storage (ChartStorage::addSection), which holds the lines and texts or keeps
    // alive what holds them.
    Section(SectionKind kind, std::optional<QStringView> label, std::span<const Line *const> lines,
            std::optional<QStringView> startLineAsWritten = std::nullopt, std::optional<QStringView> delegate = std::nullopt)
        : m_kind(kind), m_label(label), m_lines(lines.data()), m_lineCount(lines.size()),
          m_startLineAsWritten(startLineAsWritten), m_delegate(delegate)
    {
    }

    SectionKind kind() const { return m_kind; }
    // The start directive's value ("Chorus 2"); none for an implicit section or a start
    // directive without a colon, empty for a colon with nothing after it.
    std::optional<QStringView> label() const { return m_label; }
    // The label as a text of its own.
    std::optional<QString> labelText() const { return m_label ? std::optional(m_label->toString()) : std::nullopt; }
    // Valid while the section is held: a line outlives it only as a LinePtr made with the section
    // as its owner (LinePtr(section, line)).
    std::span<const Line *const> lines() const { return {m_lines, m_lineCount}; }
    // The start directive's line as it stood, kept when attributes follow its name
    // ("{start_of_grid 4x3}") and for a delegate block; the writer gives it back unchanged.
    std::optional<QStringView> startLineAsWritten() const { return m_startLineAsWritten; }
    // The notation of a delegate block ("abc" for "{start_of_abc}"), a section of kind tab whose
    // directives name the notation; none for every other section.
    std::optional<QStringView> delegate() const { return m_delegate; }

    // The directive lines that open and close an explicit section of this kind, or of a delegate
    // block of this notation ("{start_of_abc}"), without "\n".
    static QString startDirectiveLine(SectionKind kind, std::optional<QStringView> label,
                                      std::optional<QStringView> delegate = std::nullopt);
    static QString endDirectiveLine(SectionKind kind, std::optional<QStringView> delegate = std::nullopt);
    static void appendStartDirectiveLine(ChartTextWriter &out, SectionKind kind, std::optional<QStringView> label,
                                         std::optional<QStringView> delegate = std::nullopt);
    static void appendEndDirectiveLine(ChartTextWriter &out, SectionKind kind,
                                       std::optional<QStringView> delegate = std::nullopt);

    // A new section when some line moves.
    SongItemPtr transpose(ChartTransposition &transposition) const override;
    void writeChordPro(ChartTextWriter &out) const override;

private:
    SectionKind m_kind;
    // Views into the chart storage's texts: a section costs no allocation of its own.
    std::optional<QStringView> m_label;
    // A pointer and a count rather than a list: a chart's sections point into its storage, with
    // no reference count per line.
    const Line *const *m_lines;
    size_t m_lineCount;
    std::optional<QStringView> m_startLineAsWritten;
    std::optional<QStringView> m_delegate;
};
