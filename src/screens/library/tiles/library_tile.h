#pragma once

#include "screens/library/tiles/library_row_highlight.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class Clock;
class ElidedLabel;

// An artwork tile of the library grid: the art as wide as the tile over a text block of fixed
// height: the title (with an optional unread dot), the subtitle from 190 px, and from 96 px a
// bottom row of the meta text (from 150 px) and the trailing buttons. A narrower tile has no
// buttons, so only there a long press opens the item's menu.
class LibraryTile final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QWidget *art = nullptr;
        int width = 0;
        QString title;
        QWidget *unreadDot = nullptr;
        QString subtitle;
        std::optional<QString> meta;
        std::vector<QWidget *> trailingButtons;
        bool highlighted = false;
        std::function<void()> onTap;
        std::function<void(QPoint globalPosition)> onLongPressAt;
        double textScale = 1.0;
    };

    LibraryTile(Clock &clock, Args args, QWidget *parent = nullptr);

    void setHighlighted(bool highlighted);
    bool highlighted() const { return m_args.highlighted; }
    bool showsBorder() const { return m_border.showsBorder(); }
    qreal borderOpacity() const { return m_border.opacity(); }
    bool showsSubtitle() const { return m_subtitle != nullptr; }
    bool showsBottomRow() const { return m_bottomRow != nullptr; }
    ElidedLabel *titleLabel() const { return m_title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Args m_args;
    ElidedLabel *m_title;
    ElidedLabel *m_subtitle = nullptr;
    QWidget *m_bottomRow = nullptr;
    HighlightBorderFade m_border;
    class LongPress *m_longPress = nullptr;
};
