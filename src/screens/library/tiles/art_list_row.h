#pragma once

#include <QFont>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

class Clock;
class LibraryRowHighlight;
class QLabel;

// A library list row with artwork: an optional reorder handle, the art at its size, the title on
// one line (two when the text scale is above 1.15) with an optional badge, an optional subtitle
// and trailing view; at least the art's size plus 6 px high, inside the row highlight.
class ArtListRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTwoLineTitleAboveScale = 1.15;

    struct Args {
        QWidget *dragHandle = nullptr;
        QWidget *art = nullptr;
        int artSize = 64;
        QString title;
        std::optional<QFont> titleStyle;
        QWidget *titleBadge = nullptr;
        QWidget *subtitle = nullptr;
        QWidget *trailing = nullptr;
        bool dense = false;
        bool highlighted = false;
        std::function<void()> onTap;
        std::function<void(QPoint globalPosition)> onLongPressAt;
        double textScale = 1.0;
    };

    ArtListRow(Clock &clock, Args args, QWidget *parent = nullptr);

    void setHighlighted(bool highlighted);
    LibraryRowHighlight *highlight() const { return m_highlight; }
    QLabel *titleLabel() const { return m_title; }
    int titleLineLimit() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideTitle();

    Args m_args;
    LibraryRowHighlight *m_highlight;
    QLabel *m_title;
    class LongPress *m_longPress = nullptr;
};
