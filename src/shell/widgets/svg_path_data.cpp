/*
 * Turns path strings into a QPainterPath in two stages. The tokenizer splits a whole string into
 * letters and numbers, so a bad character throws before any of that string is drawn. A reader then
 * walks the tokens, keeping the current point, the subpath's start and the command in force, and
 * draws each time it has gathered that command's numbers. Arcs are converted to a centre and
 * angles, then approximated by cubic curves. All readers add to one shared output path.
 */
#include "shell/widgets/svg_path_data.h"

#include "common/errors.h"

#include <QLineF>
#include <QTransform>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

struct Token {
    QChar command; // null for a number
    double number = 0;
};

bool isCommandLetter(QChar c)
{
    return QStringLiteral("MmLlHhVvCcAaZz").contains(c);
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u',' || c == u'\n' || c == u'\t' || c == u'\r';
}

// Command letters and numbers; a sign starts a new number, so "2.8-2.8" is two.
std::vector<Token> tokenize(const QString &path)
{
    std::vector<Token> tokens;
    const qsizetype n = path.size();
    qsizetype i = 0;
    const auto isDigitOrPoint = [&](qsizetype at) { return at < n && (path[at].isDigit() || path[at] == u'.'); };
    while (i < n) {
        const QChar c = path[i];
        if (isSeparator(c)) {
            ++i;
        } else if (isCommandLetter(c)) {
            tokens.push_back({c});
            ++i;
        } else if (c == u'-' || c == u'+' || c.isDigit() || c == u'.') {
            const qsizetype start = i;
            if (c == u'-' || c == u'+')
                ++i;
            while (isDigitOrPoint(i))
                ++i;
            // A sign straight after the exponent letter belongs to the number, so "1e-3" stays one
            // token.
            if (i < n && (path[i] == u'e' || path[i] == u'E')) {
                ++i;
                if (i < n && (path[i] == u'-' || path[i] == u'+'))
                    ++i;
                while (i < n && path[i].isDigit())
                    ++i;
            }
            bool ok = false;
            // The scan above may have taken a lone "-" or ".", which fails the conversion here.
            const double value = path.mid(start, i - start).toDouble(&ok);
            if (!ok)
                throw FormatError(QStringLiteral("Invalid double"));
            tokens.push_back({QChar(), value});
        } else {
            throw ArgumentError(QStringLiteral("unexpected character \"") + c + QStringLiteral("\" in SVG path data ") + path);
        }
    }
    return tokens;
}

// How many numbers one run of the command takes. A letter added to isCommandLetter needs its count
// here: with 0, read() would consume no number and never advance. Z needs none because read()
// handles it before asking.
int argumentCount(QChar command)
{
    switch (command.toUpper().unicode()) {
    case u'M':
    case u'L': return 2;
    case u'H':
    case u'V': return 1;
    case u'C': return 6;
    case u'A': return 7;
    default: return 0;
    }
}

// One elliptical arc from `from` to `to` in the end-point form, drawn as cubic curves of at most
// a quarter turn each (a rotated ellipse has no rectangle for QPainterPath::arcTo).
void arcTo(QPainterPath &out, QPointF from, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, QPointF to)
{
    // Equal end points would make the denominator below zero.
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        out.lineTo(to);
        return;
    }
    const double phi = qDegreesToRadians(rotationDegrees);
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // The end-point form to the centre form.
    const double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    // Above 1, the radii are too small to reach both points and are scaled up until they just do.
    // From (0, 0) to (10, 0) with radius 3, lambda is 25 / 9 and the radius becomes 5, a half
    // circle.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can push the numerator slightly below zero after that scaling, and the root of it
    // would be NaN.
    double factor = std::sqrt(std::max(0.0, numerator / denominator));
    // Two ellipses pass through both points, and the flags pick the centre. From (10, 0) to (0,
    // 10) with radius 10 the factor is 1: differing flags give the centre (0, 0), equal flags give
    // (10, 10).
    if (largeArc == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2;
    const auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    // atan2 gives the shorter way round; a full turn is added or taken off where its sign
    // disagrees with the sweep flag. Around (0, 0) in the example above, 90 degrees stays 90 with
    // sweep set and becomes -270 without it.
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;

    // The 1e-9 keeps a rounding error from adding a segment to an exact multiple of a quarter
    // turn: 270 degrees gives 3, not 4.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step = delta / segments;
    // The handle length for a cubic that follows a unit circle, about 0.5523 for a quarter turn. A
    // negative step makes it negative, which turns the handles the other way.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    const auto onEllipse = [&](double ux, double uy) {
        // A point of the unit circle's frame mapped onto the rotated ellipse.
        const double ex = rx * ux, ey = ry * uy;
        return QPointF(cx + cosPhi * ex - sinPhi * ey, cy + sinPhi * ex + cosPhi * ey);
    };
    double t = theta1;
    for (int k = 0; k < segments; ++k) {
        const double t2 = t + step;
        // The control points lie on the circle's tangents at t and t2, so neighbouring segments
        // join smoothly.
        const double c1x = std::cos(t) - handle * std::sin(t), c1y = std::sin(t) + handle * std::cos(t);
        const double c2x = std::cos(t2) + handle * std::sin(t2), c2y = std::sin(t2) - handle * std::cos(t2);
        // The last segment ends on the given point itself, so that rounding leaves no gap before
        // the next command.
        const QPointF end = k == segments - 1 ? to : onEllipse(std::cos(t2), std::sin(t2));
        out.cubicTo(onEllipse(c1x, c1y), onEllipse(c2x, c2y), end);
        t = t2;
    }
}

// One pass over one path string's tokens; owns the current point and command.
class PathReader {
public:
    PathReader(const QString &source, QPainterPath &out) : m_source(source), m_out(out) {}

    void read(const std::vector<Token> &tokens)
    {
        std::size_t i = 0;
        while (i < tokens.size()) {
            const Token &token = tokens[i];
            if (!token.command.isNull()) {
                ++i;
                if (token.command.toUpper() == u'Z') {
                    m_out.closeSubpath();
                    // Closing puts the pen back at the subpath's start, from which a following
                    // relative command counts.
                    m_current = m_start;
                    m_command.reset();
                } else {
                    m_command = token.command;
                }
                continue;
            }
            if (!m_command)
                throw ArgumentError(QStringLiteral("unsupported SVG path command \"null\" in ") + m_source);
            // The command stays in force after its numbers, so further numbers repeat it: "L 1 1 2
            // 2" draws two lines.
            const int count = argumentCount(*m_command);
            std::vector<double> args;
            for (int k = 0; k < count; ++k, ++i) {
                if (i >= tokens.size() || !tokens[i].command.isNull())
                    throw ArgumentError(QStringLiteral("incomplete SVG path command \"") + *m_command + QStringLiteral("\" in ") + m_source);
                args.push_back(tokens[i].number);
            }
            apply(*m_command, args);
        }
    }

private:
    void apply(QChar command, const std::vector<double> &a)
    {
        const bool relative = command.isLower();
        const QPointF origin = relative ? m_current : QPointF();
        switch (command.toUpper().unicode()) {
        case u'M':
            m_current = origin + QPointF(a[0], a[1]);
            m_start = m_current;
            m_out.moveTo(m_current);
            // With "M 0 0 10 0", the second pair therefore becomes a line to (10, 0).
            m_command = relative ? QChar(u'l') : QChar(u'L'); // numbers after a move draw lines
            break;
        case u'L':
            m_current = origin + QPointF(a[0], a[1]);
            m_out.lineTo(m_current);
            break;
        case u'H':
            m_current.setX((relative ? m_current.x() : 0) + a[0]);
            m_out.lineTo(m_current);
            break;
        case u'V':
            m_current.setY((relative ? m_current.y() : 0) + a[0]);
            m_out.lineTo(m_current);
            break;
        case u'C':
            m_current = origin + QPointF(a[4], a[5]);
            m_out.cubicTo(origin + QPointF(a[0], a[1]), origin + QPointF(a[2], a[3]), m_current);
            break;
        case u'A': {
            const QPointF to = origin + QPointF(a[5], a[6]);
            arcTo(m_out, m_current, a[0], a[1], a[2], a[3] != 0, a[4] != 0, to);
            m_current = to;
            break;
        }
        default: break;
        }
    }

    // Both references must outlive the reader.
    const QString &m_source;
    QPainterPath &m_out;
    QPointF m_current;
    QPointF m_start;
    // Empty before the first command and after Z, where numbers throw.
    std::optional<QChar> m_command;
};

} // namespace

QPainterPath parseSvgPathData(const std::vector<QString> &paths)
{
    // Each string gets a fresh reader, so no point or command carries over. An error in one string
    // throws, and no partial path is returned.
    QPainterPath out;
    for (const QString &path : paths)
        PathReader(path, out).read(tokenize(path));
    return out;
}
