/*
 * Composes the legend from text labels and colour swatches. primitives() appends the items for its
 * instrument to a LegendRow, which keeps a running width and the greatest height, and then has the
 * finished row scaled and moved into the box. The order of the calls is the order on screen, and
 * each swatch comes directly before the label that explains it.
 */
#include "screen_models/chords/instrument_legend_painter.h"

#include "screen_models/chords/bass_diagram_painter.h"
#include "screen_models/chords/diagram_painting.h"

#include <algorithm>

namespace {

constexpr double kLegendPixelSize = 10.5;
constexpr int kEmphasisWeight = 600;
constexpr double kEmphasisLetterSpacing = 0.4;
// The gap after a swatch is smaller than the one after a label, so a swatch reads as part of the
// label to its right.
constexpr double kAfterSwatchPx = 3;
constexpr double kAfterLabelPx = 7;
// The open-string swatch is 5.2 across, its 1.2 stroke inside that.
constexpr double kOpenSwatchSizePx = 5.2;
constexpr double kOpenSwatchStrokePx = 1.2;

// Lays the row out left to right on a centre line at y = 0, then fits it into the box.
class LegendRow {
public:
    // The text is measured before it is moved into the list, and its measured width decides where
    // the next item starts.
    void label(const QString &text, const QColor &color, bool emphasised = false)
    {
        DiagramText item{text,
                         QPointF(m_width, 0),
                         TextAnchor::leftMiddle,
                         kLegendPixelSize,
                         emphasised ? kEmphasisWeight : 400,
                         emphasised ? kEmphasisLetterSpacing : 0,
                         color,
                         std::nullopt};
        const QRectF box = diagramTextBox(item);
        m_items.push_back(std::move(item));
        m_width += box.width() + kAfterLabelPx;
        m_height = std::max(m_height, box.height());
    }
    void swatch(double radius, const QColor &color)
    {
        // The centre is one radius in, which puts the dot's left edge at the current width. A
        // radius of 3 moves the next item on by 6 + 3 = 9.
        m_items.push_back(DiagramDot{QPointF(m_width + radius, 0), radius, color});
        m_width += 2 * radius + kAfterSwatchPx;
        m_height = std::max(m_height, 2 * radius);
    }
    void openSwatch(const QColor &color)
    {
        // A ring's radius runs to the middle of its stroke: (5.2 - 1.2) / 2 = 2, and half the
        // stroke brings the outer edge to 2.6, half of 5.2.
        m_items.push_back(DiagramRing{QPointF(m_width + kOpenSwatchSizePx / 2, 0), (kOpenSwatchSizePx - kOpenSwatchStrokePx) / 2,
                                      kOpenSwatchStrokePx, color});
        m_width += kOpenSwatchSizePx + kAfterSwatchPx;
        m_height = std::max(m_height, kOpenSwatchSizePx);
    }

    DiagramPrimitives fittedInto(QSizeF box) const
    {
        // With no items both extents are 0, and the scale below would divide by them.
        if (m_items.empty())
            return {};
        // The width includes the gap after the last item. A row 200 wide in a box 150 wide is
        // scaled by 0.75 if the height allows it; the 1.0 keeps a short row from growing.
        const double scale = std::min({1.0, box.width() / m_width, box.height() / m_height});
        // Items lie around y = 0, so moving them down by half the box height centres the row.
        return scaledPrimitives(m_items, scale, QPointF(0, box.height() / 2));
    }

private:
    DiagramPrimitives m_items;
    // Both the extent so far and the left edge of the next item.
    double m_width = 0;
    double m_height = 0;
};

} // namespace

InstrumentLegendPainter::InstrumentLegendPainter(ChordDiagramInstrument instrument, ChordDiagramColors colors, QColor plainColor,
                                                 QColor emphasisColor)
    : m_instrument(instrument), m_colors(std::move(colors)), m_plainColor(std::move(plainColor)), m_emphasisColor(std::move(emphasisColor))
{
}

DiagramPrimitives InstrumentLegendPainter::primitives(QSizeF size) const
{
    // The piano row takes its swatches from the default piano palette, not from m_colors, to match
    // the piano diagram's own colours.
    const PianoDiagramColors piano;
    LegendRow row;
    switch (m_instrument) {
    case ChordDiagramInstrument::guitar: row.label(QStringLiteral("EADGBe - Guitar"), m_emphasisColor, true); break;
    case ChordDiagramInstrument::piano:
        row.swatch(kBassLegendDotRadii.root, piano.toneOnWhite);
        row.label(QStringLiteral("chord"), m_plainColor);
        row.swatch(kBassLegendDotRadii.root, piano.bassOnWhite);
        row.label(QStringLiteral("/bass"), m_plainColor);
        break;
    case ChordDiagramInstrument::bass4:
    case ChordDiagramInstrument::bass5:
    case ChordDiagramInstrument::bass6:
        // Dereferenced unchecked: each of the three basses must have a tuning name.
        row.label(*bassTuningNameFor(m_instrument), m_emphasisColor, true);
        row.swatch(kBassLegendDotRadii.root, m_colors.dotColor);
        row.label(QStringLiteral("root"), m_plainColor);
        row.swatch(kBassLegendDotRadii.fifth, m_colors.dotColor);
        row.label(QStringLiteral("5th"), m_plainColor);
        // The radii and the paler or different colours come from the same shared values as the
        // bass diagram's, so a change there also shows here.
        row.swatch(kBassLegendDotRadii.tone, toneDotColor(m_colors.dotColor));
        row.label(QStringLiteral("tone"), m_plainColor);
        row.swatch(kBassLegendDotRadii.root, kSlashBassColor);
        row.label(QStringLiteral("/bass"), m_plainColor);
        row.openSwatch(m_plainColor);
        row.label(QStringLiteral("open"), m_plainColor);
        break;
    case ChordDiagramInstrument::ukulele: row.label(kUkuleleLegendLabel, m_emphasisColor, true); break;
    case ChordDiagramInstrument::ukuleleBaritone: row.label(kUkuleleBaritoneLegendLabel, m_emphasisColor, true); break;
    }
    return row.fittedInto(size);
}
