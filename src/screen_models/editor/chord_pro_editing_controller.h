#pragma once

#include "screen_models/editor/chart_highlighting.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// The formats of the four chart styles; the base style is the field's own.
struct ChartHighlightFormats {
    QTextCharFormat section;
    QTextCharFormat chord;
    QTextCharFormat comment;
    QTextCharFormat otherDirective;
};

// Styles the chart field's text as the user types. The open tab block is the block state, so an
// edit re-highlights the following lines only until their state settles.
class ChordProEditingController final : public QSyntaxHighlighter {
    Q_OBJECT
public:
    ChordProEditingController(ChartHighlightFormats formats, QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    const QTextCharFormat &formatOf(ChartSpanStyle style) const;

    ChartHighlightFormats m_formats;
};
