/*
 * Rebuilds plain text from tokens that carry page coordinates. Blank tokens are dropped, the rest
 * are cut into lines at vertical jumps, and each token is padded with spaces up to its column.
 * Tokens are not sorted, so they must arrive in reading order.
 */
#include "import/spatial_text.h"

#include "common/text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double lineJumpLimit = 2.0;
// No real chart sets its characters closer than one point apart.
constexpr double minColumnWidth = 1.0;
// Far wider than any page; a fragment beyond it is placed here instead.
constexpr double maxColumn = 1000.0;

// With a left margin of 50 and a column width of 6, x = 81 gives 5.17 and so column 5.
qsizetype columnOf(double x, double leftMargin, double columnWidth)
{
    const double column = (x - leftMargin) / columnWidth;
    // Checked first because clamp would let a NaN through, and converting a NaN to an integer is
    // undefined.
    if (std::isnan(column))
        return 0;
    // std::round rounds halves away from zero.
    return static_cast<qsizetype>(std::round(std::clamp(column, 0.0, maxColumn)));
}

} // namespace

std::optional<double> median(QList<double> &values)
{
    if (values.isEmpty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QList<QList<PositionedToken>> splitOnVerticalJumps(const QList<PositionedToken> &tokens)
{
    QList<QList<PositionedToken>> lines;
    double anchor = 0;
    for (const PositionedToken &token : tokens) {
        // The anchor stays at the line's first token, so drift adds up: y values 10, 11.5 and 12.5
        // break before 12.5. The negated test also makes a NaN distance open a new line.
        if (lines.isEmpty() || !(std::abs(token.y - anchor) <= lineJumpLimit)) {
            lines.append(QList<PositionedToken>());
            anchor = token.y;
        }
        lines.last().append(token);
    }
    return lines;
}

QString reconstructPositionedText(const QList<PositionedToken> &tokens, double columnWidth)
{
    QList<PositionedToken> visible;
    for (const PositionedToken &token : tokens) {
        if (!isWhiteSpaceOnly(token.text))
            visible.append(token);
    }
    if (visible.isEmpty())
        return QString();

    const double width = columnWidth >= minColumnWidth ? columnWidth : minColumnWidth;
    // One margin serves all lines; a margin per line would shift chords against the lyrics below
    // them.
    double leftMargin = visible.first().x;
    for (const PositionedToken &token : visible)
        leftMargin = std::min(leftMargin, token.x);

    QString output;
    for (const QList<PositionedToken> &line : splitOnVerticalJumps(visible)) {
        if (!output.isEmpty())
            output.append(u'\n');
        QString built;
        for (const PositionedToken &token : line) {
            const qsizetype column = columnOf(token.x, leftMargin, width);
            // A token whose column is already covered by earlier text is appended directly,
            // without a space.
            if (built.size() < column)
                built.append(QString(column - built.size(), u' '));
            built.append(token.text);
        }
        output.append(built);
    }
    return output;
}
