#pragma once

#include <QString>
#include <memory>

class ChartTextWriter;
class ChartTransposition;
class Line;
using LinePtr = std::shared_ptr<const Line>;

// A line inside a section: LyricLine, CommentLine, TabLine or EmptyLine. Immutable and shared;
// a section points at its lines, and a LinePtr keeps a line alive with its section or storage.
class Line {
public:
    virtual ~Line() = default;

    // A new line with every chord moved, made in the transposition's storage, or null when the
    // line does not change (it is then shared as it is).
    virtual const Line *transpose(ChartTransposition &transposition) const = 0;

    // Appends the line's chart text with its "\n".
    virtual void writeChordPro(ChartTextWriter &out) const = 0;

    // The line's text form, such as "TabLine(e|---)" or "EmptyLine()".
    virtual QString toString() const = 0;

    // Some chord stands in the line (only a lyric line has chords).
    virtual bool hasChords() const { return false; }
};
