#pragma once

#include "chart/chordpro/line.h"

#include <QStringView>

// One line inside a tab section, kept verbatim but for its trailing carriage returns. The text
// points into the storage of the chart it was parsed from.
class TabLine : public Line {
public:
    explicit TabLine(QStringView text) : m_text(text) {}
    // A view into a temporary would dangle.
    explicit TabLine(QString &&) = delete;

    QStringView text() const { return m_text; }

    const Line *transpose(ChartTransposition &transposition) const override;
    void writeChordPro(ChartTextWriter &out) const override;
    QString toString() const override;

    bool operator==(const TabLine &other) const { return m_text == other.m_text; }

private:
    QStringView m_text;
};
