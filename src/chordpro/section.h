#pragma once

#include "chordpro/line.h"
#include "chordpro/section_kind.h"
#include "chordpro/song_item.h"

#include <QList>
#include <optional>

// A run of lines: explicit (between a start and an end directive) or implicit (kind none).
class Section : public SongItem {
public:
    Section(SectionKind kind, std::optional<QString> label, QList<LinePtr> lines,
            std::optional<QString> startLineAsWritten = std::nullopt)
        : m_kind(kind), m_label(std::move(label)), m_lines(std::move(lines)),
          m_startLineAsWritten(std::move(startLineAsWritten))
    {
    }

    SectionKind kind() const { return m_kind; }
    // The start directive's value ("Chorus 2"); none for an implicit section or a start
    // directive without a colon, empty for a colon with nothing after it.
    const std::optional<QString> &label() const { return m_label; }
    const QList<LinePtr> &lines() const { return m_lines; }
    // The start directive's line as it stood, kept when attributes follow its name
    // ("{start_of_grid 4x3}"); the writer gives it back unchanged.
    const std::optional<QString> &startLineAsWritten() const { return m_startLineAsWritten; }

    // The directive lines that open and close an explicit section of this kind, without "\n".
    static QString startDirectiveLine(SectionKind kind, const std::optional<QString> &label);
    static QString endDirectiveLine(SectionKind kind);
    static void appendStartDirectiveLine(ChartTextWriter &out, SectionKind kind, const std::optional<QString> &label);
    static void appendEndDirectiveLine(ChartTextWriter &out, SectionKind kind);

    // A new section when some line moves.
    SongItemPtr transpose(ChartTransposition &transposition) const override;
    void writeChordPro(ChartTextWriter &out) const override;

private:
    SectionKind m_kind;
    std::optional<QString> m_label;
    QList<LinePtr> m_lines;
    std::optional<QString> m_startLineAsWritten;
};
