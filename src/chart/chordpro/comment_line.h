#pragma once

#include "chart/chordpro/comment_style.h"
#include "chart/chordpro/line.h"

#include <QStringView>

// A comment shown on the chart ("{comment: Slowly}", or a standalone "[Chorus]" label).
class CommentLine : public Line {
public:
    // `text` must outlive the line: a chart's comments view the texts of their chart storage, and a
    // comment handed to an edit lives only for that call.
    CommentLine(QStringView text, CommentStyle style) : m_text(text), m_style(style) {}

    // Empty for a comment directive without a value.
    QStringView text() const { return m_text; }
    CommentStyle style() const { return m_style; }

    // The single chart line that holds this comment, without its "\n".
    QString directiveLine() const;
    void appendDirectiveLine(ChartTextWriter &out) const;

    const Line *transpose(ChartTransposition &transposition) const override;
    void writeChordPro(ChartTextWriter &out) const override;
    QString toString() const override;

    bool operator==(const CommentLine &other) const { return m_text == other.m_text && m_style == other.m_style; }

private:
    QStringView m_text;
    CommentStyle m_style;
};
