#pragma once

#include <QWidget>
#include <functional>

// The keyboard highlight of a row: a fill of the primary colour at 12 % while highlighted, and a
// 2 px primary border over the child while highlighted and the row's list has the focus.
class LibraryRowHighlight final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFillOpacity = 0.12;
    static constexpr int kBorderPx = 2;

    // Takes the child, filling the highlight with it.
    LibraryRowHighlight(bool highlighted, QWidget *child, QWidget *parent);

    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool showsBorder() const { return m_highlighted && m_listHasFocus; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlighted;
    bool m_listHasFocus = true;
    class HighlightBorder *m_border;
};

// The 2 px primary border drawn over a row's or tile's children: it covers its parent, lets the
// mouse through and shows while its parent says so.
class HighlightBorder final : public QWidget {
    Q_OBJECT
public:
    HighlightBorder(std::function<bool()> shows, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<bool()> m_shows;
};

// The highlight's fill of the primary colour at 12 %.
void paintLibraryHighlightFill(QPainter &painter, const QRectF &rect, const QColor &primary);
