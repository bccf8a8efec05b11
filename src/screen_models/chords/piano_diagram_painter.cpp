/*
 * Draws one octave of keys and marks those the layout names. All measures derive from the white
 * key's width and the box height. The white keys come first in the list, then the black keys that
 * overlap them, then the marks, so painting in list order leaves each layer visible.
 */
#include "screen_models/chords/piano_diagram_painter.h"

#include <algorithm>
#include <array>

namespace {

// Pitch classes by white key position from the left, so the index gives both the key's place and
// its note.
constexpr std::array<int, 7> kWhitePitchClasses{0, 2, 4, 5, 7, 9, 11};
struct BlackKey {
    int pitchClass;
    int afterWhite; // the white key whose right edge the black key straddles
};
// White keys 2 and 6 (E and B) are absent because no black key follows them in the octave.
constexpr std::array<BlackKey, 5> kBlackKeys{{{1, 0}, {3, 1}, {6, 3}, {8, 4}, {10, 5}}};

constexpr double kKeyCornerRadiusPx = 2;
constexpr double kKeyBorderPx = 1.0;
constexpr double kBlackKeyWidthShare = 0.62;
constexpr double kBlackKeyHeightShare = 0.6;
constexpr double kWhiteDotShare = 0.34;
constexpr double kWhiteDotBottomGapPx = 4;
constexpr double kBlackDotShare = 0.42;
constexpr double kBlackDotBottomGapPx = 3;
constexpr double kDotRingPx = 1.4;

} // namespace

PianoDiagramPainter::PianoDiagramPainter(PianoLayout layout, PianoDiagramColors colors)
    : m_layout(std::move(layout)), m_colors(std::move(colors))
{
}

DiagramPrimitives PianoDiagramPainter::primitives(QSizeF size) const
{
    // At width 140 a white key is 20 wide and a black key 12.4; the first black key is centred on
    // the edge at 20 and spans 13.8 to 26.2.
    const double k = size.width() / 7;
    const double blackWidth = kBlackKeyWidthShare * k;
    const double blackHeight = kBlackKeyHeightShare * size.height();
    DiagramPrimitives drawn;
    for (int index = 0; index < 7; ++index)
        drawn.push_back(DiagramRect{QRectF(index * k, 0, k, size.height()), 0, kKeyCornerRadiusPx, m_colors.whiteKey,
                                    m_colors.whiteKeyBorder, kKeyBorderPx});
    for (const BlackKey &key : kBlackKeys)
        drawn.push_back(DiagramRect{QRectF((key.afterWhite + 1) * k - blackWidth / 2, 0, blackWidth, blackHeight), 0, kKeyCornerRadiusPx,
                                    m_colors.blackKey, std::nullopt, 0});

    // The bass is marked in the bass colour whether or not it is also a chord tone.
    const auto markColor = [&](int pitchClass, const QColor &bass, const QColor &tone) -> std::optional<QColor> {
        if (m_layout.bassPitchClass() == pitchClass)
            return bass;
        const std::vector<int> &tones = m_layout.pitchClasses();
        if (std::find(tones.begin(), tones.end(), pitchClass) != tones.end())
            return tone;
        return std::nullopt;
    };
    // The ring is centred on the dot's edge, so half of its 1.4 stroke lies outside the radius.
    const auto mark = [&](QPointF center, double radius, const QColor &fill, const QColor &ring) {
        drawn.push_back(DiagramDot{center, radius, fill});
        drawn.push_back(DiagramRing{center, radius, kDotRingPx, ring});
    };
    // The gap is measured from the key's bottom to the dot's edge: with keys 20 wide the radius is
    // 6.8 and the centre 10.8 above the bottom.
    const double whiteRadius = kWhiteDotShare * k;
    for (int index = 0; index < 7; ++index) {
        if (const auto color = markColor(kWhitePitchClasses[static_cast<std::size_t>(index)], m_colors.bassOnWhite, m_colors.toneOnWhite))
            mark(QPointF((index + 0.5) * k, size.height() - whiteRadius - kWhiteDotBottomGapPx), whiteRadius, *color, m_colors.ringOnWhite);
    }
    // Sized from the black key's own width and placed from its lower edge, not from the box's.
    const double blackRadius = kBlackDotShare * blackWidth;
    for (const BlackKey &key : kBlackKeys) {
        if (const auto color = markColor(key.pitchClass, m_colors.bassOnBlack, m_colors.toneOnBlack))
            mark(QPointF((key.afterWhite + 1) * k, blackHeight - blackRadius - kBlackDotBottomGapPx), blackRadius, *color,
                 m_colors.ringOnBlack);
    }
    return drawn;
}
