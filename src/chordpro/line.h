#pragma once

#include <QString>
#include <memory>

class Line;
using LinePtr = std::shared_ptr<const Line>;

// A line inside a section: LyricLine, CommentLine, TabLine or EmptyLine. Immutable and shared.
class Line : public std::enable_shared_from_this<Line> {
public:
    virtual ~Line() = default;

    // A new line with every chord moved; a line that does not change returns itself.
    virtual LinePtr transpose(int semitones) const = 0;

    // Appends the line's chart text with its "\n".
    virtual void writeChordPro(QString &buffer) const = 0;

    // The line's text form, such as "TabLine(e|---)" or "EmptyLine()".
    virtual QString toString() const = 0;
};
