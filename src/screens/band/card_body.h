#pragma once

#include <QWidget>

// The content of a section card that fills the card's width: the card places its content at the
// content's preferred width, so this one prefers more than any card is wide.
class CardBody : public QWidget {
public:
    static constexpr int kPreferredWidthPx = 4096;

    explicit CardBody(QWidget *parent = nullptr) : QWidget(parent) {}

    QSize sizeHint() const override { return {kPreferredWidthPx, QWidget::sizeHint().height()}; }
};
