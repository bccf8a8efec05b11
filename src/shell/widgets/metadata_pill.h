#pragma once

#include "shell/widgets/lucide_glyph.h"

#include <QFrame>
#include <functional>
#include <optional>

class IconButton;
class LucideIcon;
class QLabel;

// A small value pill: in one row the icon, the label, a warning icon whose tooltip is the warning,
// and a small clear button. Emphasised pills take the secondary-container colours, others the
// surface-container-high background with the muted text. With a tap callback the whole pill takes
// focus and answers a click, Enter or Space, and shows the tooltip with its keys; without one it is
// static and shows no tooltip.
class MetadataPill final : public QFrame {
    Q_OBJECT
public:
    struct Options {
        std::optional<LucideGlyph> icon;
        std::function<void()> onTap;
        std::function<void()> onClear;
        QString tooltip;     // with onTap only
        QString tooltipKeys;
        QString warning;     // none when empty
        bool emphasised = false;
    };

    static constexpr int kIconPx = 14;
    static constexpr int kLabelPx = 12;

    MetadataPill(const QString &label, Options options, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    // The warning icon and the clear button, or none.
    LucideIcon *warningIcon() const { return m_warning; }
    IconButton *clearButton() const { return m_clear; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void tap();
    void followTextColor();

    std::function<void()> m_onTap;
    LucideIcon *m_icon = nullptr;
    QLabel *m_label;
    LucideIcon *m_warning = nullptr;
    IconButton *m_clear = nullptr;
};
