#include "chart/chordpro/chord_pro_parser.h"

#include "chart/chordpro/bracket_label.h"
#include "chart/chordpro/chart_storage.h"
#include "chart/chordpro/code_unit_scan.h"
#include "chart/chordpro/comment_line.h"
#include "chart/chordpro/delegate_block.h"
#include "chart/chordpro/directive_names.h"
#include "chart/chordpro/empty_line.h"
#include "chart/chordpro/lyric_line.h"
#include "chart/chordpro/meta_directive.h"
#include "chart/chordpro/section_start.h"
#include "chart/chordpro/small_hash_table.h"
#include "chart/chordpro/tab_line.h"
#include "common/text.h"

#include <algorithm>
#include <vector>

namespace {

// The caller's text when it holds its own characters, where sharing it costs one reference; a
// copy of a literal or of text over the caller's memory (QString::fromRawData), which the chart
// could outlive.
QString keptText(const QString &text)
{
    return text.data_ptr().isMutable() ? text : QString(text.constData(), text.size());
}

// The buffers a parse fills and empties as it goes, kept for the next parse on the same thread so
// that a parse takes no memory for them; what a very long chart grew is given back.
struct ParseScratch {
    SmallHashTable<QStringView, const Chord *, ShortTextKey> chords;
    std::vector<ChordSegment> segments;
    std::vector<const Line *> lines;

    static constexpr size_t kTypicalLineSegments = 16;
    static constexpr size_t kTypicalSectionLines = 64;
    static constexpr size_t kKeptEntries = 4096;

    ParseScratch()
    {
        segments.reserve(kTypicalLineSegments);
        lines.reserve(kTypicalSectionLines);
    }

    // Empty buffers for a parse; a parse that stopped half-way left its own behind.
    static ParseScratch &forThisThread()
    {
        thread_local ParseScratch scratch;
        scratch.chords.clear();
        emptied(scratch.segments);
        emptied(scratch.lines);
        return scratch;
    }

    template<typename T>
    static void emptied(std::vector<T> &buffer)
    {
        if (buffer.capacity() > kKeptEntries)
            buffer = std::vector<T>();
        buffer.clear();
    }
};

// One pass over the lines; the open section collects lines until something closes it. Line and
// segment texts are views into the storage's copy of the text, and each distinct chord token is
// parsed once.
class ChartParser {
public:
    ChartParser(QString text, bool withSpans)
        : m_storage(ChartStorage::create(text, ChartStorage::blockBytesFor(text.size()))), m_withSpans(withSpans)
    {
    }

    ChordProParse run()
    {
        const QStringView text = m_storage->text();
        // Room for a chart of typical lines, sections and directives at once.
        const qsizetype expectedItems = expectedItemsOf(text.size());
        m_items.reserve(expectedItems);
        if (m_withSpans) {
            m_lineSpans.reserve(text.size() / kTypicalLineLength + 1);
            m_sectionSpans.reserve(expectedItems);
        }
        CodeUnitScan<u'\n'> newlines(text, m_textEnd);
        qsizetype offset = 0;
        while (true) {
            const qsizetype newline = newlines.next<0>(offset);
            if (newline < 0) {
                // A text that ends with "\n" (or is empty) has no final piece.
                if (offset < text.size())
                    parseLine(text.sliced(offset), ChordProLineSpan{offset, text.size() - offset, false});
                break;
            }
            parseLine(text.sliced(offset, newline - offset), ChordProLineSpan{offset, newline - offset, true});
            offset = newline + 1;
        }
        closeSection(std::nullopt);
        return ChordProParse{std::move(m_lineSpans), std::move(m_sectionSpans), ChordProSong(std::move(m_items), text.size(), m_hasChords)};
    }

private:
    void parseLine(QStringView piece, const ChordProLineSpan &span)
    {
        // Every trailing "\r" goes: a line written back ends in a bare "\n", so one kept "\r"
        // would be taken away by the next parse, and writing would not be stable.
        QStringView line = piece;
        while (line.endsWith(u'\r'))
            line.chop(1);
        if (m_kind == SectionKind::tab) {
            const std::optional<DirectiveLine> directive = parseDirectiveLine(line);
            if (directive && closesOpenTab(*directive))
                closeSection(span);
            else
                appendLine(m_storage->addTabLine(line), span);
            return;
        }
        const QStringView trimmed = trimTextView(line);
        if (trimmed.startsWith(u'#'))
            return;
        // Only a line in braces can be a directive; most lines are lyrics.
        if (trimmed.startsWith(u'{') && trimmed.endsWith(u'}')) {
            if (std::optional<DirectiveLine> directive = parseDirectiveLine(trimmed)) {
                handleDirective(*directive, line, trimmed, span);
                return;
            }
        }
        if (trimmed.isEmpty())
            appendLine(m_emptyLine, span);
        // Only a line in brackets can be a label; most lines are not.
        else if (std::optional<QString> label = trimmed.startsWith(u'[') && trimmed.endsWith(u']')
                     ? standaloneNonChordBracketLabel(trimmed)
                     : std::nullopt)
            appendLine(m_storage->make<CommentLine>(m_storage->keepText(std::move(*label)), CommentStyle::plain), span);
        else
            appendLine(parseLyricLine(line), span);
    }

    // A delegate block ends only at the end of its own notation ("{end_of_abc}"), a tab at its end.
    bool closesOpenTab(const DirectiveLine &directive) const
    {
        if (m_delegate)
            return delegateClosedBy(directive.name) == *m_delegate;
        return directive.known && directive.known->ends == SectionKind::tab;
    }

    // Splits the line at its "[chord]" tokens; a "[" without a closing "]" and a lone "]" are
    // lyric text. A segment's text is one run of the line: up to the next chord, or to the end.
    const LyricLine *parseLyricLine(QStringView line)
    {
        m_segments.clear();
        const Chord *pending = nullptr;
        qsizetype textStart = 0;
        const auto finishSegment = [&](qsizetype textEnd) {
            if (pending || textEnd > textStart)
                m_segments.emplace_back(pending, line.sliced(textStart, textEnd - textStart));
            pending = nullptr;
        };
        const qsizetype size = line.size();
        bool hasChords = false;
        CodeUnitScan<u'[', u']'> brackets(line, m_textEnd);
        for (qsizetype open = brackets.next<0>(0); open >= 0; open = brackets.next<0>(textStart)) {
            const qsizetype close = brackets.next<1>(open + 1);
            if (close < 0)
                break;
            finishSegment(open);
            pending = chordOf(line.sliced(open + 1, close - open - 1));
            hasChords = true;
            textStart = close + 1;
        }
        finishSegment(size);
        m_hasChords = m_hasChords || hasChords;
        return m_storage->addLyricLine(m_segments, hasChords);
    }

    // Each distinct chord token is looked at once: a common chord is shared by every chart, any
    // other is parsed into the chart's storage.
    const Chord *chordOf(QStringView token)
    {
        const Chord *&chord = m_chords[token];
        if (!chord)
            chord = Chord::common(token);
        if (!chord)
            chord = m_storage->makeFrom<Chord>([&] { return Chord::parse(token); });
        return chord;
    }

    void handleDirective(DirectiveLine &directive, QStringView line, QStringView trimmed, const ChordProLineSpan &span)
    {
        // A name with a meaning that opens no section starts none; most directives are such.
        const bool mayStart = !directive.known || directive.known->opens;
        if (std::optional<SectionStart> start = mayStart ? sectionStartOf(directive, trimmed) : std::nullopt) {
            closeSection(std::nullopt);
            m_kind = start->kind;
            m_label = start->label;
            m_delegate = start->delegate;
            if (start->hasAttributes || start->delegate)
                m_startLineAsWritten = line;
            m_start = span;
        } else if (directive.known && directive.known->ends) {
            closeSection(span);
        } else if (directive.known && directive.known->comment) {
            appendLine(m_storage->make<CommentLine>(directive.value.value_or(QStringView()), *directive.known->comment), span);
        } else {
            closeSection(std::nullopt);
            const std::optional<QStringView> asWritten = directive.known ? std::nullopt : std::optional(line);
            appendItem(m_storage->make<MetaDirective>(std::move(directive.name), directive.value, asWritten));
        }
    }

    // The item's pointer is made in the list: one made aside and moved in would be written in
    // halves and read back whole, which stalls.
    void appendItem(const SongItem *item) { m_items.emplaceBack(m_storage, item); }

    void appendLine(const Line *line, const ChordProLineSpan &span)
    {
        m_lines.push_back(line);
        if (m_withSpans)
            m_lineSpans.append(span);
        ++m_lineCount;
    }

    void closeSection(const std::optional<ChordProLineSpan> &end)
    {
        // Nothing open, as between the directives of a chart's head: all is as closing leaves it.
        if (m_kind == SectionKind::none && m_lines.empty())
            return;
        const qsizetype lineCount = qsizetype(m_lines.size());
        // The lines are gathered in a buffer kept across sections, and the section's list is made
        // once at its size.
        const Section *section = m_storage->addSection(m_kind, m_label, m_lines, m_startLineAsWritten, m_delegate);
        appendItem(section);
        if (m_withSpans)
            m_sectionSpans.append(ChordProSectionSpan{m_start, m_kind == SectionKind::none ? std::nullopt : end, m_firstLine, lineCount});
        m_kind = SectionKind::none;
        m_label.reset();
        m_startLineAsWritten.reset();
        m_delegate.reset();
        m_start.reset();
        m_lines.clear();
        m_firstLine = m_lineCount;
    }

    // Sections and directives of a chart text of this size, up to a typical chart's: a longer
    // chart may be one long section, and its lists and blocks grow from there.
    static qsizetype expectedItemsOf(qsizetype textSize)
    {
        return std::min(textSize / kTypicalItemLength + kSomeItems, kTypicalChartItems);
    }

    static constexpr qsizetype kSomeItems = 8;
    static constexpr qsizetype kTypicalChartItems = 48;
    static constexpr qsizetype kTypicalLineLength = 30;
    // Chart text per section or directive.
    static constexpr qsizetype kTypicalItemLength = 120;

    std::shared_ptr<ChartStorage> m_storage;
    // Where the chart text ends: a line may be read past its own end up to here.
    const char16_t *const m_textEnd = m_storage->text().utf16() + m_storage->text().size();
    // The one shared instance, fetched once per parse.
    const Line *const m_emptyLine = EmptyLine::instance().get();
    const bool m_withSpans;
    ParseScratch &m_scratch = ParseScratch::forThisThread();
    SmallHashTable<QStringView, const Chord *, ShortTextKey> &m_chords = m_scratch.chords;
    std::vector<ChordSegment> &m_segments = m_scratch.segments;
    QList<SongItemPtr> m_items;
    QList<ChordProLineSpan> m_lineSpans;
    QList<ChordProSectionSpan> m_sectionSpans;
    qsizetype m_lineCount = 0;
    bool m_hasChords = false;
    SectionKind m_kind = SectionKind::none;
    std::optional<QStringView> m_label;
    std::optional<QStringView> m_startLineAsWritten;
    std::optional<QStringView> m_delegate;
    std::optional<ChordProLineSpan> m_start;
    std::vector<const Line *> &m_lines = m_scratch.lines;
    qsizetype m_firstLine = 0;
};

} // namespace

ChordProSong parseChordPro(const QString &text)
{
    return ChartParser(keptText(text), false).run().song;
}

ChordProSong parseChordPro(QStringView text)
{
    return ChartParser(text.toString(), false).run().song;
}

ChordProParse parseChordProWithOffsets(const QString &text)
{
    return ChartParser(keptText(text), true).run();
}

ChordProParse parseChordProWithOffsets(QStringView text)
{
    return ChartParser(text.toString(), true).run();
}
