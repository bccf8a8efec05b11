#pragma once

#include "shell/theme/app_theme.h"

#include <QFrame>
#include <functional>

class ChartAutoscroller;
class IconButton;
class ShortcutTooltip;

// The floating autoscroll control: play or pause, slower (turtle) and faster (rabbit), each a
// 48 × 48 button with its keys on the tooltip, in a rounded box. Dark (the stage without paper
// stage): black at 80 % behind white icons; otherwise the theme's raised surface.
class AutoscrollTransportPill final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kButtonPx = 48;
    static constexpr int kIconPx = 42;
    static constexpr int kGapPx = 4;
    static constexpr int kRadiusPx = 7;

    struct Config {
        bool playing = false;
        bool wholeSongFits = false;
        std::function<void()> onToggle;
        std::function<void()> onFaster;
        std::function<void()> onSlower;
        bool dark = false;
    };

    AutoscrollTransportPill(Config config, const AppTheme &theme, QWidget *parent = nullptr);

    void setState(bool playing, bool wholeSongFits);
    IconButton *playButton() const { return m_play; }
    IconButton *slowerButton() const { return m_slower; }
    IconButton *fasterButton() const { return m_faster; }
    QString playTooltip() const;
    QString playKeys() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLook();

    Config m_config;
    QColor m_background;
    QColor m_border;
    QColor m_icon;
    IconButton *m_play;
    IconButton *m_slower;
    IconButton *m_faster;
    std::function<void(bool pause, const QColor &color)> m_showPlayGlyph;
    ShortcutTooltip *m_playTip = nullptr;
};

// The pill over a page's autoscroller: play or pause, faster and slower; nothing once it is gone.
AutoscrollTransportPill::Config autoscrollPillConfig(ChartAutoscroller &autoscroller, bool wholeSongFits, bool dark = false);
