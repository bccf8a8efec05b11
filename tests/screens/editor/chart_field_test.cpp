#include "screens/editor/chart_field.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <tuple>

namespace {

ChartHighlightFormats boldChords()
{
    ChartHighlightFormats formats;
    formats.chord.setFontWeight(QFont::Bold);
    formats.section.setFontWeight(QFont::Bold);
    return formats;
}

// The chart field the page shows; no event is processed after the text arrives, so whatever the
// test sees was done within the call that put the text in.
struct ShownField {
    QWidget window;
    ChartField *field = new ChartField(boldChords(), &window);

    ShownField()
    {
        window.resize(900, 600);
        field->resize(880, 580);
        window.show();
    }
    QTextBlock block(int number) const { return field->document()->findBlockByNumber(number); }
    qreal top(int number) const
    {
        return field->document()->documentLayout()->blockBoundingRect(block(number)).top();
    }
};

struct PutCase {
    const char *how;
    std::function<void(ChartField &, const QString &)> put;
    bool undoable;
};

TEST(ChartField, AChartPutInIsStyledAndSpacedAtOnce)
{
    const PutCase cases[] = {
        {"opening", [](ChartField &field, const QString &text) { field.setInitialText(text); }, false},
        {"replacing", [](ChartField &field, const QString &text) { field.replaceChartText(text); }, true},
    };
    const QString chart = QStringLiteral("{sot}\ne|--3--|\n{eot}\n[G]Heading [D]down\nplain words\n\n[C]end");
    for (const PutCase &row : cases) {
        ShownField shown;
        shown.field->setInitialText(QStringLiteral("[Am]before"));
        row.put(*shown.field, chart);
        EXPECT_EQ(shown.field->chartText(), chart) << row.how;
        // Chords outside the tab block are styled; the staff inside it is not.
        EXPECT_EQ(shown.block(3).layout()->formats().size(), 2) << row.how;
        EXPECT_TRUE(shown.block(1).layout()->formats().empty()) << row.how;
        // Every line is laid out 1.35 lines below the one before it, empty ones included.
        const qreal pitch = shown.top(4) - shown.top(3);
        const qreal lineHeight = shown.block(3).layout()->lineAt(0).height();
        EXPECT_NEAR(pitch, lineHeight * ChartField::kLineHeightPercent / 100, 1) << row.how;
        for (int number = 1; number < shown.field->document()->blockCount(); ++number)
            EXPECT_NEAR(shown.top(number) - shown.top(number - 1), pitch, 0.01) << row.how << " line " << number;

        EXPECT_EQ(shown.field->document()->isUndoAvailable(), row.undoable) << row.how;
        if (row.undoable) {
            shown.field->undo();
            EXPECT_EQ(shown.field->chartText(), QStringLiteral("[Am]before"));
        } else {
            EXPECT_EQ(shown.field->textCursor().position(), 0);
        }
    }
}

// Composed text shows underlined inside a styled line, also once an edit restyles the line.
TEST(ChartField, PreeditTextStaysUnderlinedOnAStyledLine)
{
    ShownField shown;
    shown.field->setInitialText(QStringLiteral("[G]Heading [D]down"));
    shown.field->setFocus();
    QTextCursor cursor = shown.field->textCursor();
    cursor.setPosition(10);
    shown.field->setTextCursor(cursor);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent composing(QStringLiteral("ä"), {{QInputMethodEvent::TextFormat, 0, 1, underline}});
    QCoreApplication::sendEvent(shown.field, &composing);

    const auto styledRanges = [&shown] {
        std::vector<std::tuple<int, int, bool>> ranges;
        for (const QTextLayout::FormatRange &range : shown.block(0).layout()->formats())
            ranges.emplace_back(range.start, range.length, range.format.fontUnderline());
        std::sort(ranges.begin(), ranges.end());
        return ranges;
    };
    using Ranges = std::vector<std::tuple<int, int, bool>>;
    // The second chord sits after the composed character.
    EXPECT_EQ(styledRanges(), (Ranges{{0, 3, false}, {10, 1, true}, {12, 3, false}}));
    QTest::keyClick(shown.field, 'x');
    EXPECT_EQ(styledRanges(), (Ranges{{0, 3, false}, {10, 1, true}, {13, 3, false}}));
}

// Every character of the chart text shows as its own glyph: the editor's monospace font would
// otherwise join "|-", "-|" and "==" of a staff, or "->" of a lyric, into one sign.
TEST(ChartField, EveryCharacterIsItsOwnGlyph)
{
    ShownField shown;
    shown.field->setInitialText(QStringLiteral("{sot}\nG|-2-|==|-0--|\n{eot}\n[G]go -> [D]|-here-|"));
    for (const int number : {1, 3}) {
        const QTextBlock block = shown.block(number);
        // Each run draws the next characters with their plain glyphs in the run's font.
        QList<quint32> drawn;
        QList<quint32> plain;
        for (const QGlyphRun &run : block.layout()->glyphRuns()) {
            plain += run.rawFont().glyphIndexesForString(block.text().mid(drawn.size(), run.glyphIndexes().size()));
            drawn += run.glyphIndexes();
        }
        EXPECT_EQ(drawn, plain) << block.text().toStdString();
    }
}

} // namespace
