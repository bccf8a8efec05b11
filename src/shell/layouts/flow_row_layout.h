#pragma once

#include "shell/layouts/wrapping_layout.h"

// Lays its items out left to right and wraps them onto further lines when the width runs out,
// each line's items centred vertically; the lines start at the left edge, or end at the right.
class FlowRowLayout final : public WrappingLayout {
public:
    FlowRowLayout(int spacing, int lineSpacing, QWidget *parent = nullptr);

    // Qt::AlignLeft (the default) or Qt::AlignRight.
    void setLineAlignment(Qt::Alignment alignment) { m_lineAlignment = alignment; }

    QSize minimumSize() const override;
    QSize sizeHint() const override;

private:
    QSize arrange(const QRect &rect, bool apply) const override;

    Qt::Alignment m_lineAlignment = Qt::AlignLeft;
};
