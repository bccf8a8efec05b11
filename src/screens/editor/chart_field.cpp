#include "screens/editor/chart_field.h"

#include "screen_models/chart/chart_text_styles.h"
#include "shell/widgets/sized_font.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

namespace {

QTextBlockFormat lineHeightFormat()
{
    QTextBlockFormat format;
    format.setLineHeight(ChartField::kLineHeightPercent, QTextBlockFormat::ProportionalHeight);
    return format;
}

} // namespace

ChartField::ChartField(ChartHighlightFormats formats, QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("chartField"));
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    QFont font = sizedFont(this->font(), kTextPx);
    font.setFamilies(tabFontFamilies());
    font.setStyleHint(QFont::Monospace);
    // Latin text laid out without shaping: a third of the layout time, and every character shows as
    // typed instead of JetBrains Mono's ligatures ("-->" as an arrow, "!=" as a sign). Complex scripts
    // still shape.
    font.setStyleStrategy(QFont::PreferNoShaping);
    setFont(font);
    document()->setDefaultFont(font);
    setPlaceholderText(chartFieldHint());
    // Every later block inherits the line height from the block it splits, down from this one.
    QTextCursor(document()).setBlockFormat(lineHeightFormat());
    document()->clearUndoRedoStacks();
    // Attached while the document is empty, so a chart arriving later is highlighted inside its own
    // change and laid out once; attached to a filled document it would lay the chart out once a line.
    new ChordProEditingController(std::move(formats), document());
    connect(this, &QTextEdit::textChanged, this, &ChartField::editingValueChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &ChartField::editingValueChanged);
    connect(this, &QTextEdit::selectionChanged, this, &ChartField::editingValueChanged);
}

void ChartField::replaceChartText(const QString &text)
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void ChartField::setInitialText(const QString &text)
{
    document()->setUndoRedoEnabled(false);
    replaceChartText(text);
    document()->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
}

ChartEditingValue ChartField::editingValue() const
{
    const QTextCursor cursor = textCursor();
    return {toPlainText(), cursor.anchor(), cursor.position()};
}

void ChartField::applyEdit(const CompletionEdit &edit)
{
    QTextCursor cursor(document());
    cursor.setPosition(int(edit.start));
    cursor.setPosition(int(edit.end), QTextCursor::KeepAnchor);
    cursor.insertText(edit.insertion);
    cursor.setPosition(int(edit.caret));
    setTextCursor(cursor);
}

void ChartField::insertFromMimeData(const QMimeData *source)
{
    // Pasted as plain text into the current block, which keeps its line height.
    if (source != nullptr && source->hasText())
        textCursor().insertText(source->text());
}

QString chartFieldHint()
{
    return QStringLiteral("Type or paste a chart - Ultimate Guitar, Genius, OnSong, lyrics,\n"
                          "or a Spotify/YouTube link. Everything converts automatically.\n"
                          "\n"
                          "Ctrl+L looks up this song's chords and lyrics on the web.\n"
                          "The ? button opens the ChordPro guide - directives, tabs and more.");
}
