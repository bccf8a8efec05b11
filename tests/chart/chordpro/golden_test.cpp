/*
 * Runs the parser, the writer, transposition and the text edits over files on disk and compares
 * the results with expected files beside them. Charts are found by listing a directory, so a new
 * .cho file is picked up without a code change. Edits come from a table whose entry names select
 * an input and an output file. Besides the file comparison, the tests check properties that must
 * hold for each chart, such as writing being stable when its result is parsed and written again.
 */
#include "chart_dump.h"
#include "golden_files.h"

#include "chart/chordpro/chord_edits.h"
#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/comment_edits.h"
#include "chart/chordpro/metadata_edits.h"
#include "chart/chordpro/section_edits.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

QStringList chartNames()
{
    QStringList names;
    for (const QString &file : QDir(goldenPath(QStringLiteral("charts"))).entryList({QStringLiteral("*.cho")}, QDir::Files)) {
        // Expected results also end in .cho and would otherwise be taken for source charts. What
        // remains loses its four-character ending, so "typical.cho" gives "typical".
        if (!file.contains(u".written.") && !file.contains(u".transposed"))
            names.append(file.chopped(4));
    }
    return names;
}

QString chartFile(const QString &name, const QString &suffix)
{
    return goldenPath(QStringLiteral("charts/") + name + suffix);
}

} // namespace

TEST(ChartGolden, ParsedModelAndSpansMatch)
{
    const QStringList names = chartNames();
    // The loop below would pass without checking anything if the directory were missing or empty,
    // so a minimum number of charts is required.
    ASSERT_GE(names.size(), 10);
    for (const QString &name : names) {
        const QString text = readGolden(chartFile(name, QStringLiteral(".cho")));
        expectGolden(chartFile(name, QStringLiteral(".model.txt")), dumpChart(parseChordProWithOffsets(text)));
    }
}

TEST(ChartGolden, WrittenTextMatchesAndWritingIsStable)
{
    for (const QString &name : chartNames()) {
        const QString text = readGolden(chartFile(name, QStringLiteral(".cho")));
        const QString written = parseChordPro(text).toChordPro();
        expectGolden(chartFile(name, QStringLiteral(".written.cho")), written);
        // Writing may change the source text, but only once: parsing the written form and writing
        // it again must give the same text.
        EXPECT_EQ(parseChordPro(written).toChordPro(), written) << name.toStdString();
    }
}

TEST(ChartGolden, TransposedTextMatchesAndLeavesTheSourceUntouched)
{
    // Expected files are named <chart>.transposed<steps>.cho, such as typical.transposed-3.cho.
    static const QRegularExpression kTransposed(QStringLiteral("^(.+)\\.transposed([+-][0-9]+)\\.cho$"));
    int checked = 0;
    // The cases are the expected files themselves. Update mode can rewrite such a file but not
    // create one, so a new case starts with a file, even an empty one, whose name carries the
    // chart and the steps.
    for (const QString &file : QDir(goldenPath(QStringLiteral("charts"))).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = kTransposed.match(file);
        if (!match.hasMatch())
            continue;
        const QString text = readGolden(chartFile(match.captured(1), QStringLiteral(".cho")));
        const ChordProSong song = parseChordPro(text);
        const QString before = song.toChordPro();
        // The sign is part of the second capture, so "-3" becomes -3 and "+2" becomes 2.
        const QString transposed = song.transpose(match.captured(2).toInt()).toChordPro();
        expectGolden(goldenPath(QStringLiteral("charts/") + file), transposed);
        EXPECT_EQ(parseChordPro(transposed).toChordPro(), transposed) << file.toStdString();
        // Transposing returns a new song. Writing the old one again shows that no part shared
        // between the two was changed.
        EXPECT_EQ(song.toChordPro(), before) << file.toStdString();
        ++checked;
    }
    // Guards against the pattern no longer matching the file names, which would leave nothing
    // checked.
    EXPECT_GE(checked, 3);
}

TEST(ChartGolden, InPlaceTranspositionMovesTheSameChordsAsTheModel)
{
    // The chart model also moves the key directive; the in-place edit leaves every directive alone.
    static const QRegularExpression kKeyLine(QStringLiteral("^\\{key:[^\\n]*\\n"), QRegularExpression::MultilineOption);
    // The parameter is taken by value because remove() changes the string it is called on. Both
    // sides lose their key lines, since only the model's side has moved them.
    const auto withoutKey = [](QString written) { return written.remove(kKeyLine); };
    for (const QString &name : chartNames()) {
        const QString text = readGolden(chartFile(name, QStringLiteral(".cho")));
        for (const int steps : {-2, 5, 12}) {
            const std::optional<QString> moved = transposeChordsInPlace(text, steps);
            // An empty result means the edit refused the text. The check must end the test here,
            // as the next line dereferences the value.
            ASSERT_TRUE(moved.has_value()) << name.toStdString();
            EXPECT_EQ(withoutKey(parseChordPro(*moved).toChordPro()), withoutKey(parseChordPro(text).transpose(steps).toChordPro()))
                << name.toStdString() << " " << steps;
        }
        // Zero steps must return the source text itself, not the form the writer would give it.
        EXPECT_EQ(transposeChordsInPlace(text, 0), text);
    }
}

namespace {

using Edit = std::function<QString(const QString &text, const ChordProParse &parse)>;

// The name is also the stem of the case's files: "wrap_lines" reads edits/wrap_lines.in.cho and is
// compared with edits/wrap_lines.out.cho.
struct EditCase {
    const char *name;
    Edit edit;
};

// Picks the section, its span and the line spans from one parse, so they belong together. The
// section index isn't checked here and must exist in the input file; lineCount is the size wanted
// afterwards.
QString resize(const QString &text, const ChordProParse &parse, qsizetype section, qsizetype lineCount)
{
    return resizeSection(text, *parse.song.sections()[section], parse.sectionSpans[section], parse.lineSpans, lineCount);
}

// Indices in these lambdas refer to the matching input file, so changing an input can make them
// point at another line or section. Edits that need only the text leave the parse parameter
// unnamed.
const EditCase kEditCases[] = {
    {"resize_shrink_verse", [](auto &t, auto &p) { return resize(t, p, 0, 1); }},
    {"resize_grow_verse", [](auto &t, auto &p) { return resize(t, p, 0, 4); }},
    {"resize_section_ended_by_metadata", [](auto &t, auto &p) { return resize(t, p, 0, 1); }},
    {"resize_to_no_lines", [](auto &t, auto &p) { return resize(t, p, 0, 0); }},
    {"remove_open_section", [](auto &t, auto &p) { return removeSection(t, p.sectionSpans[1]); }},
    {"remove_section", [](auto &t, auto &p) { return removeSection(t, p.sectionSpans[0]); }},
    {"replace_comment_crlf",
     [](auto &t, auto &p) { return replaceCommentLine(t, p.lineSpans[1], CommentLine(u"y"_qs, CommentStyle::box)); }},
    {"insert_comment",
     [](auto &t, auto &p) {
         // Inserting at the start offset of a line puts the comment directly above that line.
         return insertComment(t, p.lineSpans[1].start, CommentLine(u"gently"_qs, CommentStyle::italic));
     }},
    {"delete_comment", [](auto &t, auto &p) { return deleteCommentLine(t, p.lineSpans[1]); }},
    {"retag_chorus_as_bridge",
     [](auto &t, auto &p) { return retagSection(t, p.sectionSpans[0], SectionKind::bridge, u"Middle"_qs); }},
    {"set_section_label",
     [](auto &t, auto &p) { return setSectionLabel(t, p.sectionSpans[0], SectionKind::verse, std::nullopt); }},
    {"wrap_lines",
     [](auto &t, auto &p) { return wrapLinesInSection(t, p.lineSpans, 1, 2, SectionKind::chorus, u"Hook"_qs); }},
    {"wrap_last_line_without_newline",
     [](auto &t, auto &p) { return wrapLinesInSection(t, p.lineSpans, 1, 1, SectionKind::verse, std::nullopt); }},
    {"set_metadata_replaces_first", [](auto &t, auto &) { return setMetadataDirective(t, u"key"_qs, u"A"_qs); }},
    {"set_metadata_joins_header", [](auto &t, auto &) { return setMetadataDirective(t, u"tempo"_qs, u"120"_qs); }},
    {"set_metadata_before_section", [](auto &t, auto &) { return setMetadataDirective(t, u"tempo"_qs, u"120"_qs); }},
    {"set_metadata_value_stays_one_line",
     [](auto &t, auto &) { return setMetadataDirective(t, u"title"_qs, u"Evil\n{key: C}\r\n[C]x\n"_qs); }},
    {"apply_tempo_result", [](auto &t, auto &) { return applyTempoResult(t, 120, u"4/4"_qs, u"3/4"_qs); }},
    {"chart_authored_content", [](auto &t, auto &) { return chartAuthoredContent(t); }},
    {"transpose_chords_in_place", [](auto &t, auto &) { return transposeChordsInPlace(t, -2).value_or(u"refused"_qs); }},
};

} // namespace

TEST(EditGolden, EachEditTouchesOnlyItsLines)
{
    for (const EditCase &c : kEditCases) {
        const QString base = QStringLiteral("edits/") + QString::fromUtf8(c.name);
        const QString text = readGolden(goldenPath(base + QStringLiteral(".in.cho")));
        // Each input is parsed right here, so the spans handed to the edit fit the text handed to
        // it.
        expectGolden(goldenPath(base + QStringLiteral(".out.cho")), c.edit(text, parseChordProWithOffsets(text)));
    }
    // An input file without a table entry would never be run. Comparing the counts makes such a
    // leftover fail.
    EXPECT_EQ(QDir(goldenPath(QStringLiteral("edits"))).entryList({QStringLiteral("*.in.cho")}).size(),
              static_cast<qsizetype>(std::size(kEditCases)));
}
