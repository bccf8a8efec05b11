#pragma once

#include "screen_models/chart/chart_interactive.h"
#include "screen_models/chart/tab_fit.h"
#include "screen_models/chart/tab_text.h"

#include <QColor>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class Clock;

// One run of tablature: a small caption over a monospaced staff on a faint background. A staff
// wider than its room is scaled down, to 0.55 at least; what is still too wide pans by dragging,
// with 16-pixel fades on the edges that hide staff. Its lines never wrap.
class TabBlock final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCornerRadiusPx = 6;
    static constexpr double kBackgroundOpacity = 0.05;
    static constexpr double kClipOverhangPx = 8;

    struct Content {
        TabBlockMetrics metrics;
        ChartTextStyle tab; // the staff's style at the chart's lyric size
        double fontSize = 0; // the chart's lyric size
        QColor color;        // the chart's text colour
        ChartInteractive::Action onCaption;  // the caption's long press and secondary click
        ChartInteractive::Action onInteract; // the rest of the block's
    };

    TabBlock(Clock &clock, QWidget *parent = nullptr);

    // New content keeps the pan and its offset; the next layout cuts the offset to the new range.
    void setContent(Content content);
    // The block in a column `width` wide, at the top left of its row.
    void placeInRow(QPointF topLeft, double width);

    QString captionText() const { return m_content ? m_content->metrics.captionText() : QString(); }
    const TabPan &pan() const { return m_pan; }
    double scale() const { return m_scale; }
    // The staff area, in the block's coordinates; empty without lines.
    QRectF staffRect() const;
    QRectF captionRect() const;
    // The fade and the drag follow the pan's range after the frame in which it changed.
    bool isFaded() const { return m_faded; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fitStaff();
    void buildInk();
    void paintStaff(QPainter &painter) const;

    std::optional<Content> m_content;
    TabCaptionStyle m_caption;
    double m_captionAscent = 0;
    TabPan m_pan;
    double m_columnWidth = 0;
    double m_scale = 1;
    QSizeF m_staffSize;
    bool m_faded = false;
    ChartInteractive m_gesture;
    std::optional<double> m_dragLastX;
    double m_dragStartX = 0;
    bool m_panning = false;
    // The staff's ink, one layout per line, rebuilt only when the text or the colour changes.
    std::vector<std::unique_ptr<QTextLayout>> m_ink;
    QStringList m_inkLines;
    QColor m_inkColor;
};
