#pragma once

#include <QWidget>

// A white plus of 32 px over four copies in black at 54 % opacity, shifted 1 px left, right, up
// and down, so it reads on any fill.
class OutlinedAddIcon final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSizePx = 32;

    explicit OutlinedAddIcon(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
