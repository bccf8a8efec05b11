/*
 * Checks the order and kind of the rows that a parsed song is flattened into, before anything is
 * measured. Rows are written as short words, so a whole chart compares as one string and a failure
 * shows the full sequence. The cases cover headers, hidden comments, blank lines, tab sections cut
 * into blocks and the flow kind each row reports to the column packing. The last case fills
 * metadata references first and then flattens the result.
 */
#include "screen_models/chart/chart_flattening.h"

#include "chart/chordpro/chart_storage.h"
#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/comment_line.h"
#include "chart/chordpro/empty_line.h"
#include "chart/chordpro/lyric_line.h"
#include "chart/chordpro/section.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// One word per row: "H<section> <kind>", "L<line index> <kind>" or "T<section> <first>+<count>".
QString describeRows(const std::vector<RenderRow> &rows)
{
    QStringList words;
    for (const RenderRow &row : rows) {
        // The row is a variant of header, line or tab block. The last branch uses `std::get`,
        // which throws if another alternative is ever added, so a new row type cannot pass here
        // unnoticed.
        if (const auto *header = std::get_if<HeaderRow>(&row)) {
            words << QStringLiteral("H%1 %2").arg(header->sectionIndex).arg(sectionKindWord(header->kind));
        } else if (const auto *line = std::get_if<LineRow>(&row)) {
            const Line *model = line->line.get();
            // The first matching cast wins, and "tab" is what remains when none matches. A new
            // line type would also be reported as "tab" until it gets a cast of its own.
            const QString kind = dynamic_cast<const LyricLine *>(model)     ? QStringLiteral("lyric")
                                 : dynamic_cast<const CommentLine *>(model) ? QStringLiteral("comment")
                                 : dynamic_cast<const EmptyLine *>(model)   ? QStringLiteral("empty")
                                                                            : QStringLiteral("tab");
            words << QStringLiteral("L%1 %2").arg(line->lineIndex).arg(kind);
        } else {
            const auto &tab = std::get<TabBlockRow>(row);
            words << QStringLiteral("T%1 %2+%3").arg(tab.sectionIndex).arg(tab.firstLine).arg(tab.lines.size());
        }
    }
    return words.join(QStringLiteral(", "));
}

QString rowsOf(const QString &chart, bool showComments = true)
{
    return describeRows(flattenChart(parseChordPro(chart), showComments));
}

TEST(FlattenChart, MakesHeadersLinesAndTabBlocksInChartOrder)
{
    struct Case {
        const char *name;
        QString chart;
        bool showComments;
        QString rows;
    };
    const Case cases[] = {
        {"sections with headers", QStringLiteral("{title: T}\n{sov}\n[G]Hello\n{c: softly}\nworld\n{eov}\n{soc: Chorus 2}\n[C]Sing\n{eoc}\n"),
         true, QStringLiteral("H0 verse, L0 lyric, L1 comment, L2 lyric, H1 chorus, L3 lyric")},
        {"hidden comments keep later line indices", QStringLiteral("{sov}\n[G]Hello\n{c: softly}\nworld\n{eov}\n"), false,
         QStringLiteral("H0 verse, L0 lyric, L2 lyric")},
        {"lines outside sections get no header", QStringLiteral("Intro line\n{soc}\nSing\n{eoc}\n"), true,
         QStringLiteral("L0 lyric, H1 chorus, L1 lyric")},
        {"a blank line splits a tab section", QStringLiteral("{sot}\ne|---0---|\nB|---1---|\n\ne|---2---|\n{eot}\n"), true,
         QStringLiteral("T0 0+2, L2 tab, T0 3+1")},
        {"a tab section of blanks keeps a caption-only block after them", QStringLiteral("{sov}\nA\n{eov}\n{sot}\n  \n\n{eot}\n"), true,
         QStringLiteral("H0 verse, L0 lyric, L1 tab, L2 tab, T1 1+0")},
        {"blank lines at the chart's ends make no rows", QStringLiteral("\n\n[G]A\n\nB\n\n\n"), true,
         QStringLiteral("L2 lyric, L3 empty, L4 lyric")},
        {"a blank line under a header stays", QStringLiteral("{sov}\n\nA\n{eov}\n"), true, QStringLiteral("H0 verse, L0 empty, L1 lyric")},
        {"metadata alone draws nothing", QStringLiteral("{title: Only}\n{key: G}\n"), true, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rowsOf(c.chart, c.showComments), c.rows) << c.name;
}

// Hiding comments has no effect inside a tab section: the comment keeps its row and splits the
// staff into two blocks of one line each.
TEST(FlattenChart, DrawsACommentInsideATabSectionWhenCommentsAreHidden)
{
    // No chart text reads as a comment inside a tab section: the section is built in a storage
    // that keeps the parsed tab section, whose lines it shows, alive.
    const auto parsed = parseChordPro(QStringLiteral("{sot}\ne|-0-|\ne|-1-|\n{eot}\n")).sections()[0];
    const auto tabs = parsed->lines();
    const auto storage = ChartStorage::create(QString(), 0);
    // The new section points at lines owned by the parsed one. Without this the pointers in
    // `lines` would depend on the local `parsed` to stay valid.
    storage->keepAlive(parsed);
    const std::vector<const Line *> lines{tabs[0], storage->make<CommentLine>(storage->keepText(QStringLiteral("pick")), CommentStyle::plain), tabs[1]};
    const ChordProSong song({ChartStorage::share(storage, storage->addSection(SectionKind::tab, std::nullopt, lines, std::nullopt, std::nullopt))});
    EXPECT_EQ(describeRows(flattenChart(song, false)), QStringLiteral("T0 0+1, L1 comment, T0 2+1"));
}

// Text inside a delegate block is kept raw: "[Bg]" makes no chord and "{ c }" no comment, so the
// blocks hold two lines and one. An explicit label replaces the notation's name as caption.
TEST(FlattenChart, ADelegateBlockIsATabBlockCaptionedWithItsNotation)
{
    const auto rows = flattenChart(parseChordPro(QStringLiteral("{start_of_abc}\nK:G\n[Bg]d|\n{end_of_abc}\n{start_of_ly: Riff}\n{ c }\n{end_of_ly}\n")), true);
    EXPECT_EQ(describeRows(rows), QStringLiteral("T0 0+2, T1 2+1"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<TabBlockRow>(rows[0]).label, u"abc"_qs);
    EXPECT_EQ(std::get<TabBlockRow>(rows[1]).label, u"Riff"_qs);
}

// A blank line counts as a spacer both in the verse and between tab blocks, where its model is
// still a tab line. Comments and whole tab blocks flow as plain lines. The seven rows are header,
// A, blank, comment, block, blank, block.
TEST(FlattenChart, GivesEachRowItsFlowKind)
{
    const auto rows = flattenChart(parseChordPro(QStringLiteral("{sov}\nA\n\n{c: x}\n{eov}\n{sot}\ne|-0-|\n\ne|-1-|\n{eot}\n")), true);
    std::vector<ChartRowKind> kinds;
    for (const RenderRow &row : rows)
        kinds.push_back(chartRowKindOf(row));
    using K = ChartRowKind;
    EXPECT_EQ(kinds, (std::vector<K>{K::header, K::line, K::spacer, K::line, K::line, K::spacer, K::line}));
}

// The chart has no title or artist of its own, so the text can only come from the facts passed in.
// Row 0 is the verse header; the lyric has no chords and so stays in one segment.
TEST(ChartWithMetadata, ExpandsReferencesFromTheSongsFacts)
{
    const ChordProSong song = chartWithMetadata(parseChordPro(QStringLiteral("{sov}\n%{title} by %{artist}\n{eov}\n")),
                                                {QStringLiteral("Rain"), QStringLiteral("The Band"), std::nullopt, std::nullopt});
    const auto rows = flattenChart(song, true);
    ASSERT_EQ(rows.size(), 2u);
    const auto *lyric = dynamic_cast<const LyricLine *>(std::get<LineRow>(rows[1]).line.get());
    ASSERT_TRUE(lyric);
    EXPECT_EQ(lyric->segments().front().text(), QStringLiteral("Rain by The Band"));
}

} // namespace
