#pragma once

#include <QScrollBar>

class QScrollArea;

// A scroll bar that floats over the edge of a scroll area instead of taking room from its
// content, following the area's own (hidden) bar of the same orientation. It shows only while
// there is something to scroll.
class OverlayScrollBar final : public QScrollBar {
public:
    OverlayScrollBar(QScrollArea *area, Qt::Orientation orientation);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QScrollArea *m_area;
    QScrollBar *m_inner;
};
