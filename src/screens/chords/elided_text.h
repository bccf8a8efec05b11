#pragma once

#include <QColor>
#include <QWidget>

// One line of plain text at an exact pixel size, cut with an ellipsis when it does not fit.
class ElidedText final : public QWidget {
public:
    struct Style {
        double pixelSize = 12;
        int weight = 400;
        double letterSpacing = 0;
        QColor color;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    ElidedText(QString text, Style style, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    // The text as it shows at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QString m_text;
    Style m_style;
};
