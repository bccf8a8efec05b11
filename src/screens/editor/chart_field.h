#pragma once

#include "screen_models/editor/chart_completion.h"
#include "screen_models/editor/chord_pro_editing_controller.h"

#include <QTextEdit>

// The chart field: plain text in the chart's monospaced font at 13 px with line height 1.35, an
// always-visible scroll bar, the five-line hint and the chart's highlighting. A text edit rather
// than a plain-text edit, whose layout ignores the block line height.
class ChartField final : public QTextEdit {
    Q_OBJECT
public:
    static constexpr qreal kTextPx = 13;
    static constexpr int kLineHeightPercent = 135;

    explicit ChartField(ChartHighlightFormats formats, QWidget *parent = nullptr);

    QString chartText() const { return toPlainText(); }
    // Replaces the whole text as one undoable edit, keeping the line height; highlighted and laid
    // out in one pass.
    void replaceChartText(const QString &text);
    // Puts the text in without an undo step (the page opening).
    void setInitialText(const QString &text);
    // The text and selection as the completion reads them.
    ChartEditingValue editingValue() const;
    // Replaces a range and puts the caret, as one undoable edit.
    void applyEdit(const CompletionEdit &edit);

signals:
    // A change of the text or the selection, once per change.
    void editingValueChanged();

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

// The hint's five lines.
QString chartFieldHint();
