#pragma once

#include "shell/widgets/clock_animation.h"

#include <QWidget>
#include <functional>

// A highlight part that fades in or out over its duration on the clock when it turns on or off;
// it starts where it is, without fading.
class HighlightFade {
public:
    HighlightFade(Clock &clock, std::chrono::milliseconds duration, bool on, std::function<void()> onChange);

    void setOn(bool on);
    // Turns on or off at once.
    void jump(bool on);
    qreal opacity() const { return m_opacity; }

private:
    bool m_on;
    qreal m_from = 0;
    qreal m_opacity;
    ClockAnimation m_animation;
};

class HighlightBorder;

// The border of a highlighted row or tile: it shows while the item is highlighted and its list has
// the focus, fading over 120 ms, and starts where it is, without fading. It draws a HighlightBorder
// over the item's children.
class HighlightBorderFade {
public:
    HighlightBorderFade(Clock &clock, bool highlighted, QWidget *item);

    void setHighlighted(bool highlighted);
    bool showsBorder() const { return m_highlighted && m_listHasFocus; }
    qreal opacity() const { return m_fade.opacity(); }

private:
    bool m_highlighted;
    bool m_listHasFocus = true;
    bool m_focusKnown = false;
    HighlightBorder *m_border = nullptr;
    HighlightFade m_fade;
};

// The keyboard highlight of a row: a fill of the primary colour at 12 % while highlighted (fading
// over 200 ms), and a 2 px primary border over the child while highlighted and the row's list has
// the focus (fading over 120 ms).
class LibraryRowHighlight final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFillOpacity = 0.12;
    static constexpr int kBorderPx = 2;
    static constexpr std::chrono::milliseconds kFillFade{200};
    static constexpr std::chrono::milliseconds kBorderFade{120};

    // Takes the child, filling the highlight with it.
    LibraryRowHighlight(Clock &clock, bool highlighted, QWidget *child, QWidget *parent);

    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool showsBorder() const { return m_border.showsBorder(); }
    qreal borderOpacity() const { return m_border.opacity(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlighted;
    HighlightFade m_fillFade;
    HighlightBorderFade m_border;
};

// The 2 px primary border drawn over a row's or tile's children: it covers its parent, lets the
// mouse through and shows at the opacity its parent gives.
class HighlightBorder final : public QWidget {
    Q_OBJECT
public:
    HighlightBorder(std::function<qreal()> opacity, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<qreal()> m_opacity;
};

// The highlight's fill of the primary colour at 12 %, times the fade's opacity.
void paintLibraryHighlightFill(QPainter &painter, const QRectF &rect, const QColor &primary, qreal opacity = 1);
