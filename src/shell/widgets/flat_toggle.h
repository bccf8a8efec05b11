#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Two flat segments side by side, the selected one filled with the primary colour. A click on a
// segment takes the focus and answers its side (false left, true right), even when it is selected
// already; with the focus, Space answers the other side and Enter passes on. The owner keeps the
// value and passes it back.
class FlatToggle final : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString leftLabel;
        QString rightLabel;
        bool value = false; // false: the left segment is selected
        std::function<void(bool)> onChanged;
        QString tooltip;
        QString keys;
    };

    static constexpr int kHeightPx = 24;
    static constexpr int kSegmentPaddingPx = 10;

    explicit FlatToggle(Config config, QWidget *parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_config.value; }
    // The segment rectangles, left and right.
    QRect segmentRect(bool right) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QFont labelFont(bool selected) const;
    int segmentWidth(const QString &label, bool selected) const;

    Config m_config;
};
