/*
 * Parses chart text in one pass into sections and directives, and records where the kept lines and
 * sections stand in the text. run() cuts the text at newlines, parseLine() decides what a piece
 * is, and the open section gathers lines until closeSection() turns them into an item. What is
 * known of the open section lives in members that are reset at each close. A parser object serves
 * one run, which moves its results out.
 */
#include "chordpro/chord_pro_parser.h"

#include "chordpro/bracket_label.h"
#include "chordpro/comment_line.h"
#include "chordpro/directive_names.h"
#include "chordpro/directive_reference.h"
#include "chordpro/empty_line.h"
#include "chordpro/lyric_line.h"
#include "chordpro/meta_directive.h"
#include "chordpro/section_start.h"
#include "chordpro/tab_line.h"
#include "common/text.h"

namespace {

// One pass over the lines; the open section collects lines until something closes it.
class ChartParser {
public:
    ChordProParse run(QStringView text)
    {
        qsizetype offset = 0;
        while (true) {
            const qsizetype newline = text.indexOf(u'\n', offset);
            if (newline < 0) {
                // A text that ends with "\n" (or is empty) has no final piece.
                if (offset < text.size())
                    parseLine(text.mid(offset), ChordProLineSpan{offset, text.size() - offset, false});
                break;
            }
            // Spans describe the piece before "\r" is removed: "A\r\nB" gives offset 0, length 2
            // with a newline, then offset 3, length 1 without.
            parseLine(text.mid(offset, newline - offset), ChordProLineSpan{offset, newline - offset, true});
            offset = newline + 1;
        }
        // The end of the text closes a section that is still open, so its lines are not lost; it
        // gets no end line.
        closeSection(std::nullopt);
        return ChordProParse{std::move(m_lineSpans), std::move(m_sectionSpans), ChordProSong(std::move(m_items))};
    }

private:
    void parseLine(QStringView piece, const ChordProLineSpan &span)
    {
        // Every trailing "\r" goes: a line written back ends in a bare "\n", so one kept "\r"
        // would be taken away by the next parse, and writing would not be stable.
        QStringView line = piece;
        while (line.endsWith(u'\r'))
            line.chop(1);
        // Inside a tab this test must come first: blank lines, "#" lines and other directives are
        // tab text there, kept with their spaces, until "end_of_tab".
        if (m_kind == SectionKind::tab) {
            const std::optional<DirectiveLine> directive = parseDirectiveLine(line);
            if (directive && directive->name == u"end_of_tab")
                closeSection(span);
            else
                appendLine(std::make_shared<const TabLine>(line.toString()), span);
            return;
        }
        const QStringView trimmed = trimTextView(line);
        // Such a line leaves neither a line nor a span, so the line spans can have gaps between
        // them.
        if (trimmed.startsWith(u'#'))
            return;
        if (std::optional<DirectiveLine> directive = parseDirectiveLine(trimmed)) {
            handleDirective(std::move(*directive), line, trimmed, span);
            return;
        }
        if (trimmed.isEmpty())
            appendLine(EmptyLine::instance(), span);
        else if (std::optional<QString> label = standaloneNonChordBracketLabel(trimmed))
            appendLine(std::make_shared<const CommentLine>(std::move(*label), CommentStyle::plain), span);
        else
            appendLine(LyricLine::parse(line), span);
    }

    void handleDirective(DirectiveLine directive, QStringView line, QStringView trimmed, const ChordProLineSpan &span)
    {
        if (std::optional<SectionStart> start = sectionStartOf(directive, trimmed)) {
            // Sections do not nest: a new start ends the open one. The close must come before the
            // fields below are set, because it resets them.
            closeSection(std::nullopt);
            m_kind = start->kind;
            m_label = std::move(start->label);
            if (start->hasAttributes)
                m_startLineAsWritten = line.toString();
            m_start = span;
        } else if (sectionKindEndedBy(directive.name)) {
            closeSection(span);
        } else if (const std::optional<CommentStyle> style = commentStyleOf(directive.name)) {
            appendLine(std::make_shared<const CommentLine>(directive.value.value_or(QString()), *style), span);
        } else {
            // The open section is closed first to keep the items in text order. Lines that follow
            // the directive begin a section without a kind, even if it stood inside a chorus.
            closeSection(std::nullopt);
            std::optional<QString> asWritten;
            if (!isInterpretedDirective(directive.name))
                asWritten = line.toString();
            m_items.append(std::make_shared<const MetaDirective>(std::move(directive.name), std::move(directive.value),
                                                                 std::move(asWritten)));
        }
    }

    void appendLine(LinePtr line, const ChordProLineSpan &span)
    {
        // Both lists grow together, which lets a section find its spans by first index and count.
        m_lines.append(std::move(line));
        m_lineSpans.append(span);
    }

    void closeSection(const std::optional<ChordProLineSpan> &end)
    {
        // Plain lines form a section only if there are some, while a started section is kept even
        // when empty.
        if (m_kind != SectionKind::none || !m_lines.isEmpty()) {
            // Counted before the list is moved into the section.
            const qsizetype lineCount = m_lines.size();
            m_items.append(std::make_shared<const Section>(m_kind, std::move(m_label), std::move(m_lines),
                                                           std::move(m_startLineAsWritten)));
            m_sectionSpans.append(ChordProSectionSpan{
                m_start, m_kind == SectionKind::none ? std::nullopt : end, m_firstLine, lineCount});
        }
        m_kind = SectionKind::none;
        // A moved-from optional still holds a value, so without these resets the next section
        // would appear to have a label or start line.
        m_label.reset();
        m_startLineAsWritten.reset();
        m_start.reset();
        m_lines = QList<LinePtr>();
        // After a first section of 3 lines this is 3, the index of the next section's first span.
        m_firstLine = m_lineSpans.size();
    }

    QList<SongItemPtr> m_items;
    QList<ChordProLineSpan> m_lineSpans;
    QList<ChordProSectionSpan> m_sectionSpans;
    SectionKind m_kind = SectionKind::none;
    std::optional<QString> m_label;
    std::optional<QString> m_startLineAsWritten;
    std::optional<ChordProLineSpan> m_start;
    QList<LinePtr> m_lines;
    qsizetype m_firstLine = 0;
};

} // namespace

ChordProSong parseChordPro(QStringView text)
{
    return parseChordProWithOffsets(text).song;
}

ChordProParse parseChordProWithOffsets(QStringView text)
{
    return ChartParser().run(text);
}
