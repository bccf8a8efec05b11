/*
 * Tracks the pressed pointers by id and compares the distance between two of them with a base
 * distance. Pressing or lifting a pointer takes a new base, and a move past either ratio reports
 * one step and rebases.
 */
#include "screen_models/library/tiles/pinch_recognizer.h"

#include <QLineF>

namespace {
constexpr double kPinchStepUpRatio = 1.25;
constexpr double kPinchStepDownRatio = 0.8;
} // namespace

std::optional<double> PinchRecognizer::twoPointerDistance() const
{
    if (m_pointers.size() != 2)
        return std::nullopt;
    const auto first = m_pointers.cbegin();
    return QLineF(first.value(), std::next(first).value()).length();
}

void PinchRecognizer::pointerDown(int id, QPointF position)
{
    m_pointers.insert(id, position);
    // A third finger clears the base here; lifting one again measures the remaining pair afresh,
    // so the change of fingers itself makes no step.
    m_base = twoPointerDistance();
}

PinchRecognizer::Step PinchRecognizer::pointerMoved(int id, QPointF position)
{
    auto it = m_pointers.find(id);
    if (it == m_pointers.end())
        return Step::none;
    *it = position;
    const std::optional<double> current = twoPointerDistance();
    if (!current)
        return Step::none;
    Step step = Step::none;
    // With a base of 100, 125 steps up and becomes the base, so the next step up needs 156.25 and
    // a step down 100. A base of 0 (both fingers on one point) cannot be divided by: that move
    // only sets the base.
    if (m_base && *m_base > 0) {
        const double ratio = *current / *m_base;
        if (ratio >= kPinchStepUpRatio)
            step = Step::up;
        else if (ratio <= kPinchStepDownRatio)
            step = Step::down;
        else
            return Step::none; // in between: the base stays
    }
    m_base = current;
    return step;
}

void PinchRecognizer::pointerUp(int id)
{
    m_pointers.remove(id);
    m_base = twoPointerDistance();
}
