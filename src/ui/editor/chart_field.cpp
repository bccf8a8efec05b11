/*
 * A plain-text chart editor on top of QTextEdit that keeps one proportional line height over the
 * whole document. Text arrives as initial text, as a full replacement, as a completion edit or by
 * paste, and changes to text, caret or selection go out through one signal. Listeners then read
 * text and selection together from editingValue().
 */
#include "ui/editor/chart_field.h"

#include "ui/chart/model/chart_text_styles.h"
#include "ui/widgets/sized_font.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

ChartField::ChartField(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("chartField"));
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    QFont font = sizedFont(this->font(), kTextPx);
    font.setFamilies(tabFontFamilies());
    font.setStyleHint(QFont::Monospace);
    setFont(font);
    document()->setDefaultFont(font);
    setPlaceholderText(chartFieldHint());
    QTextCursor cursor(document());
    applyLineHeight(cursor);
    // Setting the line height is itself an undoable change; clearing the stacks keeps the first
    // Ctrl+Z from undoing the formatting. The signals are connected after this, so the setup emits
    // no editingValueChanged.
    document()->clearUndoRedoStacks();
    connect(this, &QTextEdit::textChanged, this, &ChartField::editingValueChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &ChartField::editingValueChanged);
    connect(this, &QTextEdit::selectionChanged, this, &ChartField::editingValueChanged);
}

// The edit block joins the replacement and its formatting into one undo step, so a single undo
// brings back the previous chart.
void ChartField::replaceChartText(const QString &text)
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    applyLineHeight(cursor);
    cursor.endEditBlock();
}

void ChartField::setInitialText(const QString &text)
{
    setPlainText(text);
    QTextCursor cursor(document());
    applyLineHeight(cursor);
    document()->clearUndoRedoStacks();
}

ChartEditingValue ChartField::editingValue() const
{
    const QTextCursor cursor = textCursor();
    // Anchor and position are equal without a selection; after a backwards selection the anchor is
    // the larger one.
    return {toPlainText(), cursor.anchor(), cursor.position()};
}

// The caret counts in the text after the replacement: with "[Am", start 1, end 3, insertion "Am7]"
// and caret 5, the result is "[Am7]" with the caret behind the bracket. Start and end count in the
// text before it.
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

// Merging changes the line height and leaves other block properties alone. The cursor passed in
// ends up selecting the whole document.
void ChartField::applyLineHeight(QTextCursor &cursor)
{
    QTextBlockFormat format;
    format.setLineHeight(kLineHeightPercent, QTextBlockFormat::ProportionalHeight);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
}

QString chartFieldHint()
{
    return QStringLiteral("Type or paste a chart - Ultimate Guitar, Genius, OnSong, lyrics,\n"
                          "or a Spotify/YouTube link. Everything converts automatically.\n"
                          "\n"
                          "Ctrl+L looks up this song's chords and lyrics on the web.\n"
                          "The ? button opens the ChordPro guide - directives, tabs and more.");
}
