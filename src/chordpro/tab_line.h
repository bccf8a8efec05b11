#pragma once

#include "chordpro/line.h"

// One line inside a tab section, kept verbatim but for its trailing carriage returns.
class TabLine : public Line {
public:
    explicit TabLine(QString text) : m_text(std::move(text)) {}

    const QString &text() const { return m_text; }

    LinePtr transpose(int semitones) const override;
    void writeChordPro(QString &buffer) const override;
    QString toString() const override;

    bool operator==(const TabLine &other) const { return m_text == other.m_text; }

private:
    QString m_text;
};
