#pragma once

#include "screen_models/autoscroll/autoscroll_scroll_position.h"

#include <QAbstractScrollArea>
#include <QPointer>

// A scroll area's vertical scroll bar as the autoscroller's position. The bar holds whole logical
// pixels, which lie on the device pixel grid at whole-number ratios; the autoscroller keeps the
// exact offset itself.
class ScrollAreaPosition final : public AutoscrollScrollPosition {
public:
    explicit ScrollAreaPosition(QAbstractScrollArea *area = nullptr) : m_area(area) {}

    void setArea(QAbstractScrollArea *area) { m_area = area; }

    bool attached() const override;
    double offset() const override;
    double maxExtent() const override;
    void jumpTo(double offset) override;
    std::optional<double> devicePixelRatio() const override;

private:
    QPointer<QAbstractScrollArea> m_area;
};
