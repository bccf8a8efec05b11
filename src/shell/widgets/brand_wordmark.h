#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

// The product wordmark: the dark or light image for the theme, as wide as 70 % of the window but
// at most `maxWidth`, its height following; announced as one image with the given label.
class BrandWordmark final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kWindowShare = 0.7;

    BrandWordmark(int maxWidth, const QString &semanticLabel, QWidget *parent = nullptr);

    // The image for dark themes, or for light ones.
    static QString assetPath(bool darkTheme);
    // The width for a window: 70 % of it, at most maxWidth.
    static int widthFor(int windowWidth, int maxWidth);

    bool showsDarkImage() const { return m_dark; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void fit();

    int m_maxWidth;
    bool m_dark = true;
    QPixmap m_image;
    QPointer<QWidget> m_window;
};
