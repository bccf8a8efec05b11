#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// Google's four-colour "G" in an 18 by 18 box.
class GoogleGLogo final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSizePx = 18;
    explicit GoogleGLogo(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kSizePx, kSizePx}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The Apple mark in an 18 by 18 box: in the given colour, else white on a dark window and black
// on a light one.
class AppleLogo final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSizePx = 18;
    explicit AppleLogo(std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kSizePx, kSizePx}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_color;
};
