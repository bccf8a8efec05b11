#pragma once

#include "shell/widgets/clock_animation.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class Clock;
class ElidedLabel;
class LucideIcon;
class ShortcutTooltip;

// The Songs / Setlists switcher of the library header: two segments on a plate, the selected one
// in the link accent on a faint primary background. A compact switcher labels only the selected
// segment, an icon-only one none; an unlabelled segment shows a bigger icon and a tooltip.
class TabSwitcher final : public QWidget {
    Q_OBJECT
public:
    struct Config {
        int index = 0; // 0 Songs, 1 Setlists
        std::function<void(int)> onSelect;
        bool compact = false;
        bool iconOnly = false;
        std::optional<int> maxLabelWidth;
    };

    static constexpr int kPlateHeightPx = 44;
    static constexpr int kSegmentHeightPx = 40;
    static constexpr std::chrono::milliseconds kChangeDuration{150};

    TabSwitcher(Config config, Clock &clock, QWidget *parent = nullptr);

    void setConfig(Config config);
    const Config &config() const { return m_config; }

    // For each segment: whether it shows its label, its label view and its icon.
    bool showsLabel(int segment) const;
    ElidedLabel *label(int segment) const { return m_segments[segment].label; }
    LucideIcon *icon(int segment) const { return m_segments[segment].icon; }
    QWidget *segment(int segment) const { return m_segments[segment].view; }
    ShortcutTooltip *tooltip(int segment) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Segment {
        QWidget *view = nullptr;
        LucideIcon *icon = nullptr;
        ElidedLabel *label = nullptr;
    };

    void apply();

    Config m_config;
    std::array<Segment, 2> m_segments;
    qreal m_shownIndex = 0; // the highlight's place, between 0 and 1 while it moves
    qreal m_fromIndex = 0;
    ClockAnimation m_change;
};
