/*
 * Pins down the directive table, the search over typed text, the exact lookup by name or alias,
 * and the text a row inserts. Search results are cut down to their names, so a comparison covers
 * both which rows match and their order. Some tests address the table by position, so moving its
 * rows changes what they check.
 */
#include "chart/chordpro/directive_reference.h"

#include "support/qt_printers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList names(const std::vector<ChordProDirectiveInfo> &rows)
{
    QStringList out;
    for (const ChordProDirectiveInfo &row : rows)
        out << row.name;
    return out;
}

} // namespace

TEST(DirectiveReference, MatchesExactNamesAndAliasesBeforePrefixes)
{
    struct Case {
        QString typed;
        QStringList expected;
    };
    // Order matters in the expected lists. "c" and "t" are aliases of comment and title, so those
    // rows lead, and "np" puts new_page ahead of new_physical_page. Case is ignored, as "SOC"
    // shows, and a name without a row, such as "meta", matches nothing.
    const Case cases[] = {
        {QStringLiteral("c"), {"comment", "capo", "comment_italic", "comment_box"}},
        {QStringLiteral("so"), {"start_of_verse", "start_of_chorus", "start_of_bridge", "start_of_tab", "start_of_grid"}},
        {QStringLiteral("x"), {"x_spotify", "x_youtube", "x_audio"}},
        {QStringLiteral("eo"), {"end_of_verse", "end_of_chorus", "end_of_bridge", "end_of_tab", "end_of_grid"}},
        {QStringLiteral("title"), {"title"}},
        {QStringLiteral("t"), {"title", "tempo", "time"}},
        {QStringLiteral("SOC"), {"start_of_chorus"}},
        {QStringLiteral("np"), {"new_page", "new_physical_page"}},
        {QStringLiteral(" t"), {}}, // typed text is not trimmed
        {QStringLiteral("meta"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(matchChordProDirectives(c.typed)), c.expected) << c.typed.toStdString();
}

TEST(DirectiveReference, EmptyTextListsTheWholeTableInOrder)
{
    const std::vector<ChordProDirectiveInfo> all = matchChordProDirectives(u"");
    // The count is exact, so a row added to or taken from the table needs a new number here. It is
    // an assertion because front() and back() need a table that isn't empty.
    ASSERT_EQ(all.size(), 26u);
    EXPECT_EQ(all.front().name, QStringLiteral("title"));
    EXPECT_EQ(all.back().name, QStringLiteral("x_audio"));
    for (const ChordProDirectiveInfo &row : all) {
        // Every example is a directive line of its own row.
        EXPECT_TRUE(row.example.startsWith(QStringLiteral("{") + row.name)) << row.name.toStdString();
        EXPECT_TRUE(row.example.endsWith(u'}')) << row.name.toStdString();
        EXPECT_FALSE(row.description.isEmpty());
    }
}

TEST(DirectiveReference, InsertionPlacesTheCaretWhereTheValueGoes)
{
    const std::vector<ChordProDirectiveInfo> &table = chordProDirectiveTable();
    const ChordProDirectiveInfo &title = table[0];
    EXPECT_EQ(title.insertion(), QStringLiteral("{title: }"));
    // "{title: }" is 9 code units long, so offset 8 lies between the space and the closing brace.
    EXPECT_EQ(title.caretOffsetInInsertion(), 8);
    const ChordProDirectiveInfo &endOfVerse = table[7];
    EXPECT_EQ(endOfVerse.insertion(), QStringLiteral("{end_of_verse}"));
    // With no value to type, the caret goes behind the closing brace, at the full length of 14.
    EXPECT_EQ(endOfVerse.caretOffsetInInsertion(), 14);
    // Section starts take an optional label but are inserted without one.
    EXPECT_EQ(table[8].insertion(), QStringLiteral("{start_of_chorus}"));
}

TEST(DirectiveReference, LooksUpNamesAndAliases)
{
    struct Case {
        const char *name;
        std::optional<QString> row;
    };
    // Unlike the search, this lookup trims its input: " Ci " finds comment_italic. Empty text
    // finds no row here, whereas the search lists the whole table for it.
    const Case cases[] = {
        {"SOC", QStringLiteral("start_of_chorus")}, {"start_of_chorus", QStringLiteral("start_of_chorus")},
        {" Ci ", QStringLiteral("comment_italic")}, {"x_audio", QStringLiteral("x_audio")},
        {"meta", std::nullopt},  {"album", std::nullopt}, {"", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<ChordProDirectiveInfo> info = chordProDirectiveInfo(QString::fromUtf8(c.name));
        // Wrapping the name in an optional makes a missing row and an unexpected row both show as
        // a mismatch, without dereferencing an empty result.
        EXPECT_EQ(info ? std::optional(info->name) : std::nullopt, c.row) << c.name;
    }
}
