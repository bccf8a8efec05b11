#pragma once

#include "shell/layouts/wrapping_layout.h"

// Lays its items out in lines like a wrap, with the lines' item counts balanced against each
// other (balancedRunCounts), each item at its line's top and never wider than the width.
class BalancedWrap final : public WrappingLayout {
public:
    BalancedWrap(int spacing, int lineSpacing, QWidget *parent = nullptr);

    QSize minimumSize() const override;
    QSize sizeHint() const override;

private:
    QSize arrange(const QRect &rect, bool apply) const override;
};
