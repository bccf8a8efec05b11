/*
 * Turns a scroll key into a target offset and moves the area's vertical scroll bar there. The
 * arithmetic is kept apart from the widget: chartScrollOffset works on plain numbers, and
 * chartScrollKeyHandler reads them from the bar and viewport.
 */
#include "shell/keyboard/chart_scroll_keys.h"

#include "shell/keyboard/key_combination.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kChartLineStepPx = 80;

} // namespace

std::optional<double> chartScrollOffset(const KeyPress &press, const ChartScrollExtent &extent)
{
    const KeyCombination &keys = press.combination;
    if (keys.control || keys.alt || keys.meta)
        return std::nullopt;
    const double page = kChartPageShare * extent.viewportExtent;
    double target = 0;
    switch (keys.key) {
    case Qt::Key_Down: target = extent.offset + kChartLineStepPx; break;
    case Qt::Key_Up: target = extent.offset - kChartLineStepPx; break;
    case Qt::Key_PageDown: target = extent.offset + page; break;
    case Qt::Key_PageUp: target = extent.offset - page; break;
    case Qt::Key_Home: return 0.0;
    case Qt::Key_End: return extent.maxExtent;
    default: return std::nullopt;
    }
    // With a viewport of 600 a page is 540, so Page Down from 1000 with a maximum of 1300 gives
    // 1540, cut to 1300. The inner max keeps clamp's upper bound from falling below its lower one.
    return std::clamp(target, 0.0, std::max(0.0, extent.maxExtent));
}

bool chartScrollKeyHandler(QAbstractScrollArea *area, const QKeyEvent &event)
{
    if (area == nullptr || event.type() != QEvent::KeyPress)
        return false;
    QScrollBar *bar = area->verticalScrollBar();
    const ChartScrollExtent extent{static_cast<double>(bar->value()), static_cast<double>(bar->maximum()),
                                   static_cast<double>(area->viewport()->height())};
    const std::optional<double> target = chartScrollOffset(KeyPress::fromEvent(event), extent);
    if (!target)
        return false;
    // The bar takes whole numbers: 540.9 becomes 541. At either end the key still counts as
    // handled, though nothing moves.
    bar->setValue(static_cast<int>(std::lround(*target)));
    return true;
}
