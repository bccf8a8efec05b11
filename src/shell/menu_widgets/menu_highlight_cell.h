#pragma once

#include <QWidget>
#include <functional>

// A cell of the open menu that the keys and the pointer highlight: while highlighted it lies on an
// accent wash with rounded corners, and the pointer entering it asks for the highlight. A press
// inside it stays there, so the release comes back to it and never reaches the backdrop.
class MenuHighlightCell : public QWidget {
    Q_OBJECT
public:
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

protected:
    // The wash stays 2 pixels inside the cell's sides and `washInsetYPx` inside its top and bottom.
    MenuHighlightCell(std::function<void()> hovered, int washInsetYPx, QWidget *parent);

    // The highlight changed: the cell's own views follow it.
    virtual void highlightChanged() = 0;

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_hovered;
    int m_washInsetYPx;
    bool m_highlighted = false;
};
