#pragma once

#include "chart/chordpro/line.h"

// A blank line (empty or white space only). All empty lines are the one shared instance.
class EmptyLine : public Line {
public:
    static std::shared_ptr<const EmptyLine> instance();

    const Line *transpose(ChartTransposition &transposition) const override;
    void writeChordPro(ChartTextWriter &out) const override;
    QString toString() const override;

    bool operator==(const EmptyLine &) const { return true; }

private:
    struct Token {};

public:
    explicit EmptyLine(Token) {}
};
