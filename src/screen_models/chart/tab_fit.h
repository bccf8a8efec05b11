#pragma once

#include "screen_models/chart/chart_text_styles.h"

#include <QLinearGradient>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <optional>

// A staff wider than its room is scaled down to fit, but never below this; what is still too
// wide is panned.
inline constexpr double kSmallestTabScale = 0.55;

// The staff's scale in a room `maxWidth` wide (unbounded: infinity).
double tabScaleFor(double maxWidth, double naturalWidth);

// The staff's box: its natural size scaled, its width cut to the room.
QSizeF tabFitSize(QSizeF naturalSize, double maxWidth);

// How far a tab block's scaled staff is shifted left, and how far it may be. One per block.
class TabPan {
public:
    static constexpr double kFadePx = 16;

    double offset() const { return m_offset; }
    double max() const { return m_max; }
    bool pannable() const { return m_max > 0; }

    // Drags the staff by dx (right is positive); tells the offset listener when it moved.
    void panBy(double dx);
    // The offset is cut to the new max at once; a change between pannable and not is told to the
    // pannability listener after the frame.
    void setMax(double max);

    void setOnOffsetChanged(std::function<void()> listener) { m_onOffsetChanged = std::move(listener); }
    void setOnPannableChanged(std::function<void()> listener) { m_onPannableChanged = std::move(listener); }

    // Over the staff area: each edge fades over 16 pixels exactly when staff is hidden beyond it.
    QLinearGradient fadeShader(const QRectF &rect) const;

private:
    double m_offset = 0;
    double m_max = 0;
    std::function<void()> m_onOffsetChanged;
    std::function<void()> m_onPannableChanged;
    QObject m_deferred; // the pending pannability notices end with the pan
};

// The sizes of a tab block: a caption over a monospaced staff, inside 10 of padding left and
// right and 8 above and below, with 4 more above and below the block. Every staff line is
// exactly the tab size high.
class TabBlockMetrics {
public:
    static constexpr double kOuterPaddingPx = 4;
    static constexpr double kPaddingXPx = 10;
    static constexpr double kPaddingYPx = 8;
    static constexpr double kCaptionGapPx = 2;

    TabBlockMetrics(const QStringList &lines, const std::optional<QString> &label, const ChartTextStyles &styles);

    const QString &captionText() const { return m_captionText; }
    const QStringList &lines() const { return m_lines; }
    double captionWidth() const { return m_captionWidth; }
    double captionHeight() const { return m_captionHeight; }
    QSizeF staffNaturalSize() const { return m_staffSize; }

    double naturalWidth() const;
    double heightForWidth(double width) const;
    // The staff's room inside a block `width` wide.
    static double staffRoom(double width) { return width - 2 * kPaddingXPx; }

private:
    QStringList m_lines;
    QString m_captionText;
    double m_captionWidth = 0;
    double m_captionHeight = 0;
    QSizeF m_staffSize;
};
