#include "shell/widgets/svg_path_data.h"

#include "common/errors.h"
#include "shell/widgets/lucide_glyph.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

struct Element {
    QPainterPath::ElementType type;
    double x, y;
    bool operator==(const Element &other) const
    {
        return type == other.type && std::abs(x - other.x) < 1e-9 && std::abs(y - other.y) < 1e-9;
    }
};

std::ostream &operator<<(std::ostream &out, const Element &e)
{
    return out << "{" << e.type << ", " << e.x << ", " << e.y << "}";
}

std::vector<Element> elementsOf(const QPainterPath &path)
{
    std::vector<Element> elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        elements.push_back({e.type, e.x, e.y});
    }
    return elements;
}

constexpr auto Move = QPainterPath::MoveToElement;
constexpr auto Line = QPainterPath::LineToElement;

struct PathCase {
    const char *data;
    std::vector<Element> elements;
};

TEST(SvgPathData, ReadsMovesLinesAndClosesByTheRules)
{
    const PathCase cases[] = {
        // Numbers after a move draw lines; z draws back to the start.
        {"M0 0 10 0 10 10z", {{Move, 0, 0}, {Line, 10, 0}, {Line, 10, 10}, {Line, 0, 0}}},
        {"m1 1 2 2", {{Move, 1, 1}, {Line, 3, 3}}},
        {"h.01", {{Move, 0, 0}, {Line, 0.01, 0}}},
        // A sign starts a new number; commas, tabs and line breaks separate.
        {"M2.8-2.8l1,1\t-1\n1", {{Move, 2.8, -2.8}, {Line, 3.8, -1.8}, {Line, 2.8, -0.8}}},
        {"M1e1 -2E-1", {{Move, 10, -0.2}}},
        {"M5 5H1V2h3v-1", {{Move, 5, 5}, {Line, 1, 5}, {Line, 1, 2}, {Line, 4, 2}, {Line, 4, 1}}},
        // After z the current point is the subpath's start again, where the next subpath starts.
        {"M2 2 L4 4Z l1 0", {{Move, 2, 2}, {Line, 4, 4}, {Line, 2, 2}, {Move, 2, 2}, {Line, 3, 2}}},
        // Every string starts at (0, 0).
        {"M5 5", {{Move, 5, 5}}},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(elementsOf(parseSvgPathData({QString::fromLatin1(c.data)})), c.elements) << c.data;
}

TEST(SvgPathData, JoinsStringsIntoOnePathEachFromTheOrigin)
{
    const QPainterPath path = parseSvgPathData({QStringLiteral("M5 5h1"), QStringLiteral("m1 1h1")});
    EXPECT_EQ(elementsOf(path), (std::vector<Element>{{Move, 5, 5}, {Line, 6, 5}, {Move, 1, 1}, {Line, 2, 1}}));
}

TEST(SvgPathData, CurvesAreRelativeToTheCommandsStart)
{
    const QPainterPath path = parseSvgPathData({QStringLiteral("M10 10c1 0 2 1 3 3C0 0 1 1 2 2")});
    ASSERT_EQ(path.elementCount(), 7);
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(11, 10));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(12, 11));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(13, 13));
    EXPECT_EQ(path.currentPosition(), QPointF(2, 2));
}

TEST(SvgPathData, ArcsFollowTheirFlagsAndRotation)
{
    const auto bounds = [](const char *data) { return parseSvgPathData({QString::fromLatin1(data)}).boundingRect(); };
    // Clockwise on screen (y downwards) from (0, 0) to (10, 0) passes above the chord.
    const QRectF clockwise = bounds("M0 0A5 5 0 0 1 10 0");
    EXPECT_NEAR(clockwise.top(), -5, 1e-6);
    EXPECT_NEAR(clockwise.bottom(), 0, 1e-6);
    const QRectF counter = bounds("M0 0a5 5 0 0 0 10 0");
    EXPECT_NEAR(counter.bottom(), 5, 1e-6);
    // The large arc of a circle of radius 5 through two points 6 apart.
    const QRectF large = bounds("M0 0A5 5 0 1 1 6 0");
    EXPECT_NEAR(large.height(), 9, 1e-6);
    // A half ellipse turned by 90 degrees: 20 tall along its turned major axis, 5 wide.
    const QRectF turned = bounds("M0 0a10 5 90 0 1 0 20");
    EXPECT_NEAR(turned.width(), 5, 1e-6);
    EXPECT_NEAR(turned.height(), 20, 1e-6);
    // Radii too small for the end points grow until they reach; a zero radius draws a line.
    EXPECT_NEAR(bounds("M0 0A1 1 0 0 1 10 0").top(), -5, 1e-6);
    EXPECT_EQ(elementsOf(parseSvgPathData({QStringLiteral("M0 0A0 3 0 0 1 4 0")})),
              (std::vector<Element>{{Move, 0, 0}, {Line, 4, 0}}));
}

TEST(SvgPathData, EveryGlyphParsesAndTheAutoscrollGlyphsHaveTheirPaths)
{
    EXPECT_EQ(lucideGlyphPaths(LucideGlyph::rabbit).size(), 5u);
    EXPECT_EQ(lucideGlyphPaths(LucideGlyph::turtle).size(), 4u);
    for (const LucideGlyphData &glyph : lucideGlyphData()) {
        QPainterPath path;
        EXPECT_NO_THROW(path = parseSvgPathData(glyph.paths)) << static_cast<int>(glyph.glyph);
        const QRectF bounds = path.boundingRect();
        EXPECT_TRUE(bounds.left() >= -0.5 && bounds.top() >= -0.5 && bounds.right() <= 24.5 && bounds.bottom() <= 24.5)
            << static_cast<int>(glyph.glyph) << " stays in its box: " << bounds.x() << "," << bounds.y() << " "
            << bounds.width() << "x" << bounds.height();
    }
}

template<typename Error>
QString failureOf(const char *data)
{
    try {
        parseSvgPathData({QString::fromLatin1(data)});
    } catch (const Error &error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

TEST(SvgPathData, MalformedDataFailsWithItsText)
{
    EXPECT_EQ(failureOf<ArgumentError>("M0 0 x1"), "unexpected character \"x\" in SVG path data M0 0 x1");
    EXPECT_EQ(failureOf<ArgumentError>("M1 1 Q2 2"), "unexpected character \"Q\" in SVG path data M1 1 Q2 2");
    EXPECT_EQ(failureOf<ArgumentError>("5 5"), "unsupported SVG path command \"null\" in 5 5");
    EXPECT_EQ(failureOf<ArgumentError>("M0 0z 5 5"), "unsupported SVG path command \"null\" in M0 0z 5 5");
    EXPECT_EQ(failureOf<FormatError>("M1.2.3 4"), "Invalid double");
    EXPECT_EQ(failureOf<FormatError>("M1e 4"), "Invalid double");
    EXPECT_EQ(failureOf<FormatError>("M- 4"), "Invalid double");
    // A command cut short fails instead of reading past the end.
    EXPECT_EQ(failureOf<ArgumentError>("M1"), "incomplete SVG path command \"M\" in M1");
    EXPECT_EQ(failureOf<ArgumentError>("M1 2 C1 2 L3 4"), "incomplete SVG path command \"C\" in M1 2 C1 2 L3 4");
}

} // namespace
