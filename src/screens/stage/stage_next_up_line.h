#pragma once

#include <QColor>
#include <QWidget>

// The line that announces what comes next in a set: italic, right-aligned, cut with an ellipsis,
// with a soft shadow that keeps it readable over the chart.
class StageNextUpLine final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTextPt = 12.5;
    static constexpr double kShadowBlurPx = 4;

    explicit StageNextUpLine(QWidget *parent = nullptr);

    // The shadow is near-black under a light tone, else white at 70 %.
    void setLine(const QString &text, const QColor &tone);
    const QString &text() const { return m_text; }
    // The text as it fits the current width.
    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont lineFont() const;

    QString m_text;
    QColor m_tone;
};
