#pragma once

#include <QWidget>

class QPainter;

// A count drawn as a small pill over the top right corner of an icon box ("99+" above 99), moved
// inward where it would leave `bounds`, the area the painter may draw in.
void paintCountBadge(QPainter &painter, const QRectF &iconBox, const QRectF &bounds, int count, const QPalette &palette);

// The count badge of an icon view: a child of the icon's parent, kept over the icon's corner.
class CountBadge final : public QWidget {
    Q_OBJECT
public:
    CountBadge(int count, QWidget *icon);

    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    int m_count;
    QWidget *m_icon;
};
