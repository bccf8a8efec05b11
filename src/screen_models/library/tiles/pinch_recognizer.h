#pragma once

#include <QHash>
#include <QPointF>
#include <optional>

// Two fingers spreading or closing step the art size: a distance 1.25 times the base steps up,
// 0.8 times steps down, and each step starts a new base. Any count of pointers other than two
// holds the gesture until exactly two remain.
class PinchRecognizer {
public:
    enum class Step { none, up, down };

    void pointerDown(int id, QPointF position);
    Step pointerMoved(int id, QPointF position);
    void pointerUp(int id); // also a cancel

    std::optional<double> baseDistance() const { return m_base; }

private:
    std::optional<double> twoPointerDistance() const;

    QHash<int, QPointF> m_pointers;
    std::optional<double> m_base;
};
