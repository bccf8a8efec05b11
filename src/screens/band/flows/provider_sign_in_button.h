#pragma once

#include <QColor>
#include <QPushButton>
#include <functional>
#include <optional>

// A sign-in button of the Rodo Dad: outlined with corners of radius 4; compact, a 34-pixel
// square showing only its icon (the label is its accessible name), else the icon and the label.
// Focused, its border is 2 pixels in the focus-ring colour. Enter activates it; with autofocus it
// takes the keyboard focus once it has been shown.
class ProviderSignInButton final : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kCompactPx = 34;
    static constexpr int kPaddingXPx = 10;
    static constexpr qreal kLabelPx = 14;
    static constexpr int kCornerPx = 4;

    struct Style {
        QColor background;
        QColor foreground;
        std::optional<QColor> border;
        std::optional<QColor> focusRing;
    };
    struct Config {
        // Also the button's object name.
        QString focusLabel;
        bool autofocus = false;
        QString tooltip;
        QString tooltipKeys;
        // Shown before the label; the button takes it.
        QWidget *icon = nullptr;
        QString label;
        bool compact = false;
        std::function<void()> onPressed;
        Style style;
    };

    explicit ProviderSignInButton(Config config, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void restyle();

    Style m_style;
    bool m_autofocus;
    bool m_focusClaimed = false;
};
